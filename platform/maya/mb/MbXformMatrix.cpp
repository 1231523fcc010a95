#include "MbXformMatrix.h"

#include "ByteCursor.h"

#include <cmath>
#include <cstring>

namespace mse::mb {

namespace {

void putF64(std::string& s, double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  for (int i = 7; i >= 0; --i) s.push_back(char(b >> (8 * i)));
}

void putU32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(char(v >> (8 * i)));
}

struct Quat {
  double x = 0, y = 0, z = 0, w = 1;
};

Quat mul(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The rotation of Euler angles (radians) applied in the given order (0 = xyz ... 5 = zyx).
Quat rotation(const double r[3], int order) {
  static const int axes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  if (order < 0 || order > 5) order = 0;
  Quat q;
  for (int k = 0; k < 3; ++k) {
    int a = axes[order][k];
    Quat step;
    double h = r[a] / 2;
    (a == 0 ? step.x : a == 1 ? step.y : step.z) = std::sin(h);
    step.w = std::cos(h);
    q = mul(step, q);  // each later axis applies after the ones before
  }
  return q;
}

}  // namespace

bool decodeXformMatrix(std::string_view data, std::vector<double>& v) {
  if (data.size() != kXformBytes) return false;
  ByteCursor c(data);
  v.clear();
  v.reserve(kXformValues);
  for (int i = 0; i < 6; ++i) v.push_back(c.f64());
  v.push_back(double(c.u32()));
  c.skip(4);
  for (int i = 7; i < 36; ++i) v.push_back(c.f64());
  c.skip(32);  // the rotation quaternion: derived from the angles and the order
  c.skip(4);
  v.push_back(c.u8() ? 1.0 : 0.0);
  for (double& x : v)
    if (!std::isfinite(x)) x = 0;
  return true;
}

std::string encodeXformMatrix(const std::vector<double>& v) {
  std::string s;
  s.reserve(kXformBytes);
  for (int i = 0; i < 6; ++i) putF64(s, v[size_t(i)]);
  putU32(s, uint32_t(int(v[6])));
  putU32(s, 0);
  for (int i = 7; i < 36; ++i) putF64(s, v[size_t(i)]);
  const double r[3] = {v[3], v[4], v[5]};
  Quat q = rotation(r, int(v[6]));
  for (double x : {q.x, q.y, q.z, q.w}) putF64(s, x);
  putU32(s, 0);
  s.push_back(char(v[36] != 0 ? 1 : 0));
  s.append(3, '\0');
  return s;
}

}  // namespace mse::mb
