#pragma once
// Reads a Maya binary file into a scene: nodes, attribute values, dynamic attributes,
// instances, connections, requirements, fileInfo and units.
#include <string>
#include <string_view>

namespace mse {
class Scene;
struct Report;
}  // namespace mse

namespace mse::mb {

// Reads the file's bytes into scene (made by Scene::createForRead). A damaged container
// fails the read with an error naming the file; chunks the reader cannot use are
// skipped or kept with a warning.
bool readMayaBinary(Scene& scene, std::string_view data, const std::string& fileLabel, Report& report);

}  // namespace mse::mb
