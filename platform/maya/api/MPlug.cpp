#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include "ApiAccess.h"
#include "engine/Evaluate.h"
#include "engine/TypedData.h"

#include <algorithm>

namespace {
using mse::PlugRef;

bool ref(const MPlug& p, PlugRef& r, MStatus* status) {
  if (!MApiAccess::plugRef(p, r)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return false;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return true;
}

// Logical indices of an array plug's elements: those holding values and those connected.
std::vector<int32_t> existing(const PlugRef& r) {
  std::vector<int32_t> idx = r.node->existingIndices(r.path);
  auto conns = r.node->scene()->connections().connectionsUnder(r);
  int d = r.path.depth;
  bool added = false;
  for (const auto& c : conns)
    for (const PlugRef* e : {&c.src, &c.dst})
      if (e->node == r.node && e->path.depth >= d && e->path.startsWith(r.path)) {
        int32_t i = e->path.steps[d - 1].index;
        if (i >= 0) {
          idx.push_back(i);
          added = true;
        }
      }
  if (added) {
    std::sort(idx.begin(), idx.end());
    idx.erase(std::unique(idx.begin(), idx.end()), idx.end());
  }
  return idx;
}

bool hasConnection(const PlugRef& r, bool below) {
  const auto& g = r.node->scene()->connections();
  if (!below) return g.sourceOf(r) || g.isSource(r);
  return !g.connectionsUnder(r).empty();
}

mse::Value value(const MPlug& p, MStatus& st) {
  PlugRef r;
  if (!MApiAccess::plugRef(p, r) || r.path.isArray()) {
    st = MS::kFailure;
    return {};
  }
  st = MS::kSuccess;
  return mse::evaluate(*r.node->scene(), *r.node, r.path);
}

MStatus store(MPlug& p, const mse::Value& v) {
  PlugRef r;
  if (!MApiAccess::plugRef(p, r) || r.path.isArray()) return MS::kFailure;
  if (r.node->has(mse::kNodeLocked)) return MS::kFailure;
  if (!r.path.attr()->has(mse::kAttrWritable)) return MS::kFailure;
  return r.node->setValue(r.path, v) ? MS::kSuccess : MS::kInvalidParameter;
}

template <class T>
MStatus numeric(const MPlug& p, T& out) {
  MStatus st;
  mse::Value v = value(p, st);
  if (!st) return st;
  double d;
  if (!mse::valueAsDouble(v, d) || std::holds_alternative<mse::Tuple>(v)) return MS::kInvalidParameter;
  out = (T)d;
  return MS::kSuccess;
}
}  // namespace

MPlug::MPlug() = default;
MPlug::MPlug(const MPlug& o) = default;
MPlug& MPlug::operator=(const MPlug& o) = default;
MPlug::~MPlug() = default;

MPlug::MPlug(const MObject& node, const MObject& attribute) {
  mse::Node* n = MApiAccess::node(node);
  const mse::AttrDef* a = MApiAccess::attr(attribute);
  if (!n || !a) return;
  mse::PlugPath p;
  std::vector<const mse::AttrDef*> chain;
  for (const mse::AttrDef* x = a; x; x = x->parent) chain.insert(chain.begin(), x);
  for (auto* x : chain) p.push(x, -1);
  *this = MApiAccess::plug(n, p);
}

MStatus MPlug::setAttribute(MObject& attribute) {
  PlugRef r;
  if (!MApiAccess::plugRef(*this, r)) return MS::kFailure;
  *this = MPlug(MApiAccess::object(r.node), attribute);
  return isNull() ? MS::kFailure : MS::kSuccess;
}

MObject MPlug::attribute(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MObject();
  return MApiAccess::attrObject(r.node, r.path.attr());
}

MObject MPlug::node(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MObject();
  return MApiAccess::object(r.node);
}

MString MPlug::name(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MString();
  std::string nodeName = r.node->type()->isDag() ? partialPathName(firstPath(r.node)) : r.node->name();
  return MString(nodeName + "." + r.path.text(false));
}

MString MPlug::partialName(bool includeNodeName, bool, bool, bool, bool useFullAttributePath,
                           bool useLongNames, MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MString();
  std::string attr;
  if (useFullAttributePath) {
    attr = r.path.text(useLongNames);
  } else {
    const mse::PlugStep& s = r.path.steps[r.path.depth - 1];
    attr = useLongNames ? s.attr->longName : s.attr->shortName;
    if (s.index >= 0) attr += "[" + std::to_string(s.index) + "]";
  }
  if (includeNodeName) attr = r.node->name() + "." + attr;
  return MString(attr);
}

MString MPlug::info(MStatus* status) const { return name(status); }

bool MPlug::isNull(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  PlugRef r;
  return !MApiAccess::plugRef(*this, r);
}

bool MPlug::isArray(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.path.isArray();
}

bool MPlug::isElement(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.path.isElement();
}

bool MPlug::isCompound(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.path.attr()->isCompound() && !r.path.isArray();
}

bool MPlug::isChild(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.path.depth > 1 && r.path.attr()->parent != nullptr;
}

bool MPlug::isDynamic(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.path.attr()->has(mse::kAttrDynamic);
}

bool MPlug::isNetworked(MStatus* status) const { return isConnected(status); }

bool MPlug::isConnected(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && hasConnection(r, false);
}

bool MPlug::isSource(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.node->scene()->connections().isSource(r);
}

bool MPlug::isDestination(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.node->scene()->connections().sourceOf(r) != nullptr;
}

bool MPlug::isLocked(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.node->has(mse::kNodeLocked);
}

bool MPlug::isKeyable(MStatus* status) const {
  PlugRef r;
  return ref(*this, r, status) && r.path.attr()->has(mse::kAttrKeyable);
}

unsigned int MPlug::logicalIndex(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return 0;
  if (!r.path.isElement()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  return (unsigned int)r.path.index();
}

MPlug MPlug::elementByLogicalIndex(unsigned int logicalIndex, MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MPlug();
  if (!r.path.isArray() || logicalIndex > (unsigned)INT32_MAX) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MPlug();
  }
  return MApiAccess::plug(r.node, r.path.withIndex((int32_t)logicalIndex));
}

MPlug MPlug::operator[](unsigned int logicalIndex) const { return elementByLogicalIndex(logicalIndex); }

MPlug MPlug::elementByPhysicalIndex(unsigned int physicalIndex, MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MPlug();
  if (!r.path.isArray()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MPlug();
  }
  auto idx = existing(r);
  if (physicalIndex >= idx.size()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MPlug();
  }
  return MApiAccess::plug(r.node, r.path.withIndex(idx[physicalIndex]));
}

unsigned int MPlug::numElements(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return 0;
  if (!r.path.isArray()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  return (unsigned int)existing(r).size();
}

unsigned int MPlug::evaluateNumElements(MStatus* status) const { return numElements(status); }

int MPlug::getExistingArrayAttributeIndices(MIntArray& indices, MStatus* status) const {
  indices.clear();
  PlugRef r;
  if (!ref(*this, r, status)) return 0;
  if (!r.path.isArray()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  for (int32_t i : existing(r)) indices.append(i);
  return (int)indices.length();
}

unsigned int MPlug::numConnectedElements(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return 0;
  if (!r.path.isArray()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  return (unsigned int)r.node->scene()->connections().connectedElementCount(r);
}

MStatus MPlug::setNumElements(unsigned int n) {
  PlugRef r;
  if (!MApiAccess::plugRef(*this, r) || !r.path.isArray()) return MS::kFailure;
  if (mse::DenseArray* d = r.node->denseArray(r.path, true)) return d->resize(n) ? MS::kSuccess : MS::kFailure;
  return MS::kSuccess;
}

MPlug MPlug::array(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MPlug();
  if (!r.path.isElement()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MPlug();
  }
  return MApiAccess::plug(r.node, r.path.withIndex(-1));
}

unsigned int MPlug::numChildren(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return 0;
  if (!r.path.attr()->isCompound() || r.path.isArray()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  return (unsigned int)r.path.attr()->children.size();
}

unsigned int MPlug::numConnectedChildren(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return 0;
  if (!r.path.attr()->isCompound() || r.path.isArray()) return 0;
  unsigned int n = 0;
  for (const auto& c : r.path.attr()->children) {
    PlugRef cr{r.node, r.path.child(c.get())};
    if (hasConnection(cr, true)) ++n;
  }
  return n;
}

MPlug MPlug::child(unsigned int index, MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MPlug();
  const mse::AttrDef* a = r.path.attr();
  if (!a->isCompound() || r.path.isArray() || index >= a->children.size() || r.path.depth >= kMaxDepth) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MPlug();
  }
  return MApiAccess::plug(r.node, r.path.child(a->children[index].get()));
}

MPlug MPlug::child(const MObject& attr, MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MPlug();
  const mse::AttrDef* want = MApiAccess::attr(attr);
  const mse::AttrDef* a = r.path.attr();
  if (want && !r.path.isArray() && r.path.depth < kMaxDepth)
    for (const auto& c : a->children)
      if (c.get() == want) return MApiAccess::plug(r.node, r.path.child(want));
  SKV_SET_STATUS(status, MS::kFailure);
  return MPlug();
}

MPlug MPlug::parent(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MPlug();
  if (r.path.depth < 2 || !r.path.attr()->parent) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MPlug();
  }
  mse::PlugPath p = r.path;
  --p.depth;
  p.steps[p.depth] = {};
  return MApiAccess::plug(r.node, p);
}

bool MPlug::connectedTo(MPlugArray& array, bool asDst, bool asSrc, MStatus* status) const {
  array.clear();
  PlugRef r;
  if (!ref(*this, r, status)) return false;
  const auto& g = r.node->scene()->connections();
  if (asDst)
    if (const PlugRef* s = g.sourceOf(r)) array.append(MApiAccess::plug(*s));
  if (asSrc)
    for (const PlugRef& d : g.destinationsOf(r)) array.append(MApiAccess::plug(d));
  return array.length() > 0;
}

MPlug MPlug::source(MStatus* status) const {
  PlugRef r;
  if (!ref(*this, r, status)) return MPlug();
  if (const PlugRef* s = r.node->scene()->connections().sourceOf(r)) return MApiAccess::plug(*s);
  return MPlug();
}

bool MPlug::destinations(MPlugArray& array, MStatus* status) const { return connectedTo(array, false, true, status); }

MStatus MPlug::getValue(bool& v, MDGContext&) const {
  double d = 0;
  MStatus st = numeric(*this, d);
  if (st) v = d != 0;
  return st;
}
MStatus MPlug::getValue(char& v, MDGContext&) const { return numeric(*this, v); }
MStatus MPlug::getValue(short& v, MDGContext&) const { return numeric(*this, v); }
MStatus MPlug::getValue(int& v, MDGContext&) const {
  double d = 0;
  MStatus st = numeric(*this, d);
  if (st) v = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : (int)(d < 0 ? d - 0.5 : d + 0.5);
  return st;
}
MStatus MPlug::getValue(float& v, MDGContext&) const { return numeric(*this, v); }
MStatus MPlug::getValue(double& v, MDGContext&) const { return numeric(*this, v); }
MStatus MPlug::getValue(MString& v, MDGContext&) const {
  MStatus st;
  mse::Value val = value(*this, st);
  if (!st) return st;
  if (auto s = std::get_if<std::string>(&val)) {
    v = MString(*s);
    return MS::kSuccess;
  }
  return MS::kInvalidParameter;
}
MStatus MPlug::getValue(MObject& v, MDGContext&) const {
  MStatus st;
  mse::Value val = value(*this, st);
  if (!st) return st;
  if (auto p = std::get_if<mse::DataPtr>(&val)) {
    v = *p ? MApiAccess::object((*p)->clone()) : MObject();
    return *p ? MS::kSuccess : MS::kFailure;
  }
  return MS::kInvalidParameter;
}

MStatus MPlug::setValue(bool v) { return store(*this, v); }
MStatus MPlug::setValue(char v) { return store(*this, (int64_t)v); }
MStatus MPlug::setValue(short v) { return store(*this, (int64_t)v); }
MStatus MPlug::setValue(int v) { return store(*this, (int64_t)v); }
MStatus MPlug::setValue(float v) { return store(*this, (double)v); }
MStatus MPlug::setValue(double v) { return store(*this, v); }
MStatus MPlug::setValue(const MString& v) { return store(*this, v.str()); }
MStatus MPlug::setValue(const char* v) { return store(*this, std::string(v ? v : "")); }
MStatus MPlug::setValue(MObject& v) { return setValue(static_cast<const MObject&>(v)); }
MStatus MPlug::setValue(const MObject& v) {
  mse::DataPtr d = MApiAccess::data(v);
  if (!d) return MS::kInvalidParameter;
  return store(*this, mse::DataPtr(d->clone()));
}

#define SKV_AS(T, fn, name)                                                        \
  T MPlug::name(const MDGContext&, MStatus* status) const {                       \
    T v{};                                                                          \
    MStatus st = getValue(v);                                                       \
    SKV_SET_STATUS(status, st);                                                     \
    return v;                                                                       \
  }
SKV_AS(bool, getValue, asBool)
SKV_AS(char, getValue, asChar)
SKV_AS(short, getValue, asShort)
SKV_AS(int, getValue, asInt)
SKV_AS(float, getValue, asFloat)
SKV_AS(double, getValue, asDouble)
SKV_AS(MString, getValue, asString)
SKV_AS(MObject, getValue, asMObject)
#undef SKV_AS

bool MPlug::asBool(MStatus* status) const { return asBool(MDGContext::fsNormal, status); }
short MPlug::asShort(MStatus* status) const { return asShort(MDGContext::fsNormal, status); }
int MPlug::asInt(MStatus* status) const { return asInt(MDGContext::fsNormal, status); }
float MPlug::asFloat(MStatus* status) const { return asFloat(MDGContext::fsNormal, status); }
double MPlug::asDouble(MStatus* status) const { return asDouble(MDGContext::fsNormal, status); }
MString MPlug::asString(MStatus* status) const { return asString(MDGContext::fsNormal, status); }
MObject MPlug::asMObject(MStatus* status) const { return asMObject(MDGContext::fsNormal, status); }

bool MPlug::operator==(const MPlug& o) const {
  PlugRef a, b;
  bool ha = MApiAccess::plugRef(*this, a), hb = MApiAccess::plugRef(o, b);
  if (!ha || !hb) return ha == hb;
  return a == b;
}
