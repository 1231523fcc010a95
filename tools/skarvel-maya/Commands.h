// The three commands of skarvel-maya. Each returns the exit code; a failure has printed
// one line on standard error.
#pragma once

#include "ExchangeProcess.h"

#include <string>

int RunRead(const ExchangeTarget& target, const std::string& scene, const std::string& output);
int RunWrite(const ExchangeTarget& target, const std::string& input, const std::string& scene);
int RunQuit();
