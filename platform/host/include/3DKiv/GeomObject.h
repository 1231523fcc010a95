// Polygon geometry: points, faces, channels and the material usage table.
#pragma once

#include <3DKiv/DependentChannels.h>
#include <3DKiv/ElementList.h>
#include <3DKiv/FaceList.h>
#include <3DKiv/Objects.h>

#include <memory>

// The system's hash map (core/HashMap.h); the usage table is one of them.
template <class KEY, class ARG_KEY, class VALUE>
class CHashMap;
// Material id -> number of faces using it; KIV_NONE counts faces without material.
typedef CHashMap<unsigned int, unsigned int, unsigned int> CMaterialUsageTable;

class C3DGeomObject : public C3DBaseObject {
 public:
  C3DGeomObject();
  ~C3DGeomObject() override;

  DWORD GetKindOf() const override { return KIV_OBJECT_POLYGONAL; }

  CPointList* GetPointList() { return &m_points; }
  const CPointList* GetPointList() const { return &m_points; }
  CFaceList* GetFaceList() { return &m_faces; }
  const CFaceList* GetFaceList() const { return &m_faces; }
  CDependentChannels* GetChannels() { return &m_channels; }
  const CDependentChannels* GetChannels() const { return &m_channels; }

  // Takes ownership (see CDependentChannels::AddChannel). The first UVW channel added
  // becomes the global UVW channel when none is set.
  DWORD AddChannel(CChannel* channel);

  // The default UV channel and the displayed vertex-colour channel (KIV_NONE: none).
  DWORD GetGlobalUVWChannel() const { return m_globalUVW; }
  void SetGlobalUVWChannel(DWORD id) { m_globalUVW = id; }
  DWORD GetGlobalVCChannel() const { return m_globalVC; }
  float GetGlobalVCFactor() const { return m_globalVCFactor; }
  void SetGlobalVCChannel(DWORD id, float factor = 1.0f) { m_globalVC = id; m_globalVCFactor = factor; }

  // The material usage table. With update true it is recounted from the faces first;
  // with false it is as last counted. The table stays owned by the geometry.
  virtual CMaterialUsageTable& GetMaterialUsage(bool update = true);

  void FreeExtra();

 private:
  CPointList m_points;
  CFaceList m_faces;
  CDependentChannels m_channels;
  DWORD m_globalUVW = KIV_NONE;
  DWORD m_globalVC = KIV_NONE;
  float m_globalVCFactor = 1.0f;
  std::unique_ptr<CMaterialUsageTable> m_usage;
};
