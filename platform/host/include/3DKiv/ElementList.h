// Flat lists of points, vectors and channel points: one array, no per-element allocation.
#pragma once

#include <3DKiv/Elements.h>

#include <new>
#include <stdexcept>
#include <vector>

template <class ELEMENT>
class CElementList {
 public:
  typedef ELEMENT Element;

  // Sets the element count; new elements are zero with the given flags. growBy is
  // accepted for compatibility (-1: the list chooses). FALSE when memory runs out; the
  // list is then unchanged.
  BOOL Resize(UINT count, DWORD flags = 0, int growBy = -1) {
    try {
      size_t old = m_items.size();
      m_items.resize(count);
      for (size_t i = old; i < m_items.size(); ++i) m_items[i].m_dwFlags = flags;
      return TRUE;
    } catch (const std::bad_alloc&) {
      return FALSE;
    } catch (const std::length_error&) {
      return FALSE;
    }
  }
  UINT GetCount() const { return static_cast<UINT>(m_items.size()); }
  UINT GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_items.empty(); }

  // Unchecked access, for loops bounded by GetCount.
  ELEMENT& operator[](UINT index) { return m_items[index]; }
  const ELEMENT& operator[](UINT index) const { return m_items[index]; }
  // Checked access: null outside the list.
  ELEMENT* GetAt(UINT index) { return index < m_items.size() ? &m_items[index] : nullptr; }
  const ELEMENT* GetAt(UINT index) const { return index < m_items.size() ? &m_items[index] : nullptr; }
  ELEMENT* GetData() { return m_items.data(); }
  const ELEMENT* GetData() const { return m_items.data(); }

  UINT Add(const ELEMENT& element) { m_items.push_back(element); return GetCount() - 1; }
  void RemoveAll() { m_items.clear(); }
  void FreeExtra() { m_items.shrink_to_fit(); }

 private:
  std::vector<ELEMENT> m_items;
};

class CPointList : public CElementList<C3DPoint> {};
class CVectorList : public CElementList<C3DVector> {};
class CUVWPointList : public CElementList<CUVWPoint> {};
class CVCPointList : public CElementList<CVCPoint> {};
