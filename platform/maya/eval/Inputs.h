#pragma once
// Reading a node's inputs inside compute functions: connected plugs are pulled, the
// rest read as stored (or the attribute's default).
#include "engine/ComponentList.h"
#include "engine/Evaluate.h"
#include "engine/Matrix.h"
#include "engine/MeshData.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <memory>
#include <string>
#include <string_view>

namespace mse::eval {

double inDouble(EvalContext& ctx, Node& node, std::string_view name, double fallback);
int64_t inInt(EvalContext& ctx, Node& node, std::string_view name, int64_t fallback);
bool inBool(EvalContext& ctx, Node& node, std::string_view name, bool fallback);
std::string inString(EvalContext& ctx, Node& node, std::string_view name);  // empty when unset
// A double3/float3 input; false leaves out untouched.
bool inTriple(EvalContext& ctx, Node& node, std::string_view name, double out[3]);
// A matrix input (identity when unset).
Mat4 inMatrix(EvalContext& ctx, Node& node, const PlugPath& plug, bool* present = nullptr);
Mat4 inMatrix(EvalContext& ctx, Node& node, std::string_view name, bool* present = nullptr);
std::shared_ptr<const ComponentListData> inComponents(EvalContext& ctx, Node& node, std::string_view name);
std::shared_ptr<const MeshData> inMesh(EvalContext& ctx, Node& node, const PlugPath& plug);

// Logical indices of an array plug that are stored or connected, ascending.
std::vector<int32_t> usedIndices(Scene& scene, Node& node, const PlugPath& array);

// Marks the members of a component list of one type in a table of n entries; "[*]"
// marks all. Indices past n are counted in `outOfRange`.
std::vector<uint8_t> componentMask(const ComponentListData* list, ComponentType type, size_t n,
                                   size_t* outOfRange = nullptr);

// The mesh as an output value.
Value meshValue(MeshData&& mesh);
Value meshValue(std::shared_ptr<const MeshData> mesh);

}  // namespace mse::eval
