// Checks on DAG path text before it is placed into a MEL command.
#pragma once

#include "bindings/WinApi.h"

// True when the text is a plausible Maya DAG path: non-empty, made of letters, digits,
// '_', ':' (namespaces) and '|' (path separators), or non-ASCII letters. Such text can be
// placed bare or between double quotes in a MEL command without ending a word or literal.
bool IsSafeMelPathText(const CString& path);
