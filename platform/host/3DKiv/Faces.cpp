#include <3DKiv/FaceList.h>

int* CFace::GetData() { return m_list ? m_list->GetIndexes(m_index) : nullptr; }
const int* CFace::GetData() const {
  return m_list ? static_cast<const CFaceList*>(m_list)->GetIndexes(m_index) : nullptr;
}
unsigned short CFace::GetSize() const { return m_list ? m_list->GetFaceSize(m_index) : 0; }
BOOL CFace::SetSize(unsigned short count) { return m_list ? m_list->SetFaceSize(m_index, count) : FALSE; }

int CFace::GetAt(unsigned short corner) const {
  if (corner >= GetSize()) return -1;
  return GetData()[corner];
}

void CFace::SetAt(unsigned short corner, int index) {
  if (corner < GetSize()) GetData()[corner] = index;
}

DWORD CFace::GetFlags() const { return m_list ? m_list->GetFaceFlags(m_index) : 0; }
void CFace::SetFlags(DWORD flags) {
  if (m_list) m_list->SetFaceFlags(m_index, flags);
}
void CFace::SetFlag(DWORD flag, bool on) {
  if (m_list) m_list->SetFaceFlags(m_index, on ? (GetFlags() | flag) : (GetFlags() & ~flag));
}
DWORD CFace::GetMaterialID() const { return m_list ? m_list->GetFaceMaterialID(m_index) : KIV_NONE; }
void CFace::SetMaterialID(DWORD id) {
  if (m_list) m_list->SetFaceMaterialID(m_index, id);
}
