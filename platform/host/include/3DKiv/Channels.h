// Channels of a geometry: per-corner data in a list of their own (UV coordinates, vertex
// colours, specified normals). Each has a point list and a face list laid out like the
// geometry's faces, an id given by the geometry when added, and custom data.
#pragma once

#include <3DKiv/ElementList.h>
#include <3DKiv/FaceList.h>
#include <KivTools/CustomData.h>
#include <KivTools/InstanciatedObject.h>

class CChannel : public CInstanciatedObject {
 public:
  DWORD GetKind() const { return m_kind; }
  // KIV_NONE until the channel is added to a geometry (unless chosen at construction).
  DWORD GetChannelID() const { return m_id; }
  void SetChannelID(DWORD id) { m_id = id; }
  CCustomData* GetCustomData() { return &m_customData; }
  const CCustomData* GetCustomData() const { return &m_customData; }

  CFaceList* GetChannelFaceList() { return &m_faces; }
  const CFaceList* GetChannelFaceList() const { return &m_faces; }
  virtual UINT GetPointCount() const = 0;
  // Sets the point count; new points are zero.
  virtual void ResizePoints(UINT count) = 0;

 protected:
  CChannel(DWORD kind, DWORD id) : m_kind(kind), m_id(id) {}

 private:
  DWORD m_kind;
  DWORD m_id;
  CCustomData m_customData;
  CFaceList m_faces;
};

class CUVWChannel : public CChannel {
 public:
  explicit CUVWChannel(DWORD id = KIV_NONE) : CChannel(KIV_CHANNEL_UVW, id) {}
  CUVWPointList* GetUVWPointList() { return &m_points; }
  const CUVWPointList* GetUVWPointList() const { return &m_points; }
  CFaceList* GetUVWFaceList() { return GetChannelFaceList(); }
  const CFaceList* GetUVWFaceList() const { return GetChannelFaceList(); }
  UINT GetPointCount() const override { return m_points.GetCount(); }
  void ResizePoints(UINT count) override { m_points.Resize(count); }

 private:
  CUVWPointList m_points;
};

class CVCChannel : public CChannel {
 public:
  explicit CVCChannel(DWORD id = KIV_NONE) : CChannel(KIV_CHANNEL_VC, id) {}
  CVCPointList* GetVCPointList() { return &m_points; }
  const CVCPointList* GetVCPointList() const { return &m_points; }
  CFaceList* GetVCFaceList() { return GetChannelFaceList(); }
  const CFaceList* GetVCFaceList() const { return GetChannelFaceList(); }
  UINT GetPointCount() const override { return m_points.GetCount(); }
  void ResizePoints(UINT count) override { m_points.Resize(count); }

 private:
  CVCPointList m_points;
};

class CSpecNormalChannel : public CChannel {
 public:
  explicit CSpecNormalChannel(DWORD id = KIV_NONE) : CChannel(KIV_CHANNEL_NORMAL, id) {}
  CVectorList* GetNormalVectorList() { return &m_vectors; }
  const CVectorList* GetNormalVectorList() const { return &m_vectors; }
  CFaceList* GetNormalFaceList() { return GetChannelFaceList(); }
  const CFaceList* GetNormalFaceList() const { return GetChannelFaceList(); }
  UINT GetPointCount() const override { return m_vectors.GetCount(); }
  void ResizePoints(UINT count) override { m_vectors.Resize(count); }

  // Scales every defined vector to unit length; vectors of zero or non-finite length get
  // KIV_ELEMENT_UNDEFINED. FALSE rejects the channel: no vectors, no face with normals,
  // or a face with normals that refers to a vector outside the list.
  bool Normalize();

 private:
  CVectorList m_vectors;
};
