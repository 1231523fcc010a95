#pragma once
// Attribute value storage of one node. Numeric multis (vt, uvsp, ed, n, clsp, pt ...) are
// dense typed arrays with no allocation per element; other multis are small sorted maps.
#include "PlugPath.h"
#include "Value.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mse {

// Contiguous numeric elements of one array attribute.
class DenseArray {
 public:
  DenseArray() = default;
  DenseArray(Scalar s, int width) : m_scalar(s), m_width((uint8_t)width) {}
  Scalar scalar() const { return m_scalar; }
  int width() const { return m_width; }
  size_t size() const { return m_count; }  // one past the highest logical index
  bool exists(size_t i) const { return i < m_count && (m_present.empty() || m_present[i]); }
  size_t existingCount() const;
  // Grows to n elements (new ones zero and present); false when n exceeds the limit.
  bool resize(size_t n);
  void reserve(size_t n);
  void clear();
  // Marks element i present, growing as needed (gaps become absent).
  bool touch(size_t i);
  void erase(size_t i);  // makes element i absent
  double get(size_t i, int comp) const;
  void set(size_t i, int comp, double v);
  // Raw typed storage for bulk fills: element i, component c at data<T>()[i * width + c].
  template <class T> T* data() { return reinterpret_cast<T*>(m_bytes.data()); }
  template <class T> const T* data() const { return reinterpret_cast<const T*>(m_bytes.data()); }
  size_t scalarSize() const;
  // Logical index of the p-th existing element; -1 when p is out of range.
  int64_t logicalOfPhysical(size_t p) const;
  // Element indices are 32-bit in plug paths and both file formats.
  static constexpr size_t kMaxElements = size_t(INT32_MAX);

 private:
  Scalar m_scalar = Scalar::F64;
  uint8_t m_width = 1;
  size_t m_count = 0;
  std::vector<unsigned char> m_bytes;
  std::vector<uint8_t> m_present;  // empty = every element below m_count exists
};

struct Slot;

// Elements of a non-numeric multi, sorted by logical index.
struct SparseArray {
  std::vector<std::pair<int32_t, Slot>> elements;
  Slot* find(int32_t logical);
  const Slot* find(int32_t logical) const;
  Slot& getOrAdd(int32_t logical);
  bool erase(int32_t logical);
};

struct Slot {
  Value value;                                 // leaf value or tuple
  std::unique_ptr<DenseArray> dense;           // numeric multi
  std::unique_ptr<SparseArray> sparse;         // other multi
  std::unique_ptr<std::vector<Slot>> children; // compound: one slot per child attribute

  Slot() = default;
  Slot(Slot&&) noexcept = default;
  Slot& operator=(Slot&&) noexcept = default;
  Slot clone() const;
  bool empty() const;
  std::vector<Slot>& childSlots(size_t count);
};

// Top-level slots in first-set order, with a hashed index by attribute.
class AttrStore {
 public:
  Slot* find(const AttrDef* top);
  const Slot* find(const AttrDef* top) const;
  Slot& getOrAdd(const AttrDef* top);
  bool erase(const AttrDef* top);
  const std::vector<std::pair<const AttrDef*, Slot>>& entries() const { return m_entries; }
  void clear() { m_entries.clear(); m_index.clear(); }
  AttrStore clone() const;

  // Where a path's value lives: its slot; for an element of a dense array the array's slot
  // and the element index; for a component of a numeric tuple (t.tx, vt[3].vx) its position.
  struct Location {
    Slot* slot = nullptr;
    int64_t denseIndex = -1;  // element of slot->dense, or -1
    int component = -1;       // component of a tuple value / dense element, or -1
  };
  // create makes missing slots; without it a missing slot gives a null location.
  Location resolve(const PlugPath& p, bool create);
  Location resolve(const PlugPath& p) const;

 private:
  std::vector<std::pair<const AttrDef*, Slot>> m_entries;
  std::unordered_map<const AttrDef*, uint32_t> m_index;
};

// Whether the elements of an array attribute are kept in a DenseArray.
bool usesDenseStorage(const AttrDef& arrayAttr);

}  // namespace mse
