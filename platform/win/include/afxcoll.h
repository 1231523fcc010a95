// MFC collections used by the system.
#pragma once

#include <afx.h>

#include <vector>

class CStringArray : public CObject {
 public:
  CStringArray() = default;
  CStringArray(const CStringArray&) = default;
  CStringArray& operator=(const CStringArray&) = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_items.empty(); }
  void SetSize(INT_PTR newSize);

  // Out-of-range indices give an empty string (reads) or are ignored (writes).
  const CString& GetAt(INT_PTR index) const;
  CString& ElementAt(INT_PTR index);
  void SetAt(INT_PTR index, LPCWSTR text);
  const CString& operator[](INT_PTR index) const { return GetAt(index); }
  CString& operator[](INT_PTR index) { return ElementAt(index); }
  const CString* GetData() const { return m_items.data(); }
  CString* GetData() { return m_items.data(); }

  INT_PTR Add(LPCWSTR text) { m_items.emplace_back(text); return GetSize() - 1; }
  INT_PTR Add(const CString& text) { m_items.push_back(text); return GetSize() - 1; }
  INT_PTR Append(const CStringArray& other);
  void Copy(const CStringArray& other) { m_items = other.m_items; }
  void InsertAt(INT_PTR index, LPCWSTR text, INT_PTR count = 1);
  void RemoveAt(INT_PTR index, INT_PTR count = 1);
  void RemoveAll() { m_items.clear(); }
  void FreeExtra() { m_items.shrink_to_fit(); }

  std::vector<CString>::const_iterator begin() const { return m_items.begin(); }
  std::vector<CString>::const_iterator end() const { return m_items.end(); }

 private:
  std::vector<CString> m_items;
};
