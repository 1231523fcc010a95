#pragma once
// The keys of an animCurve node as its attributes hold them.
#include "engine/Node.h"
#include "eval/AnimCurveMath.h"

#include <vector>

namespace mse::eval {

// Keys in index order; a key without a stored tangent type takes defaultType (the
// curve's tangentType).
std::vector<anim::Key> curveKeys(const Node& curve, int defaultType);

}  // namespace mse::eval
