// Environment and well-known folders of this platform.
#pragma once

#include <string>

namespace skwin {

// The variable's value, or empty when unset.
std::string Env(const char* name);
// $HOME, else the password database entry of this user.
std::string HomeDirectory();
// $XDG_<name>_HOME when absolute, else the default below the home folder.
std::string XdgHome(const char* variable, const char* fallbackBelowHome);
// The program's file name without its folder.
std::string ProgramName();
// The program's folder, from /proc/self/exe.
std::string ProgramDirectory();

}  // namespace skwin
