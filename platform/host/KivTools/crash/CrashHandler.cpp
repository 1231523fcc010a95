// The crash handler: on a fatal signal it runs the program's callback on an alternate
// stack, writes a report folder with the files the callback attached, and lets the
// process die of the original signal.
#include <KivTools/CrashHandler.h>

#include "CrashReportWriter.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

CrashCallback gCallback = nullptr;
unsigned gFlags = 0;
bool gInstalled = false;
struct sigaction gPrevious[kSignalCount];
void* gAltStack = nullptr;
size_t gAltStackSize = 0;
stack_t gPreviousAltStack{};
std::atomic<bool> gCrashing{false};
std::atomic<unsigned> gTimeLimit{60};
volatile sig_atomic_t gCrashSignal = 0;
// While the callback runs: where a crash of the callback itself returns to, and on which
// thread.
sigjmp_buf gCallbackReturn;
volatile sig_atomic_t gInCallback = 0;
volatile pid_t gCrashThread = 0;

void DieWith(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  // A fault re-raises itself when the handler returns; anything else ends here.
  _exit(128 + sig);
}

void OnTimeLimit(int) { DieWith(gCrashSignal); }

// The report must not keep a crashed process alive: past the limit it dies anyway.
void StartTimeLimit(int sig) {
  gCrashSignal = sig;
  struct sigaction sa {};
  sa.sa_handler = OnTimeLimit;
  sa.sa_flags = SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGALRM, &sa, nullptr);
  sigset_t alarmOnly;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
  alarm(gTimeLimit.load());
}

pid_t CurrentThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// The callback may crash too, typically on the same broken data: the report is still
// written, with what the callback had set by then.
int RunCallback(CCrashHandler& handler) {
  gCrashThread = CurrentThread();
  const int crashed = sigsetjmp(gCallbackReturn, 1);
  if (crashed == 0) {
    gInCallback = 1;
    sigset_t fatal;
    sigemptyset(&fatal);
    for (int s : kSignals) sigaddset(&fatal, s);
    sigprocmask(SIG_UNBLOCK, &fatal, nullptr);
    gCallback(&handler);
  }
  gInCallback = 0;
  return crashed;
}

void OnSignal(int sig, siginfo_t* info, void*) {
  if (gCrashing.exchange(true)) {
    if (gInCallback && gCrashThread == CurrentThread()) siglongjmp(gCallbackReturn, sig);
    // Any other crash while reporting the first ends the process at once, as the first
    // crash would have.
    DieWith(gCrashSignal ? gCrashSignal : sig);
  }
  StartTimeLimit(sig);
  CCrashHandler handler;
  handler.SetFlags(gFlags);
  const int callbackCrash = gCallback ? RunCallback(handler) : 0;
  KivWriteCrashReport(sig, info, handler, callbackCrash);
  DieWith(sig);
}

}  // namespace

void CrashSetTimeLimit(unsigned seconds) { gTimeLimit = seconds > 0 ? seconds : 1; }

void CCrashHandler::SetFlags(unsigned flags) { m_flags = flags; }

void CCrashHandler::AddFiles(const CStringArray& files) {
  for (INT_PTR i = 0; i < files.GetSize(); ++i) m_files.push_back(files[i]);
}

BOOL CrashInstall(CrashCallback callback, void*, void*, unsigned flags) {
  if (gInstalled) CrashUninstall();
  // The first backtrace loads its unwinder; do that now rather than during a crash.
  void* warm[2];
  backtrace(warm, 2);
  gAltStackSize = 256 * 1024;
  gAltStack = std::malloc(gAltStackSize);
  if (!gAltStack) return FALSE;
  stack_t ss{};
  ss.ss_sp = gAltStack;
  ss.ss_size = gAltStackSize;
  ss.ss_flags = 0;
  if (sigaltstack(&ss, &gPreviousAltStack) != 0) {
    std::free(gAltStack);
    gAltStack = nullptr;
    return FALSE;
  }
  gCallback = callback;
  gFlags = flags;
  gCrashing = false;
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) sigaddset(&sa.sa_mask, s);
    sigaction(kSignals[i], &sa, &gPrevious[i]);
  }
  gInstalled = true;
  return TRUE;
}

void CrashUninstall() {
  if (!gInstalled) return;  // accepted without a CrashInstall
  for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  stack_t current{};
  sigaltstack(nullptr, &current);
  if (current.ss_sp == gAltStack) {
    if (gPreviousAltStack.ss_sp) {
      sigaltstack(&gPreviousAltStack, nullptr);
    } else {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
  }
  std::free(gAltStack);
  gAltStack = nullptr;
  gCallback = nullptr;
  gInstalled = false;
}
