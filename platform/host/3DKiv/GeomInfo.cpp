#include <3DKiv/GeomInfo.h>

#include <algorithm>

CGeomInfo::CGeomInfo(const C3DGeomObject* geometry) {
  if (!geometry) return;
  const CPointList& points = *geometry->GetPointList();
  const CFaceList& faces = *geometry->GetFaceList();
  m_points = points.GetCount();
  m_faces = faces.GetCount();
  m_channels = geometry->GetChannels()->GetChannelCount();
  for (UINT i = 0; i < m_points; ++i) {
    const C3DPoint& p = points[i];
    if (p.IsFlagSet(KIV_ELEMENT_UNDEFINED)) continue;
    const float v[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      m_min[a] = m_hasBounds ? std::min(m_min[a], v[a]) : v[a];
      m_max[a] = m_hasBounds ? std::max(m_max[a], v[a]) : v[a];
    }
    m_hasBounds = true;
  }
  for (UINT i = 0; i < m_faces; ++i) {
    if (faces.GetFaceFlags(i) & (KIV_FACE_EXCLUDED | KIV_FACE_NO_DATA)) continue;
    const unsigned short size = faces.GetFaceSize(i);
    ++m_usedFaces;
    m_corners += size;
    if (size >= 3) m_triangles += size - 2;
    const int* ids = faces.GetIndexes(i);
    for (unsigned short k = 0; k < size; ++k)
      if (ids[k] < 0 || UINT(ids[k]) >= m_points) m_indexesValid = false;
  }
}

BOOL CGeomInfo::GetBounds(float min[3], float max[3]) const {
  if (!m_hasBounds) return FALSE;
  std::copy(m_min, m_min + 3, min);
  std::copy(m_max, m_max + 3, max);
  return TRUE;
}
