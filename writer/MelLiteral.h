// Host text (material names, file names) enters MEL only through these.
#pragma once

#include "bindings/MayaApi.h"

// A MEL string literal holding `text` exactly: double quotes around it, and a backslash
// before every backslash and double quote. Line breaks and tabs are written as their
// escapes so that the literal stays on one line; nothing else in a literal is active.
MString MelStringLiteral(const MString& text);

// True when `name` is a plain node name (letters, digits, underscores, namespace colons),
// so that it may stand bare in a command.
bool IsPlainNodeName(const MString& name);
