#include "Node.h"

#include "MeshData.h"
#include "Scene.h"

#include <algorithm>
#include <cstdio>

namespace mse {

Node::Node(Scene* scene, const NodeType* type, std::string name)
    : m_scene(scene), m_type(type), m_name(std::move(name)) {}

Node::~Node() = default;

namespace {
constexpr size_t kScanLimit = 16;  // below this many entries a scan is cheaper than a map
std::string stateKey(const RawAttr& r) { return r.path + '\0' + r.text; }

// Value entries are keyed by their path; flags-only entries by path and text.
std::string rawKey(const RawAttr& r) { return r.value ? r.path : '\1' + stateKey(r); }
}  // namespace

void Node::keepRawAttr(RawAttr raw) {
  if (m_raw.size() < kScanLimit && !m_rawIndex) {
    for (size_t i = m_raw.size(); i-- > 0;) {
      RawAttr& kept = m_raw[i];
      if (kept.value != raw.value || kept.path != raw.path) continue;
      if (raw.value) kept.text = std::move(raw.text);
      if (raw.value || kept.text == raw.text) return;
    }
    m_raw.push_back(std::move(raw));
    return;
  }
  if (!m_rawIndex) m_rawIndex = std::make_unique<TextIndex>();
  TextIndex& ix = *m_rawIndex;
  for (; ix.covered < m_raw.size(); ++ix.covered) ix.at[rawKey(m_raw[ix.covered])] = ix.covered;
  auto [it, added] = ix.at.try_emplace(rawKey(raw), m_raw.size());
  if (!added) {
    if (raw.value) m_raw[it->second].text = std::move(raw.text);
    return;
  }
  m_raw.push_back(std::move(raw));
  ix.covered = m_raw.size();
}

void Node::keepPlugState(RawAttr state) {
  if (m_states.size() < kScanLimit && !m_stateIndex) {
    for (const RawAttr& s : m_states)
      if (s.path == state.path && s.text == state.text) return;
    m_states.push_back(std::move(state));
    return;
  }
  if (!m_stateIndex) m_stateIndex = std::make_unique<TextIndex>();
  TextIndex& ix = *m_stateIndex;
  for (; ix.covered < m_states.size(); ++ix.covered) ix.at.try_emplace(stateKey(m_states[ix.covered]), ix.covered);
  if (!ix.at.try_emplace(stateKey(state), m_states.size()).second) return;
  m_states.push_back(std::move(state));
  ix.covered = m_states.size();
}

std::string Node::uuidString() const {
  char buf[40];
  const uint8_t* u = uuid.data();
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11], u[12],
                u[13], u[14], u[15]);
  return buf;
}

bool Node::setUuid(std::string_view text) {
  std::array<uint8_t, 16> out{};
  int n = 0;
  int hi = -1;
  for (char c : text) {
    if (c == '-') continue;
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
          : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (v < 0 || n >= 16) return false;
    if (hi < 0) {
      hi = v;
    } else {
      out[n++] = (uint8_t)(hi * 16 + v);
      hi = -1;
    }
  }
  if (n != 16 || hi >= 0) return false;
  uuid = out;
  return true;
}

const AttrDef* Node::findAttr(std::string_view name) const {
  if (const AttrDef* a = m_type->findAttr(name)) return a;
  if (m_dynamicByName.empty()) return nullptr;
  auto it = m_dynamicByName.find(name);
  return it == m_dynamicByName.end() ? nullptr : it->second;
}

static void indexDynamic(StringMap<const AttrDef*>& map, const AttrDef* a) {
  map.emplace(a->longName, a);
  map.emplace(a->shortName, a);
  for (const auto& c : a->children) indexDynamic(map, c.get());
}

const AttrDef* Node::addDynamicAttr(AttrDefPtr def) {
  if (!def || def->longName.empty()) return nullptr;
  if (findAttr(def->longName) || findAttr(def->shortName)) return nullptr;
  def->flags |= kAttrDynamic;
  m_dynamic.push_back(def);
  indexDynamic(m_dynamicByName, def.get());
  return def.get();
}

static void unindexDynamic(StringMap<const AttrDef*>& map, const AttrDef* a) {
  for (const std::string* n : {&a->longName, &a->shortName}) {
    auto it = map.find(*n);
    if (it != map.end() && it->second == a) map.erase(it);
  }
  for (const auto& c : a->children) unindexDynamic(map, c.get());
}

