// Shows, on a terminal, that a request is still running.
#pragma once

#include <functional>
#include <string>

// Runs work on a thread of its own. When standard error is a terminal and the work
// takes longer than a second, a line "<label> ... N s" is kept up to date and removed
// at the end; otherwise nothing is printed.
void RunWithProgress(const std::string& label, const std::function<void()>& work);
