// A private set of per-user and machine locations for one exchange process and the
// test that talks to it: window sockets, profile, log and registry all live in a fresh
// temporary folder, which is removed afterwards.
#pragma once

#include <string>
#include <vector>

class IsolatedEnv {
 public:
  // Also points this process at the same locations, so that its window lookups and
  // requests reach the exchange process started in it.
  IsolatedEnv();
  ~IsolatedEnv();
  IsolatedEnv(const IsolatedEnv&) = delete;
  IsolatedEnv& operator=(const IsolatedEnv&) = delete;

  const std::string& Root() const { return m_root; }
  std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

  // "NAME=value" entries for a child: this process's environment with the isolated
  // locations in place and the test hooks removed.
  std::vector<std::string> ChildEnvironment() const;

  std::string ReadFile(const std::string& relative) const;
  void WriteFile(const std::string& relative, const std::string& text) const;

  // Where the exchange process keeps its per-user profile and its log.
  std::string ProfileText() const { return ReadFile("config/Drevalis/Trabble.ini"); }
  std::string LogText() const { return ReadFile("exchange.log"); }

 private:
  std::string m_root;
};
