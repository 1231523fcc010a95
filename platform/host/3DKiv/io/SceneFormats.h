// The scene file formats behind C3DIo. Each reports a problem without the file name;
// C3DIo adds it.
#pragma once

#include <3DKiv/Scene.h>

#include <string>

namespace kiv_io {

bool SaveJson(const C3DScene& scene, const std::string& path, std::string& problem);
C3DScene* LoadJson(const std::string& path, std::string& problem);
// The JSON text itself, for tools and tests.
bool SceneToJsonText(const C3DScene& scene, std::string& text, std::string& problem);
C3DScene* SceneFromJsonText(const std::string& text, std::string& problem);

bool SaveObj(const C3DScene& scene, const std::string& path, std::string& problem);
C3DScene* LoadObj(const std::string& path, std::string& problem);

bool SaveGltf(const C3DScene& scene, const std::string& path, bool binary, std::string& problem);
C3DScene* LoadGltf(const std::string& path, bool binary, std::string& problem);

}  // namespace kiv_io
