// CStringArray operations with bounds checks.
#include <afxcoll.h>

namespace {
const CString kEmpty;
CString gScratch;  // target of writes through an out-of-range index
}  // namespace

void CStringArray::SetSize(INT_PTR newSize) {
  if (newSize < 0) newSize = 0;
  m_items.resize(static_cast<size_t>(newSize));
}

const CString& CStringArray::GetAt(INT_PTR index) const {
  if (index < 0 || index >= GetSize()) return kEmpty;
  return m_items[static_cast<size_t>(index)];
}

CString& CStringArray::ElementAt(INT_PTR index) {
  if (index < 0 || index >= GetSize()) {
    gScratch.Empty();
    return gScratch;
  }
  return m_items[static_cast<size_t>(index)];
}

void CStringArray::SetAt(INT_PTR index, LPCWSTR text) {
  if (index >= 0 && index < GetSize()) m_items[static_cast<size_t>(index)] = text;
}

INT_PTR CStringArray::Append(const CStringArray& other) {
  const INT_PTR first = GetSize();
  m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
  return first;
}

void CStringArray::InsertAt(INT_PTR index, LPCWSTR text, INT_PTR count) {
  if (count <= 0) return;
  if (index < 0) index = 0;
  if (index > GetSize()) index = GetSize();
  m_items.insert(m_items.begin() + index, static_cast<size_t>(count), CString(text));
}

void CStringArray::RemoveAt(INT_PTR index, INT_PTR count) {
  if (index < 0 || count <= 0 || index >= GetSize()) return;
  if (count > GetSize() - index) count = GetSize() - index;
  m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
}
