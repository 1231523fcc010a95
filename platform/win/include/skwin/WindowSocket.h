// Windows as listening Unix-domain sockets, one per window class, in a directory that
// only this user can enter.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace skwin {

// $XDG_RUNTIME_DIR/skarvel, else /tmp/skarvel-<uid>; created with mode 0700. An existing
// directory that is not ours or not private (or a symbolic link) is refused: empty
// result and the reason in *error.
std::string WindowSocketDirectory(std::string* error);

// Whether a directory's status is acceptable for the sockets of user `uid`.
bool SocketDirectoryIsPrivate(mode_t mode, uid_t owner, uid_t uid, std::string* why);

// A class name becomes a file name: non-empty, no '/', NUL, '.' or '..', and short
// enough for a socket address together with the directory.
bool WindowSocketPath(std::string_view directory, std::string_view className, std::string* path);

// Peers must run as the same user as this process.
bool PeerIsTrusted(uid_t peer, uid_t self);
// The user of the process at the other end of a connected socket; false when unknown.
bool PeerUid(int fd, uid_t* uid);

// Binds and listens on path, replacing a stale socket left by a dead process. -1 with a
// reason when a live window already holds the path or the socket cannot be made.
int ListenWindowSocket(const std::string& path, std::string* error);
// Connects to a window's socket and checks that its owner is this user; -1 when there is
// no window (no file, or a stale one) or it is not trusted.
int ConnectWindowSocket(const std::string& path, std::string* error);

}  // namespace skwin
