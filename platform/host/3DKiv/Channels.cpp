#include <3DKiv/Channels.h>

#include <cmath>

bool CSpecNormalChannel::Normalize() {
  const UINT vectors = m_vectors.GetCount();
  if (vectors == 0) return false;
  const CFaceList* faces = GetNormalFaceList();
  UINT withNormals = 0;
  for (UINT i = 0; i < faces->GetCount(); ++i) {
    if (faces->GetFaceFlags(i) & (KIV_FACE_EXCLUDED | KIV_FACE_NO_DATA)) continue;
    const int* ids = faces->GetIndexes(i);
    for (unsigned short k = 0; k < faces->GetFaceSize(i); ++k)
      if (ids[k] < 0 || UINT(ids[k]) >= vectors) return false;
    ++withNormals;
  }
  if (withNormals == 0) return false;
  for (UINT i = 0; i < vectors; ++i) {
    C3DVector& v = m_vectors[i];
    if (v.IsFlagSet(KIV_ELEMENT_UNDEFINED)) continue;
    double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (!(length > 0.0) || !std::isfinite(length)) {
      v.SetFlag(KIV_ELEMENT_UNDEFINED);
      continue;
    }
    v.Set(float(v.x / length), float(v.y / length), float(v.z / length));
  }
  return true;
}
