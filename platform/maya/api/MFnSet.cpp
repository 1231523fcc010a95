#include <maya/MFnSet.h>
#include <maya/MDagPathArray.h>

#include "ApiAccess.h"

namespace {
mse::Node* setOf(const MObject& o) {
  mse::Node* n = MApiAccess::node(o);
  return n && n->type()->isA("objectSet") ? n : nullptr;
}
bool plugOf(mse::Node& n, const char* name, mse::PlugPath& p) { return resolvePlugName(n, name, p); }
}  // namespace

MFnSet::MFnSet() = default;
MFnSet::MFnSet(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kSet);
  SKV_SET_STATUS(status, st);
}
MFnSet::~MFnSet() = default;
MFn::Type MFnSet::type() const { return MFn::kSet; }

MObject MFnSet::create(const MSelectionList& members, Restriction restriction, MStatus* status) {
  mse::Node* n = MApiAccess::scene().createNode(restriction == kRenderableOnly ? "shadingEngine" : "objectSet", "set1");
  if (!n) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  m_object = MApiAccess::object(n);
  for (unsigned i = 0; i < members.length(); ++i) {
    MDagPath p;
    MObject comp, node;
    if (members.getDagPath(i, p, comp)) addMember(p, comp);
    else if (members.getDependNode(i, node)) addMember(node);
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}

MStatus MFnSet::getMembers(MSelectionList& members, bool) const {
  members.clear();
  mse::Node* s = setOf(m_object);
  if (!s) return MS::kFailure;
  auto& g = s->scene()->connections();
  for (const char* attr : {"dsm", "dnsm"}) {
    mse::PlugPath p;
    if (!plugOf(*s, attr, p)) continue;
    for (int32_t i : s->existingIndices(p)) (void)i;
    for (const auto& c : g.connectionsUnder({s, p})) {
      if (c.dst.node != s) continue;
      mse::Node* m = c.src.node;
      if (m->type()->isDag()) {
        // iog[i] -> instance i's path
        int inst = c.src.path.steps[0].index < 0 ? 0 : c.src.path.steps[0].index;
        MDagPathArray paths;
        MDagPath::getAllPathsTo(MApiAccess::object(m), paths);
        if ((unsigned)inst < paths.length()) members.add(paths[(unsigned)inst]);
        else members.add(MApiAccess::object(m));
      } else {
        members.add(MApiAccess::object(m));
      }
    }
  }
  return MS::kSuccess;
}

bool MFnSet::isMember(const MObject& object, MStatus* status) const {
  MSelectionList l;
  MStatus st = getMembers(l, false);
  SKV_SET_STATUS(status, st);
  return st && l.hasItem(object);
}

bool MFnSet::isMember(const MDagPath& path, const MObject&, MStatus* status) const {
  return isMember(path.node(), status);
}

MStatus MFnSet::addMember(const MObject& object) {
  mse::Node* s = setOf(m_object);
  mse::Node* m = MApiAccess::node(object);
  if (!s || !m) return MS::kFailure;
  mse::PlugPath dst, src;
  bool dag = m->type()->isDag();
  if (!plugOf(*s, dag ? "dsm" : "dnsm", dst)) return MS::kFailure;
  if (dag) {
    if (!plugOf(*m, "iog", src)) return MS::kFailure;
    src = src.withIndex(0);
  } else if (!plugOf(*m, "msg", src)) {
    return MS::kFailure;
  }
  mse::PlugRef d{s, dst.withIndex(s->scene()->nextAvailableIndex({s, dst}))};
  return s->scene()->connect({m, src}, d, false, nullptr) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnSet::addMember(const MDagPath& path, const MObject&) {
  mse::Node* s = setOf(m_object);
  std::vector<mse::Node*> c;
  if (!s || !MApiAccess::chain(path, c) || c.empty()) return MS::kFailure;
  mse::Node* m = c.back();
  mse::PlugPath dst, src;
  if (!plugOf(*s, "dsm", dst) || !plugOf(*m, "iog", src)) return MS::kFailure;
  src = src.withIndex((int32_t)path.instanceNumber());
  mse::PlugRef d{s, dst.withIndex(s->scene()->nextAvailableIndex({s, dst}))};
  return s->scene()->connect({m, src}, d, false, nullptr) ? MS::kSuccess : MS::kFailure;
}

MStatus MFnSet::removeMember(const MObject& object) {
  mse::Node* s = setOf(m_object);
  mse::Node* m = MApiAccess::node(object);
  if (!s || !m) return MS::kFailure;
  auto& g = s->scene()->connections();
  bool any = false;
  for (const auto& c : g.connectionsOf(s))
    if (c.dst.node == s && c.src.node == m && (c.dst.path.attr()->shortName == "dsm" || c.dst.path.attr()->shortName == "dnsm")) {
      g.disconnect(c.src, c.dst);
      any = true;
    }
  if (any) s->scene()->changed();
  return any ? MS::kSuccess : MS::kFailure;
}

MStatus MFnSet::clear() {
  mse::Node* s = setOf(m_object);
  if (!s) return MS::kFailure;
  auto& g = s->scene()->connections();
  for (const auto& c : g.connectionsOf(s))
    if (c.dst.node == s && (c.dst.path.attr()->shortName == "dsm" || c.dst.path.attr()->shortName == "dnsm"))
      g.disconnect(c.src, c.dst);
  s->scene()->changed();
  return MS::kSuccess;
}

MFnSet::Restriction MFnSet::restriction(MStatus* status) const {
  mse::Node* s = setOf(m_object);
  SKV_SET_STATUS(status, s ? MS::kSuccess : MS::kFailure);
  if (!s) return kNone;
  auto flag = [&](const char* a) {
    mse::PlugPath p;
    if (!plugOf(*s, a, p)) return false;
    mse::Value v = s->getValue(p);
    auto b = std::get_if<bool>(&v);
    return b && *b;
  };
  if (flag("ro")) return kRenderableOnly;
  if (flag("vo")) return kVerticesOnly;
  if (flag("eo")) return kEdgesOnly;
  if (flag("fo")) return kFacetsOnly;
  if (flag("ep")) return kEditPointsOnly;
  return kNone;
}
