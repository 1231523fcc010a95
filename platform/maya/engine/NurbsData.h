#pragma once
// NURBS surface and curve data in Maya's layout (knot vectors without the two outer knots).
#include "TypedData.h"

#include <vector>

namespace mse {

enum class NurbsForm : uint8_t { Open = 0, Closed = 1, Periodic = 2 };

struct NurbsSurfaceData final : TypedData {
  NurbsSurfaceData() : TypedData(DataKind::NurbsSurface) {}
  int degreeU = 3, degreeV = 3;
  NurbsForm formU = NurbsForm::Open, formV = NurbsForm::Open;
  bool rational = false;
  std::vector<double> knotsU, knotsV;  // Maya layout: nCV + degree - 1 knots
  int cvsU = 0, cvsV = 0;              // CV counts per direction
  std::vector<double> cvs;             // 4 per CV (x y z w), index = u * cvsV + v
  // Counts consistent with the degrees and knots.
  bool validate(std::string* why) const;
  DataPtr clone() const override { return std::make_shared<NurbsSurfaceData>(*this); }
  bool equals(const TypedData& o) const override;
};

struct NurbsCurveData final : TypedData {
  NurbsCurveData() : TypedData(DataKind::NurbsCurve) {}
  int degree = 3, spans = 0;
  NurbsForm form = NurbsForm::Open;
  bool rational = false;
  int dimension = 3;
  std::vector<double> knots;
  std::vector<double> cvs;  // (dimension + rational) per CV
  int cvCount() const;
  bool validate(std::string* why) const;
  DataPtr clone() const override { return std::make_shared<NurbsCurveData>(*this); }
  bool equals(const TypedData& o) const override;
};

// Subdivision surface: the base cage only.
struct SubdData final : TypedData {
  SubdData() : TypedData(DataKind::Subd) {}
  std::vector<int64_t> vertexIds;
  std::vector<double> points;       // 3 per vertex
  std::vector<int32_t> faceCounts;  // corners per face
  std::vector<int64_t> faceVerts;   // vertex ids (as in vertexIds), per corner
  std::string extra;                // remaining text after the cage, kept for writing back
  DataPtr clone() const override { return std::make_shared<SubdData>(*this); }
  bool equals(const TypedData& o) const override;
};

}  // namespace mse
