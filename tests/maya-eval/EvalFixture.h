#pragma once
// Scenes for the evaluator tests, read from small Maya ASCII texts.
#include "engine/MeshData.h"
#include "engine/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace evaltest {

// The scene of a Maya ASCII body (header added); fails the test when it does not read.
std::unique_ptr<mse::Scene> readScene(const std::string& body);
// The evaluated geometry of a mesh shape by name.
std::shared_ptr<const mse::MeshData> mesh(mse::Scene& scene, const std::string& shape);
std::vector<int32_t> face(const mse::MeshData& m, size_t f);
// Accepted meshes of a scene: visible, not intermediate, every ancestor visible.
std::vector<mse::Node*> acceptedMeshes(mse::Scene& scene);

}  // namespace evaltest
