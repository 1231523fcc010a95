// What the launcher of a delay-loaded program needs to know about it, generated at build
// time: the libraries it loads before the program proper, in that order, and the file
// name of the program proper beside the launcher.
#pragma once

extern const char* const kSkvDelayLoadLibraries[];  // ends with null
extern const char kSkvDelayLoadProgram[];

// The entry the launcher calls in the program proper.
extern "C" int SkvProgramMain(int argc, char** argv);
