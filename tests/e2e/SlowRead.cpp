#include "SlowRead.h"

#include "ExchangeTest.h"

#include <3DKiv.h>
#include <skwin/Ini.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

SlowRead::SlowRead(const IsolatedEnv& env) : m_env(env), m_path(env.Path("files/slow.ma")) {
  m_made = mkfifo(m_path.c_str(), 0600) == 0;
}

SlowRead::~SlowRead() {
  if (m_outcome.valid() && !m_released) Release();
}

bool SlowRead::Start(HWND window) {
  m_outcome = std::async(std::launch::async, [this, window] {
    C3DScene* scene = nullptr;
    CString message;
    const ExOutcome r = ExRequestRead(window, CString::FromUtf8(m_path), &scene, &message, kRequestTimeoutMs);
    delete scene;
    return r;
  });
  for (int i = 0; i < 1000; ++i) {
    skwin::IniFile ini;
    std::string error;
    if (skwin::IniFile::Load(m_env.Path("config/Drevalis/Trabble.ini"), &ini, &error) &&
        ini.Get("settings", "readfile") == std::optional<std::string>(m_path))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool SlowRead::Release() {
  m_released = true;
  // Non-blocking: with nothing waiting on the pipe this fails instead of hanging. The
  // crash mark is written just before the open, so the reader may be a moment late.
  for (int i = 0; i < 200; ++i) {
    const int writer = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
      close(writer);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

ExOutcome SlowRead::Outcome() {
  if (!m_outcome.valid() || m_outcome.wait_for(std::chrono::milliseconds(kRequestTimeoutMs)) != std::future_status::ready)
    return ExOutcome::kNoAnswer;
  return m_outcome.get();
}
