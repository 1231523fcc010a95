// Summary of a geometry: counts, bounds and whether its indices are in range.
#pragma once

#include <3DKiv/GeomObject.h>

class CGeomInfo {
 public:
  explicit CGeomInfo(const C3DGeomObject* geometry);

  UINT GetPointNbr() const { return m_points; }
  UINT GetFaceNbr() const { return m_faces; }
  // Faces not excluded, their corners, and the triangles of their fans.
  UINT GetUsedFaceNbr() const { return m_usedFaces; }
  size_t GetCornerNbr() const { return m_corners; }
  size_t GetTriangleNbr() const { return m_triangles; }
  UINT GetChannelNbr() const { return m_channels; }
  // Bounds of the points that are not undefined; FALSE when there are none.
  BOOL GetBounds(float min[3], float max[3]) const;
  // TRUE when every face that is not excluded refers to points of the list.
  BOOL IndexesValid() const { return m_indexesValid; }

 private:
  UINT m_points = 0, m_faces = 0, m_usedFaces = 0, m_channels = 0;
  size_t m_corners = 0, m_triangles = 0;
  bool m_hasBounds = false, m_indexesValid = true;
  float m_min[3] = {0, 0, 0}, m_max[3] = {0, 0, 0};
};
