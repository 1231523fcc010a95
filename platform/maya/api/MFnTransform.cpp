#include <maya/MFnTransform.h>

#include "ApiAccess.h"
#include "engine/Evaluate.h"
#include "engine/TransformMath.h"

namespace {
mse::Node* xformOf(const MObject& o) {
  mse::Node* n = MApiAccess::node(o);
  return n && n->type()->isTransform() ? n : nullptr;
}
bool get3(const mse::Node& n, const char* attr, double out[3]) {
  mse::PlugPath p;
  if (!resolvePlugName(n, attr, p)) return false;
  mse::Value v = mse::drivenValue(n, p);
  auto t = std::get_if<mse::Tuple>(&v);
  if (!t) return false;
  for (int i = 0; i < 3; ++i) out[i] = i < t->n ? t->v[i] : 0;
  return true;
}
bool set3(mse::Node& n, const char* attr, const double v[3]) {
  mse::PlugPath p;
  if (!resolvePlugName(n, attr, p)) return false;
  mse::Tuple t;
  t.n = 3;
  for (int i = 0; i < 3; ++i) t.v[i] = v[i];
  return n.setValue(p, t);
}
}  // namespace

MFnTransform::MFnTransform() = default;
MFnTransform::MFnTransform(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kTransform);
  SKV_SET_STATUS(status, st);
}
MFnTransform::MFnTransform(const MDagPath& path, MStatus* status) {
  MStatus st = path.isValid() ? attach(path.node(), MFn::kTransform) : MStatus(MS::kFailure);
  if (st) m_path = path;
  SKV_SET_STATUS(status, st);
}
MFnTransform::~MFnTransform() = default;
MFn::Type MFnTransform::type() const { return MFn::kTransform; }

MObject MFnTransform::create(const MObject& parent, MStatus* status) {
  mse::Scene& scene = MApiAccess::scene();
  mse::Node* p = nullptr;
  if (!parent.isNull()) {
    p = MApiAccess::node(parent);
    if (!p || !p->type()->isDag() || p->type()->isShape()) {
      SKV_SET_STATUS(status, MS::kInvalidParameter);
      return MObject();
    }
  }
  mse::Node* n = scene.createNode("transform", "transform1", p);
  if (!n) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  m_path = MDagPath();
  m_object = MApiAccess::object(n);
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}

MTransformationMatrix MFnTransform::transformation(MStatus* status) const {
  mse::Node* n = xformOf(m_object);
  SKV_SET_STATUS(status, n ? MS::kSuccess : MS::kFailure);
  if (!n) return MTransformationMatrix();
  mse::Mat4 m = mse::localMatrix(*n);
  MMatrix mm;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) mm.matrix[i][j] = m.at(i, j);
  return MTransformationMatrix(mm);
}

MStatus MFnTransform::set(const MTransformationMatrix& xf) {
  mse::Node* n = xformOf(m_object);
  if (!n) return MS::kFailure;
  MVector t = xf.getTranslation(MSpace::kTransform);
  double tv[3] = {t.x, t.y, t.z}, r[3], s[3];
  MTransformationMatrix::RotationOrder order;
  xf.getRotation(r, order);
  xf.getScale(s, MSpace::kTransform);
  set3(*n, "t", tv);
  set3(*n, "r", r);
  set3(*n, "s", s);
  mse::PlugPath p;
  if (resolvePlugName(*n, "ro", p)) n->setValue(p, (int64_t)(order - 1));
  return MS::kSuccess;
}

