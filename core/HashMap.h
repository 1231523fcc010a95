// Prime-sized open-addressing containers with quadratic probing and slot-order iteration.
//
// The layout (capacity, used, count, slot pointer after the vtable; slot states 0 occupied,
// 1 empty, anything else removed) is shared with the host scene library, which hands out
// its material usage table as a CHashMap<unsigned int, unsigned int, unsigned int>. Keep it
// byte-compatible: no extra fields, no other virtual functions.
//
// The host library includes this header too, so it needs only the standard library (and
// NextPrime from the host utility library at link time). String keys are any type with
// GetLength() and GetString() yielding UTF-16 code units (CString), so CString need not
// be visible here.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

// Host utility library (KivTools): a prime not less than n. Declared here rather than
// through the KivTools headers so that this header stays free of platform includes.
std::uint32_t NextPrime(std::uint32_t n);

namespace skv_hash {

inline unsigned int PrimeAtLeast(unsigned int n) { return NextPrime(n); }

template <class T>
concept WideStringKey = requires(const T& s) {
  { s.GetLength() } -> std::convertible_to<int>;
  { s.GetString() } -> std::convertible_to<const char16_t*>;
};

// Keys are passed by value for scalars and by const reference otherwise, whatever
// reference ARG_KEY names, so temporaries can be looked up.
template <class KEY, class ARG_KEY>
using ArgType = std::conditional_t<std::is_reference_v<ARG_KEY>,
                                   const std::remove_cvref_t<ARG_KEY>&, ARG_KEY>;

}  // namespace skv_hash

// Hash functions. All arithmetic is unsigned 32-bit with wrap-around.
template <class KEY>
  requires std::is_integral_v<KEY> || std::is_enum_v<KEY>
inline std::uint32_t HashKey(KEY key) {
  return static_cast<std::uint32_t>(key) << 4;
}

template <class T>
inline std::uint32_t HashKey(T* key) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key)) << 4;
}

// FNV-1a over the UTF-16 code units, last to first.
inline std::uint32_t HashWideString(const char16_t* s, int length) {
  std::uint32_t hash = 0x811C9DC5u;
  for (int i = length - 1; i >= 0; --i) {
    hash ^= static_cast<std::uint16_t>(s[i]);
    hash *= 0x01000193u;
  }
  return hash;
}

template <skv_hash::WideStringKey KEY>
inline std::uint32_t HashKey(const KEY& key) {
  return HashWideString(key.GetString(), key.GetLength());
}

template <class KEY>
inline bool CompareElements(const KEY& a, const KEY& b) {
  return a == b;
}

template <skv_hash::WideStringKey KEY>
inline bool CompareElements(const KEY& a, const KEY& b) {
  const int n = a.GetLength();
  if (n != b.GetLength()) return false;
  const char16_t* pa = a.GetString();
  const char16_t* pb = b.GetString();
  for (int i = 0; i < n; ++i)
    if (pa[i] != pb[i]) return false;
  return true;
}

// Shared probing and growth logic of the map and the set; SLOT has `key` and `nState`.
namespace skv_hash {

inline constexpr unsigned int kEndPosition = 0xFFFFFFFFu;
inline constexpr unsigned int kDefaultSize = 101;

template <class SLOT, class KEY>
unsigned int FindSlotIn(const SLOT* slots, unsigned int capacity, const KEY& key) {
  unsigned int i = HashKey(key) % capacity;
  if (slots[i].nState == 1) return i;
  bool haveRemoved = false;
  unsigned int removed = 0;
  unsigned int step = 0;
  for (;;) {
    const auto state = slots[i].nState;
    if (state != 0 && state != 1 && !haveRemoved) {
      haveRemoved = true;
      removed = i;
    }
    if (state == 0 && CompareElements<KEY>(slots[i].key, key)) break;
    step += 2;
    i += step - 1;
    // The table never exceeds half full, so one subtraction suffices in a sound table;
    // the loop keeps a table received in a broken state from indexing out of range.
    while (i >= capacity) i -= capacity;
    if (slots[i].nState == 1) break;
    if (step > 2 * capacity + 2) break;  // full of removed slots: stop instead of spinning
  }
  if (haveRemoved && slots[i].nState == 1) return removed;
  return i;
}

template <class SLOT>
unsigned int NextOccupied(const SLOT* slots, unsigned int capacity, unsigned int from) {
  for (unsigned int i = from; i < capacity; ++i)
    if (slots[i].nState == 0) return i;
  return kEndPosition;
}

}  // namespace skv_hash

