#include "geom/NurbsEval.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mse::geom {

namespace {

bool checkDirection(const char* dir, int degree, int cvs, const std::vector<double>& knots,
                    std::string& why) {
  char buf[160];
  if (degree < 1 || degree > kMaxNurbsDegree) {
    std::snprintf(buf, sizeof buf, "%s degree %d is out of range", dir, degree);
    why = buf;
    return false;
  }
  if (cvs < degree + 1) {
    std::snprintf(buf, sizeof buf, "%s has %d CVs, degree %d needs at least %d", dir, cvs,
                  degree, degree + 1);
    why = buf;
    return false;
  }
  const size_t want = size_t(cvs) + size_t(degree) - 1;
  if (knots.size() != want) {
    std::snprintf(buf, sizeof buf, "%s has %zu knots, %d CVs of degree %d need %zu", dir,
                  knots.size(), cvs, degree, want);
    why = buf;
    return false;
  }
  for (size_t i = 0; i < knots.size(); ++i) {
    if (!std::isfinite(knots[i]) || (i && knots[i] < knots[i - 1])) {
      std::snprintf(buf, sizeof buf, "%s knot %zu is not finite or decreases", dir, i);
      why = buf;
      return false;
    }
  }
  // Valid range [k[degree-1], k[nKnots-degree]] must not be empty.
  if (!(knots[size_t(degree) - 1] < knots[knots.size() - size_t(degree)])) {
    std::snprintf(buf, sizeof buf, "%s parameter range is empty", dir);
    why = buf;
    return false;
  }
  return true;
}

}  // namespace

bool checkNurbsSurface(const NurbsSurfaceData& s, std::string& why) {
  if (!checkDirection("U", s.degreeU, s.cvsU, s.knotsU, why)) return false;
  if (!checkDirection("V", s.degreeV, s.cvsV, s.knotsV, why)) return false;
  const size_t n = size_t(s.cvsU) * size_t(s.cvsV);
  if (s.cvs.size() != n * 4) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "holds %zu CVs, %d x %d expected", s.cvs.size() / 4, s.cvsU,
                  s.cvsV);
    why = buf;
    return false;
  }
  for (size_t i = 0; i < s.cvs.size(); ++i) {
    if (!std::isfinite(s.cvs[i]) || (s.rational && i % 4 == 3 && !(s.cvs[i] > 0))) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "CV %zu has a coordinate that is not finite or a weight <= 0",
                    i / 4);
      why = buf;
      return false;
    }
  }
  return true;
}

KnotDirection makeDirection(int degree, int cvCount, const std::vector<double>& mayaKnots) {
  KnotDirection d;
  d.degree = degree;
  d.cvCount = cvCount;
  d.knots.reserve(mayaKnots.size() + 2);
  // The two added end knots are never used inside the valid range.
  d.knots.push_back(mayaKnots.front());
  d.knots.insert(d.knots.end(), mayaKnots.begin(), mayaKnots.end());
  d.knots.push_back(mayaKnots.back());
  d.first = d.knots[size_t(degree)];
  d.last = d.knots[size_t(cvCount)];
  for (int i = degree; i <= cvCount; ++i) {
    const double k = d.knots[size_t(i)];
    if (d.spanBreaks.empty() || k > d.spanBreaks.back()) d.spanBreaks.push_back(k);
  }
  return d;
}

int KnotDirection::findSpan(double t) const {
  if (t >= last) {
    // Last non-empty span.
    int i = cvCount - 1;
    while (i > degree && knots[size_t(i)] >= last) --i;
    return i;
  }
  if (t <= first) {
    int i = degree;
    while (i < cvCount - 1 && knots[size_t(i) + 1] <= first) ++i;
    return i;
  }
  // knots[degree .. cvCount] is sorted: binary search for knots[i] <= t < knots[i+1].
  auto begin = knots.begin() + degree, end = knots.begin() + cvCount + 1;
  auto it = std::upper_bound(begin, end, t);
  int i = int(it - knots.begin()) - 1;
  return std::clamp(i, degree, cvCount - 1);
}

void KnotDirection::basis(int span, double t, double* N) const {
  // Cox-de Boor, as in the standard triangular scheme.
  double left[kMaxNurbsDegree + 1], right[kMaxNurbsDegree + 1];
  N[0] = 1.0;
  for (int j = 1; j <= degree; ++j) {
    left[j] = t - knots[size_t(span + 1 - j)];
    right[j] = knots[size_t(span + j)] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      const double tmp = den != 0 ? N[r] / den : 0.0;
      N[r] = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    N[j] = saved;
  }
}

void evaluateSurface(const NurbsSurfaceData& s, const KnotDirection& du, const KnotDirection& dv,
                     double u, double v, double out[3]) {
  double Nu[kMaxNurbsDegree + 1], Nv[kMaxNurbsDegree + 1];
  const int su = du.findSpan(u), sv = dv.findSpan(v);
  du.basis(su, u, Nu);
  dv.basis(sv, v, Nv);
  double x = 0, y = 0, z = 0, w = 0;
  for (int a = 0; a <= du.degree; ++a) {
    const size_t iu = size_t(su - du.degree + a);
    for (int b = 0; b <= dv.degree; ++b) {
      const size_t iv = size_t(sv - dv.degree + b);
      const double* cv = &s.cvs[(iu * size_t(s.cvsV) + iv) * 4];
      const double f = Nu[a] * Nv[b] * (s.rational ? cv[3] : 1.0);
      x += f * cv[0];
      y += f * cv[1];
      z += f * cv[2];
      w += f;
    }
  }
  if (w == 0) w = 1;
  out[0] = x / w;
  out[1] = y / w;
  out[2] = z / w;
}

}  // namespace mse::geom
