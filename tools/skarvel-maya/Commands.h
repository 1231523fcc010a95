// The three commands of skarvel-maya. Each returns the exit code; a failure has printed
// one line on standard error.
#pragma once

#include "ExchangeProcess.h"

#include <string>

// How a finished request is told: a one-line summary when standard error is a terminal,
// unless quiet; with json, the summary (or the failure) as one JSON line on standard output.
struct Reporting {
  bool quiet = false;
  bool json = false;
};

int RunRead(const ExchangeTarget& target, const std::string& scene, const std::string& output,
            const Reporting& reporting = {});
int RunWrite(const ExchangeTarget& target, const std::string& input, const std::string& scene,
             const Reporting& reporting = {});
int RunQuit();