template <class KEY, class ARG_KEY, class VALUE>
class CHashMap {
 public:
  using arg_key = skv_hash::ArgType<KEY, ARG_KEY>;

  struct CAssoc {
    KEY key{};
    VALUE value{};
    std::int32_t nState = 1;
  };

  explicit CHashMap(unsigned int nSize = skv_hash::kDefaultSize)
      : m_nCapacity(skv_hash::PrimeAtLeast(nSize)), m_pSlots(new CAssoc[m_nCapacity]) {}
  CHashMap(const CHashMap&) = delete;
  CHashMap& operator=(const CHashMap&) = delete;
  virtual ~CHashMap() { delete[] m_pSlots; }

  unsigned int FindSlot(arg_key key) const {
    return skv_hash::FindSlotIn(m_pSlots, m_nCapacity, static_cast<const KEY&>(key));
  }

  bool Lookup(arg_key key, VALUE& rValue) const {
    const CAssoc& slot = m_pSlots[FindSlot(key)];
    if (slot.nState != 0) return false;
    rValue = slot.value;
    return true;
  }

  bool HasKey(arg_key key) const { return m_pSlots[FindSlot(key)].nState == 0; }

  int SetAt(arg_key key, const VALUE& value) {
    CAssoc& slot = m_pSlots[FindSlot(key)];
    if (slot.nState == 0) {
      slot.value = value;
      return 0;
    }
    if (slot.nState == 1) ++m_nUsed;
    ++m_nCount;
    slot.key = key;
    slot.value = value;
    slot.nState = 0;
    if (m_nUsed >= m_nCapacity / 2) Resize(GrowthSize());
    return 1;
  }

  // Marks an entry removed (state 2). The conversion never removes single entries; the
  // host library's tables may, and every operation honours such slots.
  bool RemoveKey(arg_key key) {
    CAssoc& slot = m_pSlots[FindSlot(key)];
    if (slot.nState != 0) return false;
    slot.nState = 2;
    --m_nCount;
    return true;
  }

  void RemoveAll() {
    m_nUsed = m_nCount = 0;
    for (unsigned int i = 0; i < m_nCapacity; ++i) m_pSlots[i].nState = 1;
  }

  unsigned int GetCount() const { return m_nCount; }
  unsigned int GetCapacity() const { return m_nCapacity; }
  unsigned int GetUsed() const { return m_nUsed; }
  const CAssoc* GetSlots() const { return m_pSlots; }

  unsigned int GetStartPosition() const {
    return skv_hash::NextOccupied(m_pSlots, m_nCapacity, 0);
  }

  void GetNextAssoc(unsigned int& rPosition, KEY& rKey, VALUE& rValue) const {
    if (rPosition >= m_nCapacity) {
      rPosition = skv_hash::kEndPosition;
      return;
    }
    const CAssoc& slot = m_pSlots[rPosition];
    rKey = slot.key;
    rValue = slot.value;
    rPosition = skv_hash::NextOccupied(m_pSlots, m_nCapacity, rPosition + 1);
  }

  void Resize(unsigned int nSize) {
    const unsigned int newCapacity =
        nSize >= skv_hash::kDefaultSize ? skv_hash::PrimeAtLeast(nSize) : skv_hash::kDefaultSize;
    if (newCapacity == m_nCapacity && m_nUsed < m_nCapacity / 2) return;
    CAssoc* oldSlots = m_pSlots;
    const unsigned int oldCapacity = m_nCapacity;
    m_pSlots = new CAssoc[newCapacity];
    m_nCapacity = newCapacity;
    m_nUsed = m_nCount = 0;
    for (unsigned int i = 0; i < oldCapacity; ++i)
      if (oldSlots[i].nState == 0) SetAt(oldSlots[i].key, oldSlots[i].value);
    delete[] oldSlots;
  }

