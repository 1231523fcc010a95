#include "NurbsData.h"

namespace mse {

bool NurbsSurfaceData::validate(std::string* why) const {
  auto fail = [&](const char* m) {
    if (why) *why = m;
    return false;
  };
  if (degreeU < 1 || degreeV < 1 || degreeU > 7 || degreeV > 7) return fail("bad degree");
  if (cvsU < degreeU + 1 || cvsV < degreeV + 1) return fail("too few CVs");
  if (knotsU.size() != size_t(cvsU + degreeU - 1)) return fail("U knot count does not match CVs");
  if (knotsV.size() != size_t(cvsV + degreeV - 1)) return fail("V knot count does not match CVs");
  if (cvs.size() != size_t(cvsU) * size_t(cvsV) * 4) return fail("CV array size");
  for (size_t i = 1; i < knotsU.size(); ++i)
    if (knotsU[i] < knotsU[i - 1]) return fail("U knots decrease");
  for (size_t i = 1; i < knotsV.size(); ++i)
    if (knotsV[i] < knotsV[i - 1]) return fail("V knots decrease");
  return true;
}

bool NurbsSurfaceData::equals(const TypedData& o) const {
  auto& b = static_cast<const NurbsSurfaceData&>(o);
  return degreeU == b.degreeU && degreeV == b.degreeV && formU == b.formU && formV == b.formV &&
         rational == b.rational && knotsU == b.knotsU && knotsV == b.knotsV && cvsU == b.cvsU &&
         cvsV == b.cvsV && cvs == b.cvs;
}

int NurbsCurveData::cvCount() const {
  int per = dimension + (rational ? 1 : 0);
  return per > 0 ? (int)(cvs.size() / per) : 0;
}

bool NurbsCurveData::validate(std::string* why) const {
  auto fail = [&](const char* m) {
    if (why) *why = m;
    return false;
  };
  if (degree < 1 || degree > 7) return fail("bad degree");
  if (dimension < 2 || dimension > 3) return fail("bad dimension");
  int n = cvCount();
  if (n < degree + 1) return fail("too few CVs");
  if (knots.size() != size_t(n + degree - 1)) return fail("knot count does not match CVs");
  return true;
}

bool NurbsCurveData::equals(const TypedData& o) const {
  auto& b = static_cast<const NurbsCurveData&>(o);
  return degree == b.degree && spans == b.spans && form == b.form && rational == b.rational &&
         dimension == b.dimension && knots == b.knots && cvs == b.cvs;
}

bool SubdData::equals(const TypedData& o) const {
  auto& b = static_cast<const SubdData&>(o);
  return vertexIds == b.vertexIds && points == b.points && faceCounts == b.faceCounts &&
         faceVerts == b.faceVerts && extra == b.extra;
}

}  // namespace mse
