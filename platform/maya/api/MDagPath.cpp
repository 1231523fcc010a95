#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>

#include "ApiAccess.h"
#include "engine/TransformMath.h"

namespace {
bool getChain(const MDagPath& p, std::vector<mse::Node*>& c, MStatus* status) {
  if (!MApiAccess::chain(p, c)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return false;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return true;
}
MMatrix toM(const mse::Mat4& m) {
  MMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.matrix[i][j] = m.at(i, j);
  return r;
}
mse::Node* world() { return MApiAccess::scene().world(); }
}  // namespace

MDagPath::MDagPath() = default;
MDagPath::MDagPath(const MDagPath& o) = default;
MDagPath::~MDagPath() = default;
MDagPath& MDagPath::operator=(const MDagPath& o) = default;

bool MDagPath::operator==(const MDagPath& o) const {
  std::vector<mse::Node*> a, b;
  bool va = MApiAccess::chain(*this, a), vb = MApiAccess::chain(o, b);
  if (!va || !vb) return va == vb && !va;
  return a == b;
}

MStatus MDagPath::getAPathTo(const MObject& node, MDagPath& path) {
  mse::Node* n = MApiAccess::node(node);
  if (!n || !n->type()->isDag()) return MS::kFailure;
  if (n == n->scene()->world()) {
    path = MApiAccess::worldPath();
    return MS::kSuccess;
  }
  path = MApiAccess::path(firstPath(n));
  return MS::kSuccess;
}

MStatus MDagPath::getAllPathsTo(const MObject& node, MDagPathArray& paths) {
  paths.clear();
  mse::Node* n = MApiAccess::node(node);
  if (!n || !n->type()->isDag()) return MS::kFailure;
  std::vector<std::vector<mse::Node*>> all;
  MApiAccess::allPaths(n, all);
  for (const auto& c : all) paths.append(MApiAccess::path(c));
  return MS::kSuccess;
}

bool MDagPath::hasFn(MFn::Type type, MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return false;
  return c.empty() ? world()->type()->hasFn(type) : c.back()->type()->hasFn(type);
}

MFn::Type MDagPath::apiType(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MFn::kInvalid;
  return (MFn::Type)(c.empty() ? world()->type()->apiType : c.back()->type()->apiType);
}

bool MDagPath::isValid(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  std::vector<mse::Node*> c;
  return MApiAccess::chain(*this, c);
}

MObject MDagPath::node(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MObject();
  return MApiAccess::object(c.empty() ? world() : c.back());
}

MObject MDagPath::transform(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MObject();
  for (size_t i = c.size(); i-- > 0;)
    if (c[i]->type()->isTransform()) return MApiAccess::object(c[i]);
  return MApiAccess::object(world());
}

unsigned int MDagPath::length(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return 0;
  return (unsigned int)c.size();
}

MStatus MDagPath::numberOfShapesDirectlyBelow(unsigned int& count) const {
  std::vector<mse::Node*> c;
  count = 0;
  if (!MApiAccess::chain(*this, c)) return MS::kFailure;
  const mse::Node* n = c.empty() ? world() : c.back();
  for (const mse::Node* k : n->children())
    if (k->type()->isShape()) ++count;
  return MS::kSuccess;
}

MStatus MDagPath::extendToShape() {
  std::vector<mse::Node*> c;
  if (!MApiAccess::chain(*this, c)) return MS::kFailure;
  if (c.empty()) return MS::kFailure;
  mse::Node* n = c.back();
  if (n->type()->isShape()) return MS::kSuccess;
  mse::Node* shape = nullptr;
  int count = 0;
  for (mse::Node* k : n->children())
    if (k->type()->isShape()) {
      shape = k;
      ++count;
    }
  if (count != 1) return MS::kFailure;
  c.push_back(shape);
  *this = MApiAccess::path(c);
  return MS::kSuccess;
}

MStatus MDagPath::extendToShapeDirectlyBelow(unsigned int index) {
  std::vector<mse::Node*> c;
  if (!MApiAccess::chain(*this, c) || c.empty()) return MS::kFailure;
  unsigned int k = 0;
  for (mse::Node* ch : c.back()->children())
    if (ch->type()->isShape() && k++ == index) {
      c.push_back(ch);
      *this = MApiAccess::path(c);
      return MS::kSuccess;
    }
  return MS::kFailure;
}

unsigned int MDagPath::childCount(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return 0;
  return (unsigned int)(c.empty() ? world() : c.back())->children().size();
}

MObject MDagPath::child(unsigned int index, MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MObject();
  const auto& kids = (c.empty() ? world() : c.back())->children();
  if (index >= kids.size()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  return MApiAccess::object(kids[index]);
}

MStatus MDagPath::push(const MObject& child) {
  std::vector<mse::Node*> c;
  mse::Node* k = MApiAccess::node(child);
  if (!k || !MApiAccess::chain(*this, c)) return MS::kInvalidParameter;
  const mse::Node* top = c.empty() ? world() : c.back();
  const auto& ps = k->parents();
  if (std::find(ps.begin(), ps.end(), top) == ps.end()) return MS::kInvalidParameter;
  c.push_back(k);
  *this = MApiAccess::path(c);
  return MS::kSuccess;
}

MStatus MDagPath::pop(unsigned int count) {
  std::vector<mse::Node*> c;
  if (!MApiAccess::chain(*this, c) || count > c.size()) return MS::kInvalidParameter;
  c.resize(c.size() - count);
  *this = MApiAccess::path(c);
  return MS::kSuccess;
}

MStatus MDagPath::set(const MDagPath& src) {
  *this = src;
  return MS::kSuccess;
}

MStatus MDagPath::getPath(MDagPath& path, unsigned int) const {
  path = *this;
  return isValid() ? MS::kSuccess : MS::kFailure;
}

MMatrix MDagPath::inclusiveMatrix(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MMatrix();
  return toM(mse::worldMatrix(c));
}

MMatrix MDagPath::exclusiveMatrix(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MMatrix();
  if (!c.empty()) c.pop_back();
  return toM(mse::worldMatrix(c));
}

MMatrix MDagPath::inclusiveMatrixInverse(MStatus* status) const { return inclusiveMatrix(status).inverse(); }
MMatrix MDagPath::exclusiveMatrixInverse(MStatus* status) const { return exclusiveMatrix(status).inverse(); }

MString MDagPath::fullPathName(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MString();
  return MString(::fullPathName(c));
}

MString MDagPath::partialPathName(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status)) return MString();
  return MString(::partialPathName(c));
}

bool MDagPath::isInstanced(bool indirect, MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status) || c.empty()) return false;
  if (!indirect) return c.back()->parents().size() > 1;
  for (mse::Node* n : c)
    if (n->parents().size() > 1) return true;
  return false;
}

unsigned int MDagPath::instanceNumber(MStatus* status) const {
  std::vector<mse::Node*> c;
  if (!getChain(*this, c, status) || c.empty()) return 0;
  std::vector<std::vector<mse::Node*>> all;
  MApiAccess::allPaths(c.back(), all);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == c) return (unsigned int)i;
  return 0;
}