bool Node::removeDynamicAttr(const AttrDef* def) {
  auto it = std::find_if(m_dynamic.begin(), m_dynamic.end(), [&](const AttrDefPtr& d) { return d.get() == def; });
  if (it == m_dynamic.end()) return false;
  m_store.erase(def);
  unindexDynamic(m_dynamicByName, def);
  m_dynamic.erase(it);
  touched(def);
  return true;
}

std::vector<const AttrDef*> Node::allAttrs() const {
  std::vector<const AttrDef*> v = m_type->allAttrs;
  for (const auto& d : m_dynamic)
    if (!d->parent) v.push_back(d.get());
  return v;
}

static Value zeroOf(const AttrDef& a) {
  if (!valueIsEmpty(a.defaultValue)) return a.defaultValue;
  if (a.parent && isTuple(a.parent->kind)) {
    const Value& pd = a.parent->defaultValue;
    if (auto t = std::get_if<Tuple>(&pd))
      if (a.childIndex >= 0 && a.childIndex < t->n) {
        if (isIntegral(a.kind)) return (int64_t)t->v[a.childIndex];
        return t->v[a.childIndex];
      }
  }
  if (a.kind == DataKind::Bool) return false;
  if (isTuple(a.kind)) {
    Tuple t;
    t.n = (uint8_t)tupleWidth(a.kind);
    return t;
  }
  if (isIntegral(a.kind)) return (int64_t)0;
  if (isNumeric(a.kind)) return 0.0;
  if (a.kind == DataKind::String) return std::string();
  return Value();
}

// Converts a value to the representation of an attribute kind; false on a mismatch.
static bool coerce(const AttrDef& a, const Value& in, Value& out) {
  DataKind k = a.kind;
  if (k == DataKind::Bool) {
    double d;
    if (!valueAsDouble(in, d)) return false;
    out = d != 0;
    return true;
  }
  if (isTuple(k)) {
    if (auto t = std::get_if<Tuple>(&in)) {
      Tuple r = *t;
      r.n = (uint8_t)tupleWidth(k);
      for (int i = t->n; i < r.n; ++i) r.v[i] = 0;
      if (isIntegral(k))
        for (int i = 0; i < r.n; ++i) r.v[i] = (double)(int64_t)r.v[i];
      out = r;
      return true;
    }
    return false;
  }
  if (isIntegral(k)) {
    int64_t i;
    if (!valueAsInt(in, i)) return false;
    out = i;
    return true;
  }
  if (isNumeric(k)) {
    double d;
    if (!valueAsDouble(in, d)) return false;
    out = d;
    return true;
  }
  if (k == DataKind::String) {
    if (auto s = std::get_if<std::string>(&in)) {
      out = *s;
      return true;
    }
    return false;
  }
  if (k == DataKind::Message || k == DataKind::Compound) return false;
  // Typed data: any data object (generic attributes accept every kind).
  if (auto p = std::get_if<DataPtr>(&in)) {
    out = *p;
    return true;
  }
  if (valueIsEmpty(in)) {
    out = Value();
    return true;
  }
  if (k == DataKind::Generic) {
    out = in;
    return true;
  }
  return false;
}

Value Node::getValue(const PlugPath& p) const {
  const AttrDef* leaf = p.attr();
  if (!leaf) return Value();
  auto loc = m_store.resolve(p);
  if (!loc.slot) return p.isArray() ? Value() : zeroOf(*leaf);
  if (loc.denseIndex >= 0) {
    const DenseArray& d = *loc.slot->dense;
    if (loc.component >= 0) {
      double v = d.get((size_t)loc.denseIndex, loc.component);
      if (isIntegral(leaf->kind)) return (int64_t)v;
      return v;
    }
    if (d.width() == 1) {
      double v = d.get((size_t)loc.denseIndex, 0);
      if (leaf->kind == DataKind::Bool) return v != 0;
      if (isIntegral(leaf->kind)) return (int64_t)v;
      return v;
    }
    Tuple t;
    t.n = (uint8_t)d.width();
    for (int i = 0; i < t.n; ++i) t.v[i] = d.get((size_t)loc.denseIndex, i);
    return t;
  }
  if (loc.component >= 0) {
    const Value& pv = loc.slot->value;
    if (auto t = std::get_if<Tuple>(&pv)) {
      double v = loc.component < t->n ? t->v[loc.component] : 0;
      if (isIntegral(leaf->kind)) return (int64_t)v;
      return v;
    }
    return zeroOf(*leaf);
  }
  // An array plug has no value of its own, except data held for the whole array (a
  // mesh's face list, whose file ranges are chunks of one list).
  if (p.isArray()) return loc.slot->value;
  if (valueIsEmpty(loc.slot->value)) return zeroOf(*leaf);
  return loc.slot->value;
}

