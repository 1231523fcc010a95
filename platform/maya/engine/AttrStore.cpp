#include "AttrStore.h"

#include "TypedData.h"

#include <algorithm>
#include <cstring>

namespace mse {

size_t DenseArray::scalarSize() const {
  switch (m_scalar) {
    case Scalar::U8: return 1;
    case Scalar::I16: return 2;
    case Scalar::I32: case Scalar::F32: return 4;
    default: return 8;
  }
}

size_t DenseArray::existingCount() const {
  if (m_present.empty()) return m_count;
  size_t n = 0;
  for (size_t i = 0; i < m_count; ++i) n += m_present[i] ? 1 : 0;
  return n;
}

bool DenseArray::resize(size_t n) {
  if (n > kMaxElements) return false;
  m_bytes.resize(n * m_width * scalarSize(), 0);
  if (!m_present.empty()) m_present.resize(n, 1);
  m_count = n;
  return true;
}

void DenseArray::reserve(size_t n) {
  if (n <= kMaxElements) m_bytes.reserve(n * m_width * scalarSize());
}

void DenseArray::clear() {
  m_bytes.clear();
  m_present.clear();
  m_count = 0;
}

bool DenseArray::touch(size_t i) {
  if (i < m_count) {
    if (!m_present.empty()) m_present[i] = 1;
    return true;
  }
  if (i >= kMaxElements) return false;
  const size_t old = m_count;
  // Gaps need the presence table even when the array was empty before.
  const bool tracked = !m_present.empty() || i > old;
  if (!resize(i + 1)) return false;
  if (tracked) {
    m_present.resize(m_count, 1);
    for (size_t k = old; k < i; ++k) m_present[k] = 0;
    m_present[i] = 1;
  }
  return true;
}

void DenseArray::erase(size_t i) {
  if (i >= m_count) return;
  if (i + 1 == m_count && m_present.empty()) {
    resize(i);
    return;
  }
  if (m_present.empty()) m_present.assign(m_count, 1);
  m_present[i] = 0;
  std::memset(m_bytes.data() + i * m_width * scalarSize(), 0, m_width * scalarSize());
}

double DenseArray::get(size_t i, int c) const {
  if (i >= m_count || c < 0 || c >= m_width) return 0;
  size_t k = i * m_width + c;
  switch (m_scalar) {
    case Scalar::U8: return data<uint8_t>()[k];
    case Scalar::I16: return data<int16_t>()[k];
    case Scalar::I32: return data<int32_t>()[k];
    case Scalar::F32: return data<float>()[k];
    default: return data<double>()[k];
  }
}

void DenseArray::set(size_t i, int c, double v) {
  if (i >= m_count || c < 0 || c >= m_width) return;
  size_t k = i * m_width + c;
  auto clampInt = [](double x, double lo, double hi) {
    if (!(x == x)) return 0.0;
    return x < lo ? lo : x > hi ? hi : x;
  };
  switch (m_scalar) {
    case Scalar::U8: data<uint8_t>()[k] = (uint8_t)clampInt(v, 0, 255); break;
    case Scalar::I16: data<int16_t>()[k] = (int16_t)clampInt(v, -32768, 32767); break;
    case Scalar::I32: data<int32_t>()[k] = (int32_t)clampInt(v, -2147483648.0, 2147483647.0); break;
    case Scalar::F32: data<float>()[k] = (float)v; break;
    default: data<double>()[k] = v; break;
  }
}

int64_t DenseArray::logicalOfPhysical(size_t p) const {
  if (m_present.empty()) return p < m_count ? (int64_t)p : -1;
  for (size_t i = 0; i < m_count; ++i)
    if (m_present[i] && p-- == 0) return (int64_t)i;
  return -1;
}

static bool lessIdx(const std::pair<int32_t, Slot>& e, int32_t k) { return e.first < k; }

Slot* SparseArray::find(int32_t logical) {
  auto it = std::lower_bound(elements.begin(), elements.end(), logical, lessIdx);
  return it != elements.end() && it->first == logical ? &it->second : nullptr;
}

const Slot* SparseArray::find(int32_t logical) const {
  return const_cast<SparseArray*>(this)->find(logical);
}

Slot& SparseArray::getOrAdd(int32_t logical) {
  if (elements.empty() || elements.back().first < logical) {
    elements.emplace_back(logical, Slot());
    return elements.back().second;
  }
  auto it = std::lower_bound(elements.begin(), elements.end(), logical, lessIdx);
  if (it != elements.end() && it->first == logical) return it->second;
  it = elements.emplace(it, logical, Slot());
  return it->second;
}

bool SparseArray::erase(int32_t logical) {
  auto it = std::lower_bound(elements.begin(), elements.end(), logical, lessIdx);
  if (it == elements.end() || it->first != logical) return false;
  elements.erase(it);
  return true;
}

Slot Slot::clone() const {
  Slot s;
  s.value = value;
  if (auto p = std::get_if<DataPtr>(&value))
    if (*p) s.value = (*p)->clone();
  if (dense) s.dense = std::make_unique<DenseArray>(*dense);
  if (sparse) {
    s.sparse = std::make_unique<SparseArray>();
    s.sparse->elements.reserve(sparse->elements.size());
    for (const auto& e : sparse->elements) s.sparse->elements.emplace_back(e.first, e.second.clone());
  }
  if (children) {
    s.children = std::make_unique<std::vector<Slot>>();
    for (const auto& c : *children) s.children->push_back(c.clone());
  }
  return s;
}

bool Slot::empty() const {
  if (!valueIsEmpty(value)) return false;
  if (dense && dense->size()) return false;
  if (sparse && !sparse->elements.empty()) return false;
  if (children)
    for (const auto& c : *children)
      if (!c.empty()) return false;
  return true;
}

std::vector<Slot>& Slot::childSlots(size_t count) {
  if (!children) children = std::make_unique<std::vector<Slot>>();
  if (children->size() < count) children->resize(count);
  return *children;
}

Slot* AttrStore::find(const AttrDef* top) {
  auto it = m_index.find(top);
  return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

const Slot* AttrStore::find(const AttrDef* top) const { return const_cast<AttrStore*>(this)->find(top); }

Slot& AttrStore::getOrAdd(const AttrDef* top) {
  auto it = m_index.find(top);
  if (it != m_index.end()) return m_entries[it->second].second;
  m_index.emplace(top, (uint32_t)m_entries.size());
  m_entries.emplace_back(top, Slot());
  return m_entries.back().second;
}

bool AttrStore::erase(const AttrDef* top) {
  auto it = m_index.find(top);
  if (it == m_index.end()) return false;
  uint32_t pos = it->second;
  m_entries.erase(m_entries.begin() + pos);
  m_index.erase(it);
  for (auto& e : m_index)
    if (e.second > pos) --e.second;
  return true;
}

AttrStore AttrStore::clone() const {
  AttrStore s;
  for (const auto& e : m_entries) {
    s.m_index.emplace(e.first, (uint32_t)s.m_entries.size());
    s.m_entries.emplace_back(e.first, e.second.clone());
  }
  return s;
}

bool usesDenseStorage(const AttrDef& a) { return a.array && isNumeric(a.kind); }

// Walks the steps. Numeric tuples keep their components in the parent's value (or dense
// element), so a step into a tuple's child ends the walk with a component index.
AttrStore::Location AttrStore::resolve(const PlugPath& p, bool create) {
  Location loc;
  if (p.empty()) return loc;
  Slot* slot = create ? &getOrAdd(p.steps[0].attr) : find(p.steps[0].attr);
  for (int i = 0; i < p.depth && slot; ++i) {
    const PlugStep& st = p.steps[i];
    const AttrDef* a = st.attr;
    if (i > 0) {
      const AttrDef* parent = p.steps[i - 1].attr;
      if (isTuple(parent->kind)) {
        // component of the tuple value held by the previous location
        loc.component = a->childIndex;
        if (i + 1 != p.depth) return Location();
        loc.slot = slot;
        return loc;
      }
      if (loc.denseIndex >= 0) return Location();  // no compounds inside dense elements
      if (a->childIndex < 0 || !parent->isCompound()) return Location();
      if (!slot->children && !create) return Location();
      auto& kids = slot->childSlots(parent->children.size());
      if ((size_t)a->childIndex >= kids.size()) return Location();
      slot = &kids[a->childIndex];
    }
    if (a->array) {
      if (st.index < 0) {
        // the array plug itself
        if (i + 1 != p.depth) {
          // an unindexed array in the middle of the path has no storage
          return Location();
        }
        if (create) {
          if (usesDenseStorage(*a)) {
            if (!slot->dense) slot->dense = std::make_unique<DenseArray>(scalarOf(a->kind), std::max(1, tupleWidth(a->kind)));
          } else if (!slot->sparse) {
            slot->sparse = std::make_unique<SparseArray>();
          }
        }
        loc.slot = slot;
        return loc;
      }
      if (usesDenseStorage(*a)) {
        if (!slot->dense) {
          if (!create) return Location();
          slot->dense = std::make_unique<DenseArray>(scalarOf(a->kind), std::max(1, tupleWidth(a->kind)));
        }
        if (create) {
          if (!slot->dense->touch((size_t)st.index)) return Location();
        } else if (!slot->dense->exists((size_t)st.index)) {
          return Location();
        }
        loc.denseIndex = st.index;
        loc.slot = slot;
        continue;
      }
      if (!slot->sparse) {
        if (!create) return Location();
        slot->sparse = std::make_unique<SparseArray>();
      }
      slot = create ? &slot->sparse->getOrAdd(st.index) : slot->sparse->find(st.index);
    }
    loc.slot = slot;
  }
  return loc;
}

AttrStore::Location AttrStore::resolve(const PlugPath& p) const {
  return const_cast<AttrStore*>(this)->resolve(p, false);
}

}  // namespace mse
