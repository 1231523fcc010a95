// The KivTools crash handler on its own, in child processes: what reaches the report, a
// crash that overflowed the stack, a callback that never returns, and uninstalling.
#include "ScratchFiles.h"

#include <KivTools/CrashHandler.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class CrashHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.Root().empty());
    setenv("XDG_STATE_HOME", scratch.Path("state").c_str(), 1);
    crashRoot = scratch.Path("state/Skarvel/crash");
  }
  // The one report folder, or empty.
  std::string OnlyFolder() const {
    const std::vector<std::string> folders = ListDir(crashRoot);
    EXPECT_EQ(folders.size(), 1u);
    return folders.empty() ? std::string() : crashRoot + "/" + folders[0];
  }

  ScratchDir scratch;
  std::string crashRoot;
};

std::string gAttachA, gAttachB, gMissing;

int AttachThree(CCrashHandler* handler) {
  CStringArray files;
  files.Add(CString::FromUtf8(gAttachA));
  files.Add(CString::FromUtf8(gAttachB));
  files.Add(CString::FromUtf8(gMissing));
  handler->SetFlags(258);
  handler->AddFiles(files);
  return 1;
}

// Attaches its file, then crashes on its own.
int AttachThenCrash(CCrashHandler* handler) {
  CStringArray files;
  files.Add(CString::FromUtf8(gAttachA));
  handler->SetFlags(258);
  handler->AddFiles(files);
  raise(SIGSEGV);
  handler->SetFlags(999);  // never reached
  return 1;
}

int Hang(CCrashHandler*) {
  for (;;) pause();
}

int KeepFlags(CCrashHandler*) { return 1; }

// Deep enough to run off the end of any stack.
int Recurse(int depth) {
  volatile char frame[512];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return Recurse(depth + 1) + frame[0];
}

}  // namespace

TEST_F(CrashHandlerTest, AttachedFilesAndFlagsReachTheReport) {
  ASSERT_EQ(mkdir(scratch.Path("one").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(scratch.Path("two").c_str(), 0700), 0);
  gAttachA = scratch.Path("one/scene.ma");
  gAttachB = scratch.Path("two/scene.ma");
  gMissing = scratch.Path("gone.ma");
  ASSERT_TRUE(WriteText(gAttachA, "first"));
  ASSERT_TRUE(WriteText(gAttachB, "second"));
  EXPECT_EXIT(
      {
        CrashInstall(AttachThree, nullptr, nullptr, 257);
        raise(SIGBUS);
      },
      ::testing::KilledBySignal(SIGBUS), "");
  const std::string folder = OnlyFolder();
  const std::string report = ReadText(folder + "/report.txt");
  EXPECT_NE(report.find("signal: SIGBUS"), std::string::npos) << report;
  EXPECT_NE(report.find("\nflags: 258\n"), std::string::npos) << report;
  EXPECT_NE(report.find(gMissing + " (could not be copied)"), std::string::npos) << report;
  // Two files of one name are both kept.
  EXPECT_EQ(ListDir(folder), (std::vector<std::string>{"1-scene.ma", "report.txt", "scene.ma"}));
  EXPECT_EQ(ReadText(folder + "/scene.ma"), "first");
  EXPECT_EQ(ReadText(folder + "/1-scene.ma"), "second");
}

TEST_F(CrashHandlerTest, CallbackThatCrashesStillLeavesTheReport) {
  gAttachA = scratch.Path("scene.ma");
  ASSERT_TRUE(WriteText(gAttachA, "scene"));
  EXPECT_EXIT(
      {
        CrashInstall(AttachThenCrash, nullptr, nullptr, 257);
        raise(SIGBUS);
      },
      ::testing::KilledBySignal(SIGBUS), "");
  const std::string folder = OnlyFolder();
  const std::string report = ReadText(folder + "/report.txt");
  EXPECT_NE(report.find("signal: SIGBUS"), std::string::npos) << report;
  EXPECT_NE(report.find("\nflags: 258\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\ncallback: crashed with SIGSEGV"), std::string::npos) << report;
  EXPECT_EQ(ReadText(folder + "/scene.ma"), "scene");
}

TEST_F(CrashHandlerTest, StackOverflowIsReportedFromTheAlternateStack) {
  EXPECT_EXIT(
      {
        CrashInstall(KeepFlags, nullptr, nullptr, 257);
        std::exit(Recurse(0));
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  const std::string report = ReadText(OnlyFolder() + "/report.txt");
  EXPECT_NE(report.find("signal: SIGSEGV"), std::string::npos) << report;
  EXPECT_NE(report.find("\nflags: 257\n"), std::string::npos) << report;
}

TEST_F(CrashHandlerTest, CallbackThatNeverReturnsDoesNotKeepTheProcessAlive) {
  EXPECT_EXIT(
      {
        CrashSetTimeLimit(1);
        CrashInstall(Hang, nullptr, nullptr, 257);
        raise(SIGABRT);
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(CrashHandlerTest, UninstalledHandlerWritesNothing) {
  EXPECT_EXIT(
      {
        // Uninstalling puts back the handler found at install time: here the default one.
        signal(SIGSEGV, SIG_DFL);
        CrashUninstall();  // accepted without an install
        CrashInstall(KeepFlags, nullptr, nullptr, 257);
        CrashInstall(KeepFlags, nullptr, nullptr, 258);  // replaces the first
        CrashUninstall();
        raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_TRUE(ListDir(crashRoot).empty());
}
