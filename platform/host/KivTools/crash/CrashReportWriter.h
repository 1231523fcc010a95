// The crash report folder: $XDG_STATE_HOME/Skarvel/crash/<program>-<time>-<pid>/ with
// report.txt and copies of the attached files.
#pragma once

#include <KivTools/CrashHandler.h>

#include <csignal>
#include <string>

// Writes the report; returns the folder, or empty when none could be made. callbackCrash
// is the signal of a crash of the callback itself, or 0.
std::string KivWriteCrashReport(int sig, const siginfo_t* info, const CCrashHandler& handler, int callbackCrash = 0);
// The folder that holds the report folders.
std::string KivCrashRoot();
