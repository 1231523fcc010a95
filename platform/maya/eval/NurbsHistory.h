#pragma once
// NURBS surfaces in construction history: the creator nodes and transformGeometry on a
// surface.
#include "engine/Evaluate.h"
#include "engine/Matrix.h"

namespace mse::eval {

// transformGeometry's output for a NURBS surface input (its CVs through the matrix);
// false when the input is not a surface.
bool transformSurface(EvalContext& ctx, Node& n, const Value& input, const Mat4& m, Value& out);

}  // namespace mse::eval
