#include <3DKiv/FaceList.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {
constexpr int kMaxFaceSize = std::numeric_limits<uint16_t>::max();
constexpr size_t kMaxIndexes = std::numeric_limits<uint32_t>::max();
}  // namespace

BOOL CFaceList::Layout(UINT count, const int* sizes, int defaultSize, const CFaceList* layout, DWORD flags) {
  RemoveAll();
  size_t total = 0;
  for (UINT i = 0; i < count; ++i) {
    int size = layout ? layout->m_faces[i].size : sizes ? sizes[i] : defaultSize;
    if (size < 0 || size > kMaxFaceSize) return FALSE;
    total += size_t(size);
    if (total > kMaxIndexes) return FALSE;
  }
  try {
    m_faces.resize(count);
    m_indexes.assign(total, 0);
  } catch (const std::exception&) {
    RemoveAll();
    return FALSE;
  }
  uint32_t offset = 0;
  for (UINT i = 0; i < count; ++i) {
    uint16_t size = uint16_t(layout ? layout->m_faces[i].size : sizes ? sizes[i] : defaultSize);
    m_faces[i] = FaceRecord{offset, size, size, flags, KIV_NONE};
    offset += size;
  }
  return TRUE;
}

BOOL CFaceList::SetSize(UINT count, const int* sizes, int defaultSize, int growBy) {
  return Layout(count, sizes, defaultSize, nullptr, 0);
}

BOOL CFaceList::SetSize(const CFaceList& layout, int growBy) {
  if (&layout == this) {
    for (auto& face : m_faces) face.flags = 0;
    std::fill(m_indexes.begin(), m_indexes.end(), 0);
    return TRUE;
  }
  return Layout(layout.GetCount(), nullptr, 0, &layout, 0);
}

BOOL CFaceList::SetSizeAndFlags(const CFaceList& layout, DWORD flags) {
  if (&layout == this) {
    for (auto& face : m_faces) face.flags = flags;
    std::fill(m_indexes.begin(), m_indexes.end(), 0);
    return TRUE;
  }
  return Layout(layout.GetCount(), nullptr, 0, &layout, flags);
}

size_t CFaceList::GetCornerCount() const {
  size_t total = 0;
  for (const auto& face : m_faces) total += face.size;
  return total;
}

BOOL CFaceList::GetFace(UINT i, CFace& face) {
  if (i >= m_faces.size()) {
    face.m_list = nullptr;
    face.m_index = 0;
    return FALSE;
  }
  face.m_list = this;
  face.m_index = i;
  return TRUE;
}

int* CFaceList::GetIndexes(UINT i) {
  if (i >= m_faces.size()) return nullptr;
  return m_indexes.data() + m_faces[i].offset;
}

const int* CFaceList::GetIndexes(UINT i) const {
  if (i >= m_faces.size()) return nullptr;
  return m_indexes.data() + m_faces[i].offset;
}

BOOL CFaceList::SetFaceSize(UINT i, unsigned short count) {
  if (i >= m_faces.size()) return FALSE;
  FaceRecord& face = m_faces[i];
  if (count <= face.room) {
    // Corners beyond the old size read as 0, as in a new face.
    for (uint16_t k = face.size; k < count; ++k) m_indexes[face.offset + k] = 0;
    face.size = count;
    return TRUE;
  }
  // Not enough room in place: move the face to the end of the index array. The hole it
  // leaves is reclaimed by FreeExtra; growth stays amortised linear.
  if (m_indexes.size() + count > kMaxIndexes) return FALSE;
  try {
    size_t offset = m_indexes.size();
    m_indexes.resize(offset + count, 0);
    std::copy_n(m_indexes.begin() + face.offset, face.size, m_indexes.begin() + offset);
    face.offset = uint32_t(offset);
  } catch (const std::exception&) {
    return FALSE;
  }
  face.size = count;
  face.room = count;
  return TRUE;
}

UINT CFaceList::AddFace(const int* indexes, unsigned short count, DWORD flags, DWORD material) {
  if (m_indexes.size() + count > kMaxIndexes || m_faces.size() >= KIV_NONE) return KIV_NONE;
  try {
    size_t offset = m_indexes.size();
    if (indexes)
      m_indexes.insert(m_indexes.end(), indexes, indexes + count);
    else
      m_indexes.resize(offset + count, 0);
    m_faces.push_back(FaceRecord{uint32_t(offset), count, count, flags, material});
  } catch (const std::exception&) {
    return KIV_NONE;
  }
  return UINT(m_faces.size() - 1);
}

void CFaceList::RemoveAll() {
  m_faces.clear();
  m_indexes.clear();
}

void CFaceList::FreeExtra() {
  size_t total = GetCornerCount();
  if (total != m_indexes.size()) {
    std::vector<int> packed;
    try {
      packed.reserve(total);
    } catch (const std::exception&) {
      return;
    }
    for (auto& face : m_faces) {
      uint32_t offset = uint32_t(packed.size());
      packed.insert(packed.end(), m_indexes.begin() + face.offset, m_indexes.begin() + face.offset + face.size);
      face.offset = offset;
      face.room = face.size;
    }
    m_indexes.swap(packed);
  } else {
    for (auto& face : m_faces) face.room = face.size;
  }
  m_faces.shrink_to_fit();
  m_indexes.shrink_to_fit();
}

bool CFaceList::operator==(const CFaceList& other) const {
  if (m_faces.size() != other.m_faces.size()) return false;
  for (size_t i = 0; i < m_faces.size(); ++i) {
    const FaceRecord& a = m_faces[i];
    const FaceRecord& b = other.m_faces[i];
    if (a.size != b.size || a.flags != b.flags || a.material != b.material) return false;
    if (!std::equal(m_indexes.begin() + a.offset, m_indexes.begin() + a.offset + a.size,
                    other.m_indexes.begin() + b.offset))
      return false;
  }
  return true;
}
