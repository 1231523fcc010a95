#include "eval/Triangulation.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {

namespace {

// Corners up to which faces are ear clipped: the clipping is cubic in them, so larger
// faces are fanned (or kept, when they have holes).
constexpr size_t kMaxClippedCorners = 64;

struct Plane {
  const MeshData& m;
  int ax0 = 0, ax1 = 1;
  double sign = 1;
  double x(int32_t fv) const { return at(fv, ax0); }
  double y(int32_t fv) const { return at(fv, ax1); }
  double at(int32_t fv, int axis) const {
    const Float3& p = m.points[size_t(m.faceVerts[size_t(fv)])];
    return axis == 0 ? double(p.x) : axis == 1 ? double(p.y) : double(p.z);
  }
  // Twice the signed area of (a, b, c), positive when turning the outer loop's way.
  double cross(int32_t a, int32_t b, int32_t c) const {
    const double ux = x(b) - x(a), uy = y(b) - y(a), vx = x(c) - x(a), vy = y(c) - y(a);
    return (ux * vy - uy * vx) * sign;
  }
  bool same(int32_t a, int32_t b) const { return x(a) == x(b) && y(a) == y(b); }
};

Plane planeOf(const MeshData& m, int32_t start, int32_t n) {
  double nx = 0, ny = 0, nz = 0;
  for (int32_t k = 0; k < n; ++k) {
    const Float3& a = m.points[size_t(m.faceVerts[size_t(start + k)])];
    const Float3& b = m.points[size_t(m.faceVerts[size_t(start + (k + 1) % n)])];
    nx += (double(a.y) - b.y) * (double(a.z) + b.z);
    ny += (double(a.z) - b.z) * (double(a.x) + b.x);
    nz += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  Plane p{m};
  p.sign = nz;
  if (std::abs(nx) >= std::abs(ny) && std::abs(nx) >= std::abs(nz)) p.ax0 = 1, p.ax1 = 2, p.sign = nx;
  else if (std::abs(ny) >= std::abs(nz)) p.ax0 = 2, p.ax1 = 0, p.sign = ny;
  p.sign = p.sign >= 0 ? 1 : -1;
  return p;
}

// Whether segments (a, b) and (c, d) cross at a point inside both.
bool crosses(const Plane& p, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (p.same(a, c) || p.same(a, d) || p.same(b, c) || p.same(b, d)) return false;
  const double d1 = p.cross(a, b, c), d2 = p.cross(a, b, d), d3 = p.cross(c, d, a), d4 = p.cross(c, d, b);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool segmentFree(const Plane& p, int32_t a, int32_t b, const std::vector<std::vector<int32_t>>& loops) {
  for (const auto& l : loops)
    for (size_t k = 0; k < l.size(); ++k)
      if (crosses(p, a, b, l[k], l[(k + 1) % l.size()])) return false;
  return true;
}

// Joins every hole into the outer loop through its rightmost corner and the nearest
// outer corner it sees.
bool bridge(const Plane& p, std::vector<int32_t>& ring, std::vector<std::vector<int32_t>> holes) {
  for (auto& h : holes) {
    double area = 0;
    for (size_t k = 0; k < h.size(); ++k) area += p.cross(h[0], h[k], h[(k + 1) % h.size()]);
    if (area > 0) std::reverse(h.begin(), h.end());  // holes turn against the outer loop
  }
  auto rightmost = [&](const std::vector<int32_t>& h) {
    size_t best = 0;
    for (size_t k = 1; k < h.size(); ++k)
      if (p.x(h[k]) > p.x(h[best])) best = k;
    return best;
  };
  std::sort(holes.begin(), holes.end(), [&](const auto& a, const auto& b) {
    return p.x(a[rightmost(a)]) > p.x(b[rightmost(b)]);
  });
  for (size_t hi = 0; hi < holes.size(); ++hi) {
    const auto& h = holes[hi];
    const size_t k = rightmost(h);
    const int32_t hv = h[k];
    std::vector<std::vector<int32_t>> walls(holes.begin() + long(hi), holes.end());
    walls.push_back(ring);
    size_t best = ring.size();
    double bestD = HUGE_VAL;
    for (size_t r = 0; r < ring.size(); ++r) {
      const double dx = p.x(ring[r]) - p.x(hv), dy = p.y(ring[r]) - p.y(hv), d = dx * dx + dy * dy;
      if (d < bestD && segmentFree(p, hv, ring[r], walls)) best = r, bestD = d;
    }
    if (best == ring.size()) return false;
    std::vector<int32_t> joined(ring.begin(), ring.begin() + long(best) + 1);
    for (size_t s = 0; s <= h.size(); ++s) joined.push_back(h[(k + s) % h.size()]);
    joined.insert(joined.end(), ring.begin() + long(best), ring.end());
    ring.swap(joined);
  }
  return true;
}

void clip(const Plane& p, std::vector<int32_t> ring, std::vector<int32_t>& tris) {
  size_t guard = 0;
  while (ring.size() > 3 && guard++ < kMaxClippedCorners * 4) {
    bool clipped = false;
    const size_t r = ring.size();
    for (size_t i = 0; i < r; ++i) {
      const int32_t a = ring[(i + r - 1) % r], b = ring[i], c = ring[(i + 1) % r];
      if (p.cross(a, b, c) <= 0) continue;
      bool inside = false;
      for (size_t j = 0; j < r && !inside; ++j) {
        const int32_t q = ring[j];
        if (p.same(q, a) || p.same(q, b) || p.same(q, c)) continue;
        inside = p.cross(a, b, q) >= 0 && p.cross(b, c, q) >= 0 && p.cross(c, a, q) >= 0;
      }
      if (inside) continue;
      tris.insert(tris.end(), {a, b, c});
      ring.erase(ring.begin() + long(i));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  // What is left (a polygon that is not simple) becomes a fan.
  for (size_t i = 1; i + 1 < ring.size(); ++i) tris.insert(tris.end(), {ring[0], ring[i], ring[i + 1]});
}

}  // namespace

bool triangulateFace(const MeshData& m, size_t f, std::vector<int32_t>& tris) {
  const int32_t first = m.faceLoops[f], last = m.faceLoops[f + 1];
  const int32_t start = m.loopStarts[size_t(first)], n = m.loopStarts[size_t(first) + 1] - start;
  const size_t corners = size_t(m.loopStarts[size_t(last)] - start);
  std::vector<int32_t> ring(static_cast<size_t>(std::max(n, 0)));
  for (int32_t k = 0; k < n; ++k) ring[size_t(k)] = start + k;
  if (last - first == 1 && corners > kMaxClippedCorners) {
    for (int32_t k = 1; k + 1 < n; ++k) tris.insert(tris.end(), {start, start + k, start + k + 1});
    return true;
  }
  if (corners > kMaxClippedCorners || n < 3) return false;
  const Plane p = planeOf(m, start, n);
  if (last - first > 1) {
    std::vector<std::vector<int32_t>> holes;
    for (int32_t l = first + 1; l < last; ++l) {
      std::vector<int32_t> h;
      for (int32_t k = m.loopStarts[size_t(l)]; k < m.loopStarts[size_t(l) + 1]; ++k) h.push_back(k);
      if (h.size() >= 3) holes.push_back(std::move(h));
    }
    if (!bridge(p, ring, std::move(holes))) return false;
  }
  clip(p, std::move(ring), tris);
  return true;
}

}  // namespace mse::eval
