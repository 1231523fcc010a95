#pragma once
// The local matrices of transforms and joints from their attributes (angles in radians,
// lengths in centimetres), and world matrices along DAG paths.
#include "Matrix.h"

#include <vector>

namespace mse {

class Node;

enum class RotateOrder { XYZ = 0, YZX = 1, ZXY = 2, XZY = 3, YXZ = 4, ZYX = 5 };

// R for rotate (rx, ry, rz) in the given order.
Mat4 rotationMatrix(double rx, double ry, double rz, RotateOrder order);
// The transform's local matrix: SP^-1 S SH SP ST RP^-1 RA R RP RT T (joints:
// S RA R JO IS T). Identity for nodes that are not transforms.
// Channels driven by connections take their evaluated values (see drivenValue).
Mat4 localMatrix(const Node& node);
// The same with the rotation (radians) given instead of read.
Mat4 localMatrix(const Node& node, const double* rotate);
// Product of the local matrices along a path (root first in chain, leaf last).
Mat4 worldMatrix(const std::vector<Node*>& chain);

}  // namespace mse
