#include "geom/NurbsCreators.h"

#include "geom/NurbsEval.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace mse::geom {

namespace {

using V2 = std::array<double, 2>;
using V3 = std::array<double, 3>;

constexpr double kTwoPi = 6.283185307179586;

// A curve in one parameter direction: knots (Maya layout), form and CVs of dimension D.
template <size_t D>
struct Curve1 {
  int degree = 3;
  NurbsForm form = NurbsForm::Open;
  std::vector<double> knots;
  std::vector<std::array<double, D>> cvs;
};

// Open curve through f(k) at every knot k = 0..n, its end tangents those of f (df per
// knot unit). Degree 1 takes the points; degree 3 solves the interior CVs (a
// tridiagonal system: three basis functions are non-zero at each knot).
template <size_t D>
Curve1<D> fitOpen(int degree, int n, const std::function<std::array<double, D>(double)>& f,
                  const std::function<std::array<double, D>(double)>& df) {
  Curve1<D> c;
  c.degree = degree;
  c.form = NurbsForm::Open;
  if (degree == 1) {
    for (int k = 0; k <= n; ++k) c.knots.push_back(k), c.cvs.push_back(f(k));
    return c;
  }
  for (int i = 0; i < 3; ++i) c.knots.push_back(0);
  for (int k = 1; k < n; ++k) c.knots.push_back(k);
  for (int i = 0; i < 3; ++i) c.knots.push_back(n);
  const int m = n + 3;
  c.cvs.assign(size_t(m), {});
  const auto d0 = df(0), dn = df(n);
  c.cvs[0] = f(0), c.cvs[size_t(m - 1)] = f(n);
  for (size_t a = 0; a < D; ++a) {
    c.cvs[1][a] = c.cvs[0][a] + d0[a] / 3;
    c.cvs[size_t(m - 2)][a] = c.cvs[size_t(m - 1)][a] - dn[a] / 3;
  }
  if (n < 2) return c;
  // Rows k = 1..n-1 over unknowns P2..Pn.
  const KnotDirection dir = makeDirection(3, m, c.knots);
  const int unknowns = n - 1;
  const size_t nu = size_t(unknowns);
  std::vector<double> lo(nu), mid(nu), hi(nu);
  std::vector<std::array<double, D>> rhs(nu);
  for (int k = 1; k < n; ++k) {
    const int span = dir.findSpan(k);
    double b[4];
    dir.basis(span, k, b);
    std::array<double, 3> row{0, 0, 0};  // coefficients of P_{k}, P_{k+1}, P_{k+2}
    std::array<double, D> r = f(k);
    for (int j = 0; j < 4; ++j) {
      const int cv = span - 3 + j;
      if (b[j] == 0) continue;
      if (cv < 2 || cv > n) {
        for (size_t a = 0; a < D; ++a) r[a] -= b[j] * c.cvs[size_t(cv)][a];
      } else {
        row[size_t(std::clamp(cv - k, 0, 2))] += b[j];
      }
    }
    const size_t i = size_t(k - 1);
    lo[i] = row[0], mid[i] = row[1], hi[i] = row[2], rhs[i] = r;
  }
  // Thomas algorithm: unknown i is P_{i+2}; row i holds P_{i+1}, P_{i+2}, P_{i+3}.
  for (size_t i = 1; i < size_t(unknowns); ++i) {
    const double w = mid[i - 1] != 0 ? lo[i] / mid[i - 1] : 0;
    mid[i] -= w * hi[i - 1];
    for (size_t a = 0; a < D; ++a) rhs[i][a] -= w * rhs[i - 1][a];
  }
  for (size_t i = size_t(unknowns); i-- > 0;) {
    for (size_t a = 0; a < D; ++a) {
      double v = rhs[i][a];
      if (i + 1 < size_t(unknowns)) v -= hi[i] * c.cvs[i + 3][a];
      c.cvs[i + 2][a] = mid[i] != 0 ? v / mid[i] : 0;
    }
  }
  return c;
}

// A whole circle of n spans: cubic periodic on a regular polygon scaled so that the
// curve meets the circle at the knots, or a closed polygon for degree 1.
Curve1<2> fullCircle(int degree, int n, double radius, double start) {
  Curve1<2> c;
  c.degree = degree;
  c.form = degree == 1 ? NurbsForm::Closed : NurbsForm::Periodic;
  const double step = kTwoPi / n;
  if (degree == 1) {
    for (int k = 0; k <= n; ++k) {
      c.knots.push_back(k);
      const double a = start + step * (k % n);
      c.cvs.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return c;
  }
  const double r = radius * 6 / (4 + 2 * std::cos(step));
  for (int k = -2; k <= n + 2; ++k) c.knots.push_back(k);
  for (int j = 0; j < n + 3; ++j) {
    const double a = start + step * (j - 1);  // CV j sits at the knot j - 1
    c.cvs.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return c;
}

Curve1<2> arc(int degree, int n, double radius, double start, double end) {
  if (end - start >= kTwoPi - 1e-9) return fullCircle(degree, n, radius, start);
  const double step = (end - start) / n;
  return fitOpen<2>(
      degree, n, [&](double k) { return V2{radius * std::cos(start + step * k), radius * std::sin(start + step * k)}; },
      [&](double k) { return V2{-radius * step * std::sin(start + step * k), radius * step * std::cos(start + step * k)}; });
}

// Frame with the axis as local Y: e1 the seam direction, e2 a quarter turn on.
void frame(const V3& axisIn, V3& ax, V3& e1, V3& e2) {
  double l = std::sqrt(axisIn[0] * axisIn[0] + axisIn[1] * axisIn[1] + axisIn[2] * axisIn[2]);
  ax = l > 1e-12 && std::isfinite(l) ? V3{axisIn[0] / l, axisIn[1] / l, axisIn[2] / l} : V3{0, 1, 0};
  // The rotation taking Y to the axis, applied to X and -Z.
  const V3 y{0, 1, 0};
  const double c = ax[1];
  V3 k{y[1] * ax[2] - y[2] * ax[1], y[2] * ax[0] - y[0] * ax[2], y[0] * ax[1] - y[1] * ax[0]};
  const double s = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
  auto rot = [&](const V3& v) -> V3 {
    if (s < 1e-12) return c > 0 ? v : V3{v[0], -v[1], -v[2]};  // along Y, or turned over about X
    const V3 u{k[0] / s, k[1] / s, k[2] / s};
    const double d = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const V3 x{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    V3 r;
    for (int i = 0; i < 3; ++i) r[size_t(i)] = v[size_t(i)] * c + x[size_t(i)] * s + u[size_t(i)] * d * (1 - c);
    return r;
  };
  e1 = rot({1, 0, 0});
  e2 = rot({0, 0, -1});
}

bool checkCounts(int degree, int a, int b, std::string& why) {
  if (degree != 1 && degree != 3) {
    why = "degree " + std::to_string(degree) + " is not made (1 or 3)";
    return false;
  }
  if (a < 1 || b < 1) {
    why = "needs at least one span in each direction";
    return false;
  }
  if (size_t(a + 3) * size_t(b + 3) > kMaxCreatorCvs) {
    why = std::to_string(a) + " x " + std::to_string(b) + " spans is past the budget of the evaluation";
    return false;
  }
  return true;
}

// Surface of revolution: profile (radius, height) in U, the sweep in V.
void revolve(const Curve1<2>& profile, const Curve1<2>& around, const RevolveParams& p, NurbsSurfaceData& out) {
  V3 ax, e1, e2;
  frame(p.axis, ax, e1, e2);
  out = NurbsSurfaceData{};
  out.degreeU = profile.degree, out.degreeV = around.degree;
  out.formU = profile.form, out.formV = around.form;
  out.knotsU = profile.knots, out.knotsV = around.knots;
  out.cvsU = int(profile.cvs.size()), out.cvsV = int(around.cvs.size());
  out.cvs.reserve(size_t(out.cvsU) * size_t(out.cvsV) * 4);
  for (const V2& pr : profile.cvs)
    for (const V2& c : around.cvs)
      for (int i = 0; i < 3; ++i) {
        out.cvs.push_back(p.pivot[size_t(i)] + pr[0] * (c[0] * e1[size_t(i)] + c[1] * e2[size_t(i)]) + pr[1] * ax[size_t(i)]);
        if (i == 2) out.cvs.push_back(1);
      }
}

bool sweepOk(const RevolveParams& p, std::string& why) {
  if (!(std::isfinite(p.startSweep) && std::isfinite(p.endSweep)) || !(p.endSweep > p.startSweep)) {
    why = "its sweep is empty";
    return false;
  }
  return checkCounts(p.degree, p.sections, p.spans, why);
}

RevolveParams clampSweep(RevolveParams p) {
  p.endSweep = std::min(p.endSweep, p.startSweep + kTwoPi);
  return p;
}

}  // namespace

bool makeSphere(const RevolveParams& in, double radius, NurbsSurfaceData& out, std::string& why) {
  const RevolveParams p = clampSweep(in);
  if (!sweepOk(p, why)) return false;
  const double step = M_PI / p.spans;
  // From the pole below to the pole above.
  auto profile = fitOpen<2>(
      p.degree, p.spans, [&](double k) { const double a = -M_PI / 2 + step * k; return V2{radius * std::cos(a), radius * std::sin(a)}; },
      [&](double k) { const double a = -M_PI / 2 + step * k; return V2{-radius * step * std::sin(a), radius * step * std::cos(a)}; });
  revolve(profile, arc(p.degree, p.sections, 1, p.startSweep, p.endSweep), p, out);
  return true;
}

bool makeCylinder(const RevolveParams& in, double radius, double height, NurbsSurfaceData& out, std::string& why) {
  const RevolveParams p = clampSweep(in);
  if (!sweepOk(p, why)) return false;
  const double step = height / p.spans;
  auto profile = fitOpen<2>(p.degree, p.spans, [&](double k) { return V2{radius, -height / 2 + step * k}; },
                            [&](double) { return V2{0, step}; });
  revolve(profile, arc(p.degree, p.sections, 1, p.startSweep, p.endSweep), p, out);
  return true;
}

bool makeCone(const RevolveParams& in, double radius, double height, NurbsSurfaceData& out, std::string& why) {
  const RevolveParams p = clampSweep(in);
  if (!sweepOk(p, why)) return false;
  // From the rim at the base to the apex, centred on the pivot.
  const double t = 1.0 / p.spans;
  auto profile = fitOpen<2>(p.degree, p.spans, [&](double k) { return V2{radius * (1 - t * k), -height / 2 + height * t * k}; },
                            [&](double) { return V2{-radius * t, height * t}; });
  revolve(profile, arc(p.degree, p.sections, 1, p.startSweep, p.endSweep), p, out);
  return true;
}

bool makeTorus(const RevolveParams& in, double radius, double minorRadius, double minorSweep, NurbsSurfaceData& out,
               std::string& why) {
  const RevolveParams p = clampSweep(in);
  if (!sweepOk(p, why)) return false;
  if (!std::isfinite(minorSweep) || minorSweep <= 0) {
    why = "its minor sweep is empty";
    return false;
  }
  // The tube's section: a circle of the minor radius around (radius, 0).
  Curve1<2> profile = arc(p.degree, p.spans, minorRadius, -M_PI, -M_PI + std::min(minorSweep, kTwoPi));
  for (V2& c : profile.cvs) c[0] += radius;
  revolve(profile, arc(p.degree, p.sections, 1, p.startSweep, p.endSweep), p, out);
  return true;
}

bool makePlane(const std::array<double, 3>& axis, const std::array<double, 3>& pivot, double width, double length,
               int degree, int patchesU, int patchesV, NurbsSurfaceData& out, std::string& why) {
  if (!checkCounts(degree, patchesU, patchesV, why)) return false;
  V3 ax, e1, e2;
  frame(axis, ax, e1, e2);
  const double su = width / patchesU, sv = length / patchesV;
  auto cu = fitOpen<1>(degree, patchesU, [&](double k) { return std::array<double, 1>{-width / 2 + su * k}; },
                       [&](double) { return std::array<double, 1>{su}; });
  auto cv = fitOpen<1>(degree, patchesV, [&](double k) { return std::array<double, 1>{length / 2 - sv * k}; },
                       [&](double) { return std::array<double, 1>{-sv}; });
  out = NurbsSurfaceData{};
  out.degreeU = out.degreeV = degree;
  out.knotsU = cu.knots, out.knotsV = cv.knots;
  out.cvsU = int(cu.cvs.size()), out.cvsV = int(cv.cvs.size());
  // U along the seam direction, V along the quarter turn (-Z for a Y axis).
  for (const auto& a : cu.cvs)
    for (const auto& b : cv.cvs) {
      for (int i = 0; i < 3; ++i) out.cvs.push_back(pivot[size_t(i)] + a[0] * e1[size_t(i)] - b[0] * e2[size_t(i)]);
      out.cvs.push_back(1);
    }
  return true;
}

bool makeCubeSide(int side, const std::array<double, 3>& axis, const std::array<double, 3>& pivot, double width,
                  double length, double height, int degree, int patchesU, int patchesV, NurbsSurfaceData& out,
                  std::string& why) {
  if (side < 0 || side > 5) {
    why = "has six sides";
    return false;
  }
  // Each side as a plane in the box's own frame (Y up), moved out to its face.
  struct Side {
    V3 normal;
    double a, b, offset;  // extents along the plane's two directions, distance out
  };
  const Side sides[6] = {{{0, 1, 0}, width, length, height / 2},  {{0, -1, 0}, width, length, height / 2},
                         {{-1, 0, 0}, height, length, width / 2}, {{1, 0, 0}, height, length, width / 2},
                         {{0, 0, 1}, width, height, length / 2},  {{0, 0, -1}, width, height, length / 2}};
  const Side& s = sides[side];
  if (!makePlane(s.normal, {0, 0, 0}, s.a, s.b, degree, patchesU, patchesV, out, why)) return false;
  V3 ax, e1, e2;
  frame(axis, ax, e1, e2);
  // Box frame: its Y along the axis, X along e1, Z along -e2.
  for (size_t i = 0; i + 4 <= out.cvs.size(); i += 4) {
    const V3 q{out.cvs[i] + s.normal[0] * s.offset, out.cvs[i + 1] + s.normal[1] * s.offset,
               out.cvs[i + 2] + s.normal[2] * s.offset};
    for (int k = 0; k < 3; ++k)
      out.cvs[i + size_t(k)] = pivot[size_t(k)] + q[0] * e1[size_t(k)] + q[1] * ax[size_t(k)] - q[2] * e2[size_t(k)];
  }
  return true;
}

}  // namespace mse::geom