MVector MFnTransform::getTranslation(MSpace::Space space, MStatus* status) const {
  mse::Node* n = xformOf(m_object);
  double t[3] = {0, 0, 0};
  if (!n || !get3(*n, "t", t)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MVector();
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  if (space == MSpace::kWorld && m_path.isValid()) {
    MMatrix m = m_path.inclusiveMatrix();
    return MVector(m.matrix[3][0], m.matrix[3][1], m.matrix[3][2]);
  }
  return MVector(t[0], t[1], t[2]);
}

MStatus MFnTransform::setTranslation(const MVector& v, MSpace::Space) {
  mse::Node* n = xformOf(m_object);
  double t[3] = {v.x, v.y, v.z};
  return n && set3(*n, "t", t) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnTransform::getScale(double s[3]) const {
  mse::Node* n = xformOf(m_object);
  return n && get3(*n, "s", s) ? MS::kSuccess : MS::kFailure;
}
MStatus MFnTransform::setScale(const double s[3]) {
  mse::Node* n = xformOf(m_object);
  return n && set3(*n, "s", s) ? MS::kSuccess : MS::kFailure;
}
MStatus MFnTransform::getShear(double s[3]) const {
  mse::Node* n = xformOf(m_object);
  return n && get3(*n, "sh", s) ? MS::kSuccess : MS::kFailure;
}
MStatus MFnTransform::setShear(const double s[3]) {
  mse::Node* n = xformOf(m_object);
  return n && set3(*n, "sh", s) ? MS::kSuccess : MS::kFailure;
}

MTransformationMatrix::RotationOrder MFnTransform::rotationOrder(MStatus* status) const {
  mse::Node* n = xformOf(m_object);
  mse::PlugPath p;
  if (!n || !resolvePlugName(*n, "ro", p)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MTransformationMatrix::kInvalid;
  }
  int64_t ro = 0;
  mse::valueAsInt(n->getValue(p), ro);
  SKV_SET_STATUS(status, MS::kSuccess);
  return (MTransformationMatrix::RotationOrder)(ro >= 0 && ro <= 5 ? ro + 1 : 1);
}

MStatus MFnTransform::setRotationOrder(MTransformationMatrix::RotationOrder order, bool) {
  mse::Node* n = xformOf(m_object);
  mse::PlugPath p;
  if (!n || !resolvePlugName(*n, "ro", p) || order <= MTransformationMatrix::kInvalid ||
      order >= MTransformationMatrix::kLast)
    return MS::kFailure;
  return n->setValue(p, (int64_t)(order - 1)) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnTransform::getRotation(double rotation[3], MTransformationMatrix::RotationOrder& order) const {
  mse::Node* n = xformOf(m_object);
  if (!n || !get3(*n, "r", rotation)) return MS::kFailure;
  order = rotationOrder();
  return MS::kSuccess;
}

MStatus MFnTransform::setRotation(const double rotation[3], MTransformationMatrix::RotationOrder order) {
  mse::Node* n = xformOf(m_object);
  if (!n || !set3(*n, "r", rotation)) return MS::kFailure;
  return setRotationOrder(order, false);
}

MPoint MFnTransform::rotatePivot(MSpace::Space, MStatus* status) const {
  mse::Node* n = xformOf(m_object);
  double v[3] = {0, 0, 0};
  SKV_SET_STATUS(status, n && get3(*n, "rp", v) ? MS::kSuccess : MS::kFailure);
  return MPoint(v[0], v[1], v[2]);
}
MStatus MFnTransform::setRotatePivot(const MPoint& p, MSpace::Space, bool) {
  mse::Node* n = xformOf(m_object);
  double v[3] = {p.x, p.y, p.z};
  return n && set3(*n, "rp", v) ? MS::kSuccess : MS::kFailure;
}
MPoint MFnTransform::scalePivot(MSpace::Space, MStatus* status) const {
  mse::Node* n = xformOf(m_object);
  double v[3] = {0, 0, 0};
  SKV_SET_STATUS(status, n && get3(*n, "sp", v) ? MS::kSuccess : MS::kFailure);
  return MPoint(v[0], v[1], v[2]);
}
MStatus MFnTransform::setScalePivot(const MPoint& p, MSpace::Space, bool) {
  mse::Node* n = xformOf(m_object);
  double v[3] = {p.x, p.y, p.z};
  return n && set3(*n, "sp", v) ? MS::kSuccess : MS::kFailure;
}
