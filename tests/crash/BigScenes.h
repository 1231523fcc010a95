// Scenes large enough that reading or writing them takes a while, so that a test can
// interrupt the exchange process in the middle of the request.
#pragma once

#include <3DKiv.h>

#include <memory>
#include <string>

// A Maya ASCII file with one mesh of `quads` separate quads; false if it was not written.
bool WriteBigMayaAscii(const std::string& path, unsigned quads);

// A host scene with one polygonal node: a grid of side x side quads.
std::unique_ptr<C3DScene> MakeGridScene(unsigned side);
