// A read request that lasts as long as a test wants: its file is a named pipe, so the
// exchange process waits in the open until the test lets it go (with an empty file,
// which is not a Maya scene, so the read fails once it ends).
#pragma once

#include <ExchangeClient.h>

#include <future>
#include <string>

class IsolatedEnv;

class SlowRead {
 public:
  explicit SlowRead(const IsolatedEnv& env);
  ~SlowRead();  // lets a read still waiting go

  bool Made() const { return m_made; }
  const std::string& Path() const { return m_path; }

  // Sends the read from a thread of its own; true once the process is inside it (its
  // crash mark names the file), false when that did not happen within a few seconds.
  bool Start(HWND window);
  // Ends the read; false when the process was not waiting on the file.
  bool Release();
  // The read's outcome, once released.
  ExOutcome Outcome();

 private:
  const IsolatedEnv& m_env;
  std::string m_path;
  bool m_made = false;
  bool m_released = false;
  std::future<ExOutcome> m_outcome;
};