bool Node::setValue(const PlugPath& p, const Value& v) {
  const AttrDef* leaf = p.attr();
  if (!leaf) return false;
  if (p.isArray() && !(isTypedData(leaf->kind) && std::holds_alternative<DataPtr>(v))) return false;
  Value cv;
  if (!coerce(*leaf, v, cv)) return false;
  auto loc = m_store.resolve(p, true);
  if (!loc.slot) return false;
  if (loc.denseIndex >= 0) {
    DenseArray& d = *loc.slot->dense;
    if (loc.component >= 0) {
      double x = 0;
      valueAsDouble(cv, x);
      d.set((size_t)loc.denseIndex, loc.component, x);
    } else if (auto t = std::get_if<Tuple>(&cv)) {
      for (int i = 0; i < d.width(); ++i) d.set((size_t)loc.denseIndex, i, i < t->n ? t->v[i] : 0);
    } else {
      double x = 0;
      valueAsDouble(cv, x);
      d.set((size_t)loc.denseIndex, 0, x);
    }
  } else if (loc.component >= 0) {
    Value& pv = loc.slot->value;
    const AttrDef* parent = leaf->parent;
    if (!std::holds_alternative<Tuple>(pv)) pv = zeroOf(*parent);
    if (auto t = std::get_if<Tuple>(&pv)) {
      double x = 0;
      valueAsDouble(cv, x);
      if (loc.component < 4) {
        if (t->n <= loc.component) t->n = (uint8_t)tupleWidth(parent->kind);
        t->v[loc.component] = x;
      }
    }
  } else {
    loc.slot->value = std::move(cv);
  }
  touched(p.steps[0].attr);
  return true;
}

DenseArray* Node::denseArray(const PlugPath& arrayPlug, bool create) {
  if (!arrayPlug.isArray() || !usesDenseStorage(*arrayPlug.attr())) return nullptr;
  auto loc = m_store.resolve(arrayPlug, create);
  if (!loc.slot) return nullptr;
  if (create) touched(arrayPlug.steps[0].attr);
  return loc.slot->dense.get();
}

const DenseArray* Node::denseArray(const PlugPath& arrayPlug) const {
  if (!arrayPlug.isArray() || !usesDenseStorage(*arrayPlug.attr())) return nullptr;
  auto loc = m_store.resolve(arrayPlug);
  return loc.slot ? loc.slot->dense.get() : nullptr;
}

std::vector<int32_t> Node::existingIndices(const PlugPath& arrayPlug) const {
  std::vector<int32_t> out;
  if (!arrayPlug.isArray()) return out;
  auto loc = m_store.resolve(arrayPlug);
  if (!loc.slot) return out;
  if (loc.slot->dense) {
    const DenseArray& d = *loc.slot->dense;
    out.reserve(d.size());
    for (size_t i = 0; i < d.size(); ++i)
      if (d.exists(i)) out.push_back((int32_t)i);
  } else if (loc.slot->sparse) {
    out.reserve(loc.slot->sparse->elements.size());
    for (const auto& e : loc.slot->sparse->elements) out.push_back(e.first);
  }
  return out;
}

bool Node::hasStoredValue(const PlugPath& p) const {
  auto loc = m_store.resolve(p);
  if (!loc.slot) return false;
  if (loc.denseIndex >= 0 || loc.component >= 0) return true;
  return !loc.slot->empty();
}

bool Node::removeElement(const PlugPath& element) {
  if (!element.isElement()) return false;
  auto loc = m_store.resolve(element.parentPath(), false);
  if (!loc.slot) return false;
  if (loc.slot->dense) {
    loc.slot->dense->erase((size_t)element.index());
  } else if (loc.slot->sparse) {
    loc.slot->sparse->erase(element.index());
  }
  touched(element.steps[0].attr);
  return true;
}

void Node::touched(const AttrDef*) {
  ++m_version;
  if (m_scene) m_scene->changed();
}

}  // namespace mse
