#pragma once
// The frame shared by the modelling operations' compute functions: the input mesh, the
// selected components, and the rule that an operation which cannot be carried out gives
// its input through with one warning naming the node, so the rest of the scene reads.
#include "engine/ComponentList.h"
#include "engine/Evaluate.h"
#include "engine/MeshData.h"
#include "engine/Node.h"

#include <string>
#include <vector>

namespace mse::eval {

// An operation on the input mesh; false (with why) when it cannot be carried out.
using ModelOp = bool (*)(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string& why);

// Evaluates `input` (default inputPolymesh), runs op, and falls back to the input.
bool runModelOp(EvalContext& ctx, Node& n, ModelOp op, Value& out, const char* input = "ip");

// The components of `attr` of one type as a mask over count elements; those past the
// mesh are reported once for the node.
std::vector<uint8_t> selectedComponents(EvalContext& ctx, Node& n, const char* attr, ComponentType type,
                                        size_t count, bool* any = nullptr);

// Values of a numeric array attribute in logical index order (absent elements skipped).
std::vector<double> arrayValues(Node& n, const char* attr, size_t limit);

// New edges (from firstNew on) between faces that meet at more than `radians` become
// hard, the rest soft: the smoothing angle of the operations that make edges.
void smoothByAngle(MeshData& mesh, size_t firstNew, double radians);

// Clamps a count from the file into [lo, hi] (hi guards the work budget).
int64_t clampCount(int64_t v, int64_t lo, int64_t hi);

}  // namespace mse::eval
