#pragma once
// The polygon primitive creators, with Maya's attributes and vertex and face order.
#include "engine/MeshData.h"

namespace mse::geom {

// Axis the primitive's up direction (+Y) is turned onto; (0, 1, 0) leaves it as built.
struct Axis {
  double x = 0, y = 1, z = 0;
};

struct CubeParams {
  double width = 1, height = 1, depth = 1;
  int subdivisionsWidth = 1, subdivisionsHeight = 1, subdivisionsDepth = 1;
  Axis axis;
  int createUVs = 3;
};
struct PlaneParams {
  double width = 1, height = 1;
  int subdivisionsWidth = 10, subdivisionsHeight = 10;
  Axis axis;
  int createUVs = 1;
};
struct SphereParams {
  double radius = 1;
  int subdivisionsAxis = 20, subdivisionsHeight = 20;
  Axis axis;
  int createUVs = 2;
};
struct CylinderParams {
  double radius = 1, height = 2;
  int subdivisionsAxis = 20, subdivisionsHeight = 1, subdivisionsCaps = 0;
  Axis axis;
  int createUVs = 3;
};
struct ConeParams {
  double radius = 1, height = 2;
  int subdivisionsAxis = 20, subdivisionsHeight = 1, subdivisionsCaps = 0;
  Axis axis;
  int createUVs = 3;
};
struct TorusParams {
  double radius = 1, sectionRadius = 0.5, twist = 0;  // twist in radians
  int subdivisionsAxis = 20, subdivisionsHeight = 20;
  Axis axis;
  int createUVs = 1;
};

// Subdivision counts are clamped to what Maya accepts (at least 1, or 3 around an axis)
// and to an upper bound, so any attribute value gives a sound mesh.
inline constexpr int kMaxPrimitiveSubdivisions = 1024;

MeshData makeCube(const CubeParams& p);
MeshData makePlane(const PlaneParams& p);
MeshData makeSphere(const SphereParams& p);
MeshData makeCylinder(const CylinderParams& p);
MeshData makeCone(const ConeParams& p);
MeshData makeTorus(const TorusParams& p);

}  // namespace mse::geom
