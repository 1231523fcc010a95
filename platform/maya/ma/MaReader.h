#pragma once
// Maya ASCII reading: the file's statements run through the MEL layer into a scene.
#include "engine/Report.h"

#include <string>
#include <string_view>

namespace mse { class Scene; }

namespace ma {

// Whether the first bytes are a Maya ASCII file's ("//Maya").
bool isMayaAscii(std::string_view head);
// Reads path into scene (made by Scene::createForRead). false when the file cannot be
// read or is cut off; statements the engine cannot use are skipped with warnings.
bool readMayaAscii(mse::Scene& scene, const std::string& path, mse::Report& report);
// The same from text in memory (fuzzing, tests); name is used in messages.
bool readMayaAsciiText(mse::Scene& scene, std::string_view text, const std::string& name, mse::Report& report);

}  // namespace ma
