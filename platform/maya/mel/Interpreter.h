#pragma once
// Runs MEL: scene file statements one at a time, and command strings as
// MGlobal::executeCommand gives them (variables, backtick substitution). Only registered
// commands run; code (system, python, eval, source, procedures) is never run.
#include "Command.h"

#include <string_view>

namespace mel {

// One statement of a scene file (no variables there).
bool runStatement(Context& ctx, std::string_view text, uint32_t line);
// A command string: statements separated by ';', `string $v = ...` assignments,
// $variables and `backtick` results inserted as string literals.
bool executeText(Context& ctx, std::string_view text);
// Connects executeText to MGlobal::executeCommand through the engine's hook.
void installMelHook();

}  // namespace mel
