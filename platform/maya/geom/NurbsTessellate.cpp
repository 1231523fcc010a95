#include "geom/NurbsTessellate.h"

#include "geom/NurbsEval.h"

#include <algorithm>
#include <cmath>

namespace mse::geom {

namespace {

std::vector<double> sampleParameters(const KnotDirection& d, int type, int number) {
  const int n = std::clamp(number, 1, 1 << 12);
  std::vector<double> t;
  if (type == 1) {
    for (size_t k = 0; k + 1 < d.spanBreaks.size(); ++k) {
      const double a = d.spanBreaks[k], b = d.spanBreaks[k + 1];
      for (int m = 0; m < n; ++m) t.push_back(a + (b - a) * m / n);
    }
  } else {
    for (int m = 0; m < n; ++m) t.push_back(d.first + (d.last - d.first) * m / n);
  }
  t.push_back(d.last);
  return t;
}

size_t spanCount(const KnotDirection& d, int type, int number) {
  const size_t n = size_t(std::clamp(number, 1, 1 << 12));
  return (type == 1 ? d.spanBreaks.size() - 1 : 1) * n + 1;
}

double dist2(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

}  // namespace

bool tessellateNurbs(const NurbsSurfaceData& s, const TessellateOptions& o, MeshData& out,
                     std::string& why) {
  if (!checkNurbsSurface(s, why)) return false;
  const KnotDirection du = makeDirection(s.degreeU, s.cvsU, s.knotsU);
  const KnotDirection dv = makeDirection(s.degreeV, s.cvsV, s.knotsV);
  const size_t nuWant = spanCount(du, o.uType, o.uNumber), nvWant = spanCount(dv, o.vType, o.vNumber);
  if (nuWant * nvWant > kMaxTessellationSamples) {
    why = "tessellation would need more than " + std::to_string(kMaxTessellationSamples) + " samples";
    return false;
  }
  const std::vector<double> us = sampleParameters(du, o.uType, o.uNumber);
  const std::vector<double> vs = sampleParameters(dv, o.vType, o.vNumber);
  const size_t nu = us.size(), nv = vs.size();

  std::vector<double> grid(nu * nv * 3);
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (size_t i = 0; i < nu; ++i)
    for (size_t j = 0; j < nv; ++j) {
      double* p = &grid[(i * nv + j) * 3];
      evaluateSurface(s, du, dv, us[i], vs[j], p);
      for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], p[c]), hi[c] = std::max(hi[c], p[c]);
    }
  double extent = 0;
  for (int c = 0; c < 3; ++c) extent = std::max(extent, hi[c] - lo[c]);
  const double eps = std::max(extent, 1.0) * 1e-7;
  const double eps2 = eps * eps;
  auto P = [&](size_t i, size_t j) { return &grid[(i * nv + j) * 3]; };

  // Seams: the last isoparm of a closed or periodic direction is the first one again,
  // provided the data agrees.
  bool weldU = s.formU != NurbsForm::Open && nu > 2, weldV = s.formV != NurbsForm::Open && nv > 2;
  for (size_t j = 0; weldU && j < nv; ++j) weldU = dist2(P(0, j), P(nu - 1, j)) <= eps2;
  for (size_t i = 0; weldV && i < nu; ++i) weldV = dist2(P(i, 0), P(i, nv - 1)) <= eps2;

  // Grid sample -> representative sample (before compaction).
  std::vector<int32_t> rep(nu * nv);
  for (size_t i = 0; i < nu; ++i)
    for (size_t j = 0; j < nv; ++j) {
      size_t ii = (weldU && i == nu - 1) ? 0 : i, jj = (weldV && j == nv - 1) ? 0 : j;
      rep[i * nv + j] = int32_t(ii * nv + jj);
    }
  // Poles: an isoparm collapsed to one point becomes one vertex.
  for (size_t i = 0; i < nu; ++i) {
    bool collapsed = true;
    for (size_t j = 1; collapsed && j < nv; ++j) collapsed = dist2(P(i, 0), P(i, j)) <= eps2;
    if (collapsed)
      for (size_t j = 0; j < nv; ++j) rep[i * nv + j] = rep[i * nv];
  }
  for (size_t j = 0; j < nv; ++j) {
    bool collapsed = true;
    for (size_t i = 1; collapsed && i < nu; ++i) collapsed = dist2(P(0, j), P(i, j)) <= eps2;
    if (collapsed)
      for (size_t i = 0; i < nu; ++i) rep[i * nv + j] = rep[j];
  }
  // Compact vertex numbering in grid order.
  std::vector<int32_t> vid(nu * nv, -1);
  out = MeshData();
  out.points.reserve(nu * nv);
  for (size_t k = 0; k < nu * nv; ++k) {
    // Representatives always have a lower index, so the chain ends.
    size_t r = k;
    while (size_t(rep[r]) != r) r = size_t(rep[r]);
    if (vid[r] < 0) {
      vid[r] = int32_t(out.points.size());
      const double* p = &grid[r * 3];
      out.points.push_back(Float3{float(p[0]), float(p[1]), float(p[2])});
    }
    vid[k] = vid[r];
  }

  MeshUVSet uv;
  uv.name = "map1";
  uv.u.resize(nu * nv);
  uv.v.resize(nu * nv);
  const double ru = du.last - du.first, rv = dv.last - dv.first;
  for (size_t i = 0; i < nu; ++i)
    for (size_t j = 0; j < nv; ++j) {
      uv.u[i * nv + j] = float((us[i] - du.first) / ru);
      uv.v[i * nv + j] = float((vs[j] - dv.first) / rv);
    }

  const size_t cells = (nu - 1) * (nv - 1);
  out.faceVerts.reserve(cells * 4);
  uv.ids.reserve(cells * 4);
  out.faceLoops.reserve(cells * 2 + 1);
  out.loopStarts.reserve(cells * 2 + 1);
  auto emit = [&](const size_t* corners, int n) {
    int32_t verts[4], uvs[4];
    int m = 0;
    for (int c = 0; c < n; ++c) {
      const int32_t v = vid[corners[c]];
      if (m && verts[m - 1] == v) continue;
      verts[m] = v;
      uvs[m] = int32_t(corners[c]);
      ++m;
    }
    while (m > 1 && verts[m - 1] == verts[0]) --m;
    if (m < 3) return;
    // A corner repeated non-adjacently would make a bow tie: such a cell is dropped.
    for (int a = 0; a < m; ++a)
      for (int b = a + 1; b < m; ++b)
        if (verts[a] == verts[b]) return;
    out.addFace(verts, m);
    uv.ids.insert(uv.ids.end(), uvs, uvs + m);
  };
  for (size_t i = 0; i + 1 < nu; ++i)
    for (size_t j = 0; j + 1 < nv; ++j) {
      const size_t q[4] = {i * nv + j, (i + 1) * nv + j, (i + 1) * nv + j + 1, i * nv + j + 1};
      if (o.triangles) {
        const size_t t0[3] = {q[0], q[1], q[2]}, t1[3] = {q[0], q[2], q[3]};
        emit(t0, 3);
        emit(t1, 3);
      } else {
        emit(q, 4);
      }
    }
  out.uvSets.push_back(std::move(uv));
  out.currentUVSet = "map1";
  out.buildEdges(true);
  return true;
}

}  // namespace mse::geom
