// Window sockets: the per-user directory, listening, connecting and the peer check.
#include <skwin/WindowSocket.h>

#include "Env.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace skwin {
namespace {

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Connect on a fresh socket; the errno of the failure is kept.
int ConnectRaw(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace

bool SocketDirectoryIsPrivate(mode_t mode, uid_t owner, uid_t uid, std::string* why) {
  if (!S_ISDIR(mode)) {
    if (why) *why = "not a directory";
    return false;
  }
  if (owner != uid) {
    if (why) *why = "owned by user " + std::to_string(owner) + ", not " + std::to_string(uid);
    return false;
  }
  if (mode & 077) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    if (why) *why = std::string("mode ") + octal + " lets other users in (0700 expected)";
    return false;
  }
  return true;
}

std::string WindowSocketDirectory(std::string* error) {
  const uid_t uid = geteuid();
  std::string runtime = Env("XDG_RUNTIME_DIR");
  std::string dir = !runtime.empty() && runtime[0] == '/' ? runtime + "/skarvel"
                                                          : "/tmp/skarvel-" + std::to_string(uid);
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = dir + ": " + Errno("cannot create the window directory");
    return {};
  }
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    if (error) *error = dir + ": " + Errno("cannot examine the window directory");
    return {};
  }
  std::string why;
  if (S_ISLNK(st.st_mode)) why = "a symbolic link";
  if (!why.empty() || !SocketDirectoryIsPrivate(st.st_mode, st.st_uid, uid, &why)) {
    if (error) *error = dir + ": refusing the window directory: " + why;
    return {};
  }
  return dir;
}

bool WindowSocketPath(std::string_view directory, std::string_view className, std::string* path) {
  if (className.empty() || className == "." || className == ".." ||
      className.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return false;
  std::string p = std::string(directory) + "/" + std::string(className);
  if (p.size() >= sizeof(sockaddr_un{}.sun_path)) return false;
  *path = std::move(p);
  return true;
}

bool PeerIsTrusted(uid_t peer, uid_t self) { return peer == self; }

bool PeerUid(int fd, uid_t* uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  *uid = cred.uid;
  return true;
}

int ListenWindowSocket(const std::string& path, std::string* error) {
  // The lock makes "is the old socket stale? replace it" one step between processes.
  const std::string lockPath = path + ".lock";
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) {
    if (error) *error = lockPath + ": " + Errno("cannot open");
    return -1;
  }
  flock(lock, LOCK_EX);
  auto done = [&](int result) {
    flock(lock, LOCK_UN);
    close(lock);
    return result;
  };
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      if (error) *error = path + ": exists and is not a window socket";
      return done(-1);
    }
    const int probe = ConnectRaw(path);
    if (probe >= 0) {
      close(probe);
      if (error) *error = path + ": a window of this class already exists";
      return done(-1);
    }
    if (errno != ECONNREFUSED && errno != ENOENT) {
      if (error) *error = path + ": " + Errno("cannot probe the existing socket");
      return done(-1);
    }
    unlink(path.c_str());  // left by a process that has ended
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    if (error) *error = path + ": socket path too long";
    return done(-1);
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    if (error) *error = Errno("socket");
    return done(-1);
  }
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 64) != 0) {
    if (error) *error = path + ": " + Errno("cannot listen");
    close(fd);
    return done(-1);
  }
  return done(fd);
}

int ConnectWindowSocket(const std::string& path, std::string* error) {
  const int fd = ConnectRaw(path);
  if (fd < 0) {
    if (error) *error = errno == ECONNREFUSED || errno == ENOENT ? "no window" : path + ": " + Errno("connect");
    return -1;
  }
  uid_t peer = 0;
  if (!PeerUid(fd, &peer) || !PeerIsTrusted(peer, geteuid())) {
    if (error) *error = path + ": the window belongs to another user";
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace skwin
