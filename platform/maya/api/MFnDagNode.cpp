#include <maya/MFnDagNode.h>

#include "ApiAccess.h"
#include "engine/TransformMath.h"

namespace {
mse::Node* dagNodeOf(const MObject& o, MStatus* status) {
  mse::Node* n = MApiAccess::node(o);
  if (!n || !n->type()->isDag()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return nullptr;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return n;
}
}  // namespace

MFnDagNode::MFnDagNode() = default;
MFnDagNode::MFnDagNode(const MObject& object, MStatus* status) {
  MStatus st = MFnDagNode::setObject(object);
  SKV_SET_STATUS(status, st);
}
MFnDagNode::MFnDagNode(const MDagPath& path, MStatus* status) {
  MStatus st = MFnDagNode::setObject(path);
  SKV_SET_STATUS(status, st);
}
MFnDagNode::~MFnDagNode() = default;
MFn::Type MFnDagNode::type() const { return MFn::kDagNode; }

MStatus MFnDagNode::setObject(MObject& object) { return setObject(static_cast<const MObject&>(object)); }
MStatus MFnDagNode::setObject(const MObject& object) {
  m_path = MDagPath();
  return attach(object, type());
}
MStatus MFnDagNode::setObject(const MDagPath& path) {
  if (!path.isValid()) {
    m_object = MObject();
    m_path = MDagPath();
    return MS::kFailure;
  }
  MStatus st = attach(path.node(), type());
  m_path = st ? path : MDagPath();
  return st;
}

MObject MFnDagNode::create(const MString& typeName, const MObject& parent, MStatus* status) {
  return create(typeName, MString(), parent, status);
}

MObject MFnDagNode::create(const MString& typeName, const MString& name, const MObject& parent, MStatus* status) {
  mse::Scene& scene = MApiAccess::scene();
  const mse::NodeType* t = mse::findNodeType(typeName.str());
  mse::Node* p = parent.isNull() ? nullptr : MApiAccess::node(parent);
  if (!t || !t->isDag() || t->abstract || (!parent.isNull() && (!p || !p->type()->isDag()))) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  mse::Node* created = nullptr;
  mse::Node* result = nullptr;
  if (t->isShape() && !p) {
    // A shape needs a transform: Maya makes one and returns it.
    mse::Node* x = scene.createNode("transform", t->name == "mesh" ? "polySurface1" : "transform1");
    created = scene.createNode(t, name.str(), x);
    result = x;
  } else {
    created = scene.createNode(t, name.str(), p);
    result = created;
  }
  if (!created) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  setObject(MApiAccess::object(result));
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}

unsigned int MFnDagNode::parentCount(MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  if (!n) return 0;
  const auto& ps = n->parents();
  // The world counts as a parent, as in Maya.
  return (unsigned int)ps.size();
}

MObject MFnDagNode::parent(unsigned int i, MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  if (!n) return MObject();
  const auto& ps = n->parents();
  if (i >= ps.size()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  return MApiAccess::object(ps[i]);
}

unsigned int MFnDagNode::childCount(MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  return n ? (unsigned int)n->children().size() : 0;
}

MObject MFnDagNode::child(unsigned int i, MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  if (!n) return MObject();
  if (i >= n->children().size()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  return MApiAccess::object(n->children()[i]);
}

MStatus MFnDagNode::addChild(MObject& child, unsigned int index, bool keepExistingParents) {
  mse::Node* n = dagNodeOf(m_object, nullptr);
  mse::Node* c = MApiAccess::node(child);
  if (!n || !c || !c->type()->isDag()) return MS::kInvalidParameter;
  int pos = index == (unsigned)kNextPos ? -1 : (int)index;
  if (!n->scene()->addChild(n, c, pos, keepExistingParents)) return MS::kInvalidParameter;
  m_path = MDagPath();
  return MS::kSuccess;
}

MStatus MFnDagNode::removeChild(MObject& child) {
  mse::Node* n = dagNodeOf(m_object, nullptr);
  mse::Node* c = MApiAccess::node(child);
  if (!n || !c) return MS::kInvalidParameter;
  return n->scene()->removeChild(n, c) ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MFnDagNode::removeChildAt(unsigned int index) {
  mse::Node* n = dagNodeOf(m_object, nullptr);
  if (!n || index >= n->children().size()) return MS::kInvalidParameter;
  return n->scene()->removeChild(n, n->children()[index]) ? MS::kSuccess : MS::kFailure;
}

bool MFnDagNode::hasParent(const MObject& node, MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  mse::Node* p = MApiAccess::node(node);
  if (!n || !p) return false;
  const auto& ps = n->parents();
  return std::find(ps.begin(), ps.end(), p) != ps.end();
}

bool MFnDagNode::hasChild(const MObject& node, MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  mse::Node* c = MApiAccess::node(node);
  if (!n || !c) return false;
  const auto& cs = n->children();
  return std::find(cs.begin(), cs.end(), c) != cs.end();
}

bool MFnDagNode::isChildOf(const MObject& node, MStatus* status) const { return hasParent(node, status); }
bool MFnDagNode::isParentOf(const MObject& node, MStatus* status) const { return hasChild(node, status); }

bool MFnDagNode::isIntermediateObject(MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  if (!n) return false;
  mse::PlugPath p;
  if (!resolvePlugName(*n, "io", p)) return false;
  mse::Value v = n->getValue(p);
  auto b = std::get_if<bool>(&v);
  return b && *b;
}

MStatus MFnDagNode::setIntermediateObject(bool isIntermediate) {
  mse::Node* n = dagNodeOf(m_object, nullptr);
  mse::PlugPath p;
  if (!n || !resolvePlugName(*n, "io", p)) return MS::kFailure;
  return n->setValue(p, isIntermediate) ? MS::kSuccess : MS::kFailure;
}

MString MFnDagNode::fullPathName(MStatus* status) const {
  MDagPath p = dagPath(status);
  return p.isValid() ? p.fullPathName(status) : MString();
}

MString MFnDagNode::partialPathName(MStatus* status) const {
  MDagPath p = dagPath(status);
  return p.isValid() ? p.partialPathName(status) : MString();
}

MStatus MFnDagNode::getPath(MDagPath& path) const {
  MStatus st;
  path = dagPath(&st);
  return st;
}

MDagPath MFnDagNode::dagPath(MStatus* status) const {
  if (m_path.isValid()) {
    SKV_SET_STATUS(status, MS::kSuccess);
    return m_path;
  }
  mse::Node* n = dagNodeOf(m_object, status);
  if (!n) return MDagPath();
  if (n == n->scene()->world()) return MApiAccess::worldPath();
  return MApiAccess::path(firstPath(n));
}

MStatus MFnDagNode::getAllPaths(MDagPathArray& paths) const { return MDagPath::getAllPathsTo(m_object, paths); }

bool MFnDagNode::isInstanced(bool indirect, MStatus* status) const {
  MDagPath p = dagPath(status);
  return p.isInstanced(indirect, status);
}

unsigned int MFnDagNode::instanceCount(bool total, MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  if (!n) return 0;
  if (!total) return (unsigned int)n->parents().size();
  std::vector<std::vector<mse::Node*>> all;
  MApiAccess::allPaths(n, all);
  return (unsigned int)all.size();
}

MMatrix MFnDagNode::transformationMatrix(MStatus* status) const {
  mse::Node* n = dagNodeOf(m_object, status);
  MMatrix r;
  if (!n) return r;
  mse::Mat4 m = mse::localMatrix(*n);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.matrix[i][j] = m.at(i, j);
  return r;
}
