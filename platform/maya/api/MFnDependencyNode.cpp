#include <maya/MFnDependencyNode.h>

#include "ApiAccess.h"
#include "NodeNameRules.h"
#include "engine/AttrPathParse.h"

#include <unordered_set>

namespace {
mse::Node* nodeOf(const MObject& o, MStatus* status) {
  mse::Node* n = MApiAccess::node(o);
  SKV_SET_STATUS(status, n ? MS::kSuccess : MS::kFailure);
  return n;
}
}  // namespace

MFnDependencyNode::MFnDependencyNode() = default;
MFnDependencyNode::MFnDependencyNode(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kDependencyNode);
  SKV_SET_STATUS(status, st);
}
MFnDependencyNode::~MFnDependencyNode() = default;
MFn::Type MFnDependencyNode::type() const { return MFn::kDependencyNode; }
MStatus MFnDependencyNode::setObject(MObject& object) { return attach(object, type()); }
MStatus MFnDependencyNode::setObject(const MObject& object) { return attach(object, type()); }

MObject MFnDependencyNode::create(const MString& typeName, MStatus* status) {
  return create(typeName, MString(), status);
}

MObject MFnDependencyNode::create(const MString& typeName, const MString& name, MStatus* status) {
  mse::Scene& scene = MApiAccess::scene();
  const mse::NodeType* t = mse::findNodeType(typeName.str());
  if (!t || t->abstract) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  mse::Node* n = scene.createNode(t, name.str());
  if (!n) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  m_object = MApiAccess::object(n);
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}

MString MFnDependencyNode::typeName(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n ? MString(n->typeName()) : MString();
}

MString MFnDependencyNode::name(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n ? MString(n->name()) : MString();
}

MString MFnDependencyNode::absoluteName(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n ? MString(":" + n->name()) : MString();
}

namespace {
MString doSetName(const MObject& o, const MString& name, MStatus* status) {
  mse::Node* n = MApiAccess::node(o);
  if (!n) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MString();
  }
  // Leading colons name the root namespace and are not part of the name.
  std::string_view wanted = name.str();
  while (!wanted.empty() && wanted[0] == ':') wanted.remove_prefix(1);
  std::string assigned = n->scene()->rename(n, legalNodeName(wanted));
  if (assigned.empty()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MString(n->name());
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return MString(assigned);
}
}  // namespace

#if SKV_API_AT_LEAST(201400)
MString MFnDependencyNode::setName(const MString& name, bool, MStatus* status) {
  return doSetName(m_object, name, status);
}
#endif
#if SKV_API_BEFORE(201400)
MString MFnDependencyNode::setName(const MString& name, MStatus* status) { return doSetName(m_object, name, status); }
#endif

MString MFnDependencyNode::uuidString(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n ? MString(n->uuidString()) : MString();
}

MPlug MFnDependencyNode::findPlug(const MString& attrName, bool, MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  if (!n) return MPlug();
  mse::PlugPath p;
  if (!resolvePlugName(*n, attrName.str(), p)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MPlug();
  }
  return MApiAccess::plug(n, p);
}

MPlug MFnDependencyNode::findPlug(const MString& attrName, MStatus* status) const {
  return findPlug(attrName, false, status);
}

MPlug MFnDependencyNode::findPlug(const MObject& attr, bool, MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  if (!n) return MPlug();
  MPlug p(m_object, attr);
  if (p.isNull()) SKV_SET_STATUS(status, MS::kFailure);
  return p;
}

MPlug MFnDependencyNode::findPlug(const MObject& attr, MStatus* status) const { return findPlug(attr, false, status); }

MStatus MFnDependencyNode::getConnections(MPlugArray& array) const {
  array.clear();
  mse::Node* n = MApiAccess::node(m_object);
  if (!n) return MS::kFailure;
  // A plug with many connections (a set's members) is listed once; hashed, as a node can
  // have tens of thousands.
  std::unordered_set<mse::PlugRef, mse::PlugRefHash> seen;
  for (const auto& c : n->scene()->connections().connectionsOf(n))
    for (const mse::PlugRef* e : {&c.src, &c.dst})
      if (e->node == n && seen.insert(*e).second) array.append(MApiAccess::plug(*e));
  return array.length() ? MS::kSuccess : MS::kFailure;
}

unsigned int MFnDependencyNode::attributeCount(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n ? (unsigned int)n->allAttrs().size() : 0;
}

MObject MFnDependencyNode::attribute(unsigned int index, MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  if (!n) return MObject();
  auto all = n->allAttrs();
  if (index >= all.size()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  return MApiAccess::attrObject(n, all[index]);
}

MObject MFnDependencyNode::attribute(const MString& attrName, MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  if (!n) return MObject();
  const mse::AttrDef* a = n->findAttr(attrName.str());
  if (!a) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  return MApiAccess::attrObject(n, a);
}

bool MFnDependencyNode::hasAttribute(const MString& name, MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n && n->findAttr(name.str()) != nullptr;
}

bool MFnDependencyNode::isDefaultNode(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n && n->has(mse::kNodeDefault);
}

bool MFnDependencyNode::isShared(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n && n->has(mse::kNodeShared);
}

bool MFnDependencyNode::isLocked(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n && n->has(mse::kNodeLocked);
}

MStatus MFnDependencyNode::setLocked(bool locked) {
  mse::Node* n = MApiAccess::node(m_object);
  if (!n) return MS::kFailure;
  if (locked) n->flags |= mse::kNodeLocked;
  else n->flags &= ~(uint32_t)mse::kNodeLocked;
  return MS::kSuccess;
}

bool MFnDependencyNode::isFromReferencedFile(MStatus* status) const {
  mse::Node* n = nodeOf(m_object, status);
  return n && n->has(mse::kNodeReferenced);
}
