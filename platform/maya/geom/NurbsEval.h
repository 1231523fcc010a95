#pragma once
// Evaluation of NURBS surfaces stored in Maya's layout: knot vectors without the two
// outermost knots, CVs with V varying fastest, forms open/closed/periodic.
#include "engine/NurbsData.h"

#include <string>
#include <vector>

namespace mse::geom {

// Largest degree accepted; real files stay far below it.
inline constexpr int kMaxNurbsDegree = 15;

// Checks degrees, knot and CV counts, knot order and finiteness. On failure `why` says
// what is wrong (without the node name, which the caller adds).
bool checkNurbsSurface(const NurbsSurfaceData& s, std::string& why);

// One parameter direction expanded to a textbook knot vector (one knot added at each
// end), with the valid parameter range and the distinct spans inside it.
struct KnotDirection {
  int degree = 1;
  int cvCount = 0;
  std::vector<double> knots;  // cvCount + degree + 1 entries
  double first = 0, last = 0; // valid range
  std::vector<double> spanBreaks;  // distinct knot values inside [first, last], ascending
  // Index i of the knot span [knots[i], knots[i+1]) holding t, clamped to the valid range.
  int findSpan(double t) const;
  // The degree+1 non-zero basis functions at t in span `span`.
  void basis(int span, double t, double* out) const;
};

KnotDirection makeDirection(int degree, int cvCount, const std::vector<double>& mayaKnots);

// A point of the surface at (u, v) in the valid parameter range (rational surfaces are
// evaluated in homogeneous space; CVs hold Euclidean x y z and the weight).
void evaluateSurface(const NurbsSurfaceData& s, const KnotDirection& du, const KnotDirection& dv,
                     double u, double v, double out[3]);

}  // namespace mse::geom
