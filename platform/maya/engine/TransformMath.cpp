#include "TransformMath.h"

#include "AttrPathParse.h"
#include "Evaluate.h"
#include "Node.h"

namespace mse {

Mat4 rotationMatrix(double rx, double ry, double rz, RotateOrder order) {
  Mat4 X = Mat4::rotX(rx), Y = Mat4::rotY(ry), Z = Mat4::rotZ(rz);
  switch (order) {
    case RotateOrder::XYZ: return X * Y * Z;
    case RotateOrder::YZX: return Y * Z * X;
    case RotateOrder::ZXY: return Z * X * Y;
    case RotateOrder::XZY: return X * Z * Y;
    case RotateOrder::YXZ: return Y * X * Z;
    case RotateOrder::ZYX: return Z * Y * X;
  }
  return X * Y * Z;
}

namespace {
struct Vec3 {
  double x = 0, y = 0, z = 0;
};
Vec3 read3(const Node& n, const char* attr, double def) {
  Vec3 v{def, def, def};
  const AttrDef* a = n.findAttr(attr);
  if (!a || a->parent) return v;
  PlugPath p;
  p.push(a);
  Value val = drivenValue(n, p);
  if (auto t = std::get_if<Tuple>(&val)) {
    v.x = t->n > 0 ? t->v[0] : def;
    v.y = t->n > 1 ? t->v[1] : def;
    v.z = t->n > 2 ? t->v[2] : def;
  }
  return v;
}
int64_t readInt(const Node& n, const char* attr) {
  const AttrDef* a = n.findAttr(attr);
  if (!a) return 0;
  PlugPath p;
  p.push(a);
  int64_t i = 0;
  const Value v = drivenValue(n, p);
  double d = 0;
  if (!valueAsInt(v, i) && valueAsDouble(v, d) && d > -1e9 && d < 1e9) i = int64_t(d);
  return i;
}
}  // namespace

Mat4 localMatrix(const Node& node) { return localMatrix(node, nullptr); }

Mat4 localMatrix(const Node& node, const double* rotate) {
  if (!node.type()->isTransform()) return {};
  Vec3 t = read3(node, "t", 0), s = read3(node, "s", 1);
  Vec3 r = rotate ? Vec3{rotate[0], rotate[1], rotate[2]} : read3(node, "r", 0);
  Vec3 ra = read3(node, "ra", 0);
  int64_t ro = readInt(node, "ro");
  if (ro < 0 || ro > 5) ro = 0;
  Mat4 R = rotationMatrix(r.x, r.y, r.z, (RotateOrder)ro);
  Mat4 RA = Mat4::rotX(ra.x) * Mat4::rotY(ra.y) * Mat4::rotZ(ra.z);
  if (node.type()->isA("joint")) {
    Vec3 jo = read3(node, "jo", 0), is = read3(node, "is", 1);
    Mat4 JO = Mat4::rotX(jo.x) * Mat4::rotY(jo.y) * Mat4::rotZ(jo.z);
    auto inv = [](double v) { return v != 0 ? 1.0 / v : 1.0; };
    Mat4 IS = Mat4::scale(inv(is.x), inv(is.y), inv(is.z));
    return Mat4::scale(s.x, s.y, s.z) * RA * R * JO * IS * Mat4::translation(t.x, t.y, t.z);
  }
  Vec3 sh = read3(node, "sh", 0), rp = read3(node, "rp", 0), sp = read3(node, "sp", 0);
  Vec3 rpt = read3(node, "rpt", 0), spt = read3(node, "spt", 0);
  Mat4 SH;
  SH.at(1, 0) = sh.x;  // xy
  SH.at(2, 0) = sh.y;  // xz
  SH.at(2, 1) = sh.z;  // yz
  return Mat4::translation(-sp.x, -sp.y, -sp.z) * Mat4::scale(s.x, s.y, s.z) * SH *
         Mat4::translation(sp.x, sp.y, sp.z) * Mat4::translation(spt.x, spt.y, spt.z) *
         Mat4::translation(-rp.x, -rp.y, -rp.z) * RA * R * Mat4::translation(rp.x, rp.y, rp.z) *
         Mat4::translation(rpt.x, rpt.y, rpt.z) * Mat4::translation(t.x, t.y, t.z);
}

Mat4 worldMatrix(const std::vector<Node*>& chain) {
  Mat4 m;
  // Row vectors: p_world = p * L_leaf * ... * L_root.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    m = m * localMatrix(**it);
    // A transform that does not inherit ignores everything above it.
    if (const AttrDef* a = (*it)->findAttr("it")) {
      PlugPath p;
      p.push(a);
      Value v = drivenValue(**it, p);
      if (auto b = std::get_if<bool>(&v); b && !*b) break;
    }
  }
  return m;
}

}  // namespace mse
