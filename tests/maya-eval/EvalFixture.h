#pragma once
// Scenes for the evaluator tests, read from small Maya ASCII texts.
#include "engine/MeshData.h"
#include "engine/Scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace evaltest {

// The scene of a Maya ASCII body (header added); fails the test when it does not read.
std::unique_ptr<mse::Scene> readScene(const std::string& body);
// The evaluated geometry of a mesh shape by name.
std::shared_ptr<const mse::MeshData> mesh(mse::Scene& scene, const std::string& shape);
std::vector<int32_t> face(const mse::MeshData& m, size_t f);
std::vector<std::vector<int32_t>> faces(const mse::MeshData& m);
// Accepted meshes of a scene: visible, not intermediate, every ancestor visible.
std::vector<mse::Node*> acceptedMeshes(mse::Scene& scene);

using Points = std::vector<std::array<double, 3>>;
using Faces = std::vector<std::vector<int32_t>>;

// A "createNode mesh" block storing the points and faces as Maya writes them (edge list,
// faces as signed edge ids); `intermediate` marks it io.
std::string meshBlock(const std::string& name, const std::string& parent, const Points& points,
                      const Faces& faces, bool intermediate = false);

// The points of a mesh, to compare with hand-computed ones within tol.
void expectPoints(const mse::MeshData& m, const Points& want, double tol = 1e-5);

// Warnings of the scene's report that contain text.
size_t warningsWith(const mse::Scene& scene, const std::string& text);

}  // namespace evaltest
