// Array of unsigned integers in the style of the MFC collections.
#pragma once

#include <windows.h>

#include <vector>

class CUIntArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  // Out-of-range reads give 0; out-of-range writes are ignored.
  UINT GetAt(INT_PTR index) const {
    return index >= 0 && index < GetSize() ? m_items[static_cast<size_t>(index)] : 0u;
  }
  void SetAt(INT_PTR index, UINT value) {
    if (index >= 0 && index < GetSize()) m_items[static_cast<size_t>(index)] = value;
  }
  UINT operator[](INT_PTR index) const { return GetAt(index); }
  INT_PTR Add(UINT value) { m_items.push_back(value); return GetSize() - 1; }
  void RemoveAll() { m_items.clear(); }
  void SetSize(INT_PTR size) { m_items.resize(size > 0 ? static_cast<size_t>(size) : 0u); }
  const UINT* GetData() const { return m_items.data(); }
  UINT* GetData() { return m_items.data(); }
  void FreeExtra() { m_items.shrink_to_fit(); }

 private:
  std::vector<UINT> m_items;
};
