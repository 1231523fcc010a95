#pragma once
// Maya ASCII writing of a scene, in the section order Maya writes.
#include "engine/Report.h"

#include <string>

namespace mse { class Scene; }

namespace ma {

// The whole file text of a scene.
std::string sceneToMayaAscii(const mse::Scene& scene, const std::string& fileName);
// Writes path directly (the caller owns the temporary-file-and-rename step).
bool writeMayaAscii(const mse::Scene& scene, const std::string& path, mse::Report& report);

}  // namespace ma
