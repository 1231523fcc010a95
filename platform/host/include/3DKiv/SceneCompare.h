// Structural equality of two scenes: nodes in order with names, flags, custom data,
// parents and objects; materials with all their values. For tests and checks.
#pragma once

#include <3DKiv/Scene.h>

#include <string>

// True when equal; otherwise false with the first difference described in difference.
bool ScenesEqual(const C3DScene& a, const C3DScene& b, std::string* difference = nullptr);