 protected:
  unsigned int GrowthSize() const {
    const std::uint64_t bySix = 6ull * m_nCount, byTwo = 2ull * m_nCapacity;
    const std::uint64_t size = bySix < byTwo ? bySix : byTwo;
    return size > 0xFFFFFFFBull ? 0xFFFFFFFBu : static_cast<unsigned int>(size);
  }

  std::uint32_t m_nCapacity;
  std::uint32_t m_nUsed = 0;
  std::uint32_t m_nCount = 0;
  CAssoc* m_pSlots;
};

template <class KEY>
class CHashTable {
 public:
  using arg_key = skv_hash::ArgType<KEY, const KEY&>;

  struct CAssoc {
    KEY key{};
    std::uint8_t nState = 1;
  };

  explicit CHashTable(unsigned int nSize = skv_hash::kDefaultSize)
      : m_nCapacity(skv_hash::PrimeAtLeast(nSize)), m_pSlots(new CAssoc[m_nCapacity]) {}
  CHashTable(const CHashTable&) = delete;
  CHashTable& operator=(const CHashTable&) = delete;
  virtual ~CHashTable() { delete[] m_pSlots; }

  unsigned int FindSlot(arg_key key) const {
    return skv_hash::FindSlotIn(m_pSlots, m_nCapacity, key);
  }

  bool HasKey(arg_key key) const { return m_pSlots[FindSlot(key)].nState == 0; }

  int Add(arg_key key) {
    CAssoc& slot = m_pSlots[FindSlot(key)];
    if (slot.nState == 0) return 0;
    if (slot.nState == 1) ++m_nUsed;
    ++m_nCount;
    slot.key = key;
    slot.nState = 0;
    if (m_nUsed >= m_nCapacity / 2) Resize(GrowthSize());
    return 1;
  }

  bool RemoveKey(arg_key key) {
    CAssoc& slot = m_pSlots[FindSlot(key)];
    if (slot.nState != 0) return false;
    slot.nState = 2;
    --m_nCount;
    return true;
  }

  void RemoveAll() {
    m_nUsed = m_nCount = 0;
    for (unsigned int i = 0; i < m_nCapacity; ++i) m_pSlots[i].nState = 1;
  }

  unsigned int GetCount() const { return m_nCount; }
  unsigned int GetCapacity() const { return m_nCapacity; }
  unsigned int GetUsed() const { return m_nUsed; }
  const CAssoc* GetSlots() const { return m_pSlots; }

  unsigned int GetStartPosition() const {
    return skv_hash::NextOccupied(m_pSlots, m_nCapacity, 0);
  }

  void GetNextKey(unsigned int& rPosition, KEY& rKey) const {
    if (rPosition >= m_nCapacity) {
      rPosition = skv_hash::kEndPosition;
      return;
    }
    rKey = m_pSlots[rPosition].key;
    rPosition = skv_hash::NextOccupied(m_pSlots, m_nCapacity, rPosition + 1);
  }

  void Resize(unsigned int nSize) {
    const unsigned int newCapacity =
        nSize >= skv_hash::kDefaultSize ? skv_hash::PrimeAtLeast(nSize) : skv_hash::kDefaultSize;
    if (newCapacity == m_nCapacity && m_nUsed < m_nCapacity / 2) return;
    CAssoc* oldSlots = m_pSlots;
    const unsigned int oldCapacity = m_nCapacity;
    m_pSlots = new CAssoc[newCapacity];
    m_nCapacity = newCapacity;
    m_nUsed = m_nCount = 0;
    for (unsigned int i = 0; i < oldCapacity; ++i)
      if (oldSlots[i].nState == 0) Add(oldSlots[i].key);
    delete[] oldSlots;
  }

 protected:
  unsigned int GrowthSize() const {
    const std::uint64_t bySix = 6ull * m_nCount, byTwo = 2ull * m_nCapacity;
    const std::uint64_t size = bySix < byTwo ? bySix : byTwo;
    return size > 0xFFFFFFFBull ? 0xFFFFFFFBu : static_cast<unsigned int>(size);
  }

  std::uint32_t m_nCapacity;
  std::uint32_t m_nUsed = 0;
  std::uint32_t m_nCount = 0;
  CAssoc* m_pSlots;
};
