#pragma once
// Inputs of the rig nodes: numeric compounds whose children may be connected one by one
// (as files connect tx, ty, tz), and matrices.
#include "engine/Evaluate.h"
#include "engine/Node.h"
#include "eval/RotationMath.h"

#include <string_view>

namespace mse::eval {

// The compound `plug` of node with each connected child pulled; def when it holds no
// triple.
Vec3 vec3At(Node& node, const PlugPath& plug, const Vec3& def = {0, 0, 0});
Vec3 vec3In(Node& node, std::string_view name, const Vec3& def = {0, 0, 0});
// A scalar or enum plug, pulled when connected.
double numberAt(Node& node, const PlugPath& plug, double def);

// A component of a triple-valued output: out = the parent's value at the child's index.
bool childOfTriple(Scene& scene, Node& node, const PlugPath& plug, Value& out);
Value tripleValue(const Vec3& v);

}  // namespace mse::eval
