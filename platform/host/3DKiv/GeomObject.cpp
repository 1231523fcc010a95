#include <3DKiv/GeomObject.h>

#include <core/HashMap.h>

C3DGeomObject::C3DGeomObject() = default;
C3DGeomObject::~C3DGeomObject() = default;

DWORD C3DGeomObject::AddChannel(CChannel* channel) {
  DWORD id = m_channels.AddChannel(channel);
  if (id != KIV_NONE && channel->GetKind() == KIV_CHANNEL_UVW && m_globalUVW == KIV_NONE) m_globalUVW = id;
  return id;
}

CMaterialUsageTable& C3DGeomObject::GetMaterialUsage(bool update) {
  if (!m_usage) {
    m_usage = std::make_unique<CMaterialUsageTable>();
    update = true;
  }
  if (update) {
    m_usage->RemoveAll();
    const UINT count = m_faces.GetCount();
    // Runs of equal ids are common (faces grouped by material): count them in one go.
    UINT i = 0;
    while (i < count) {
      DWORD id = m_faces.GetFaceMaterialID(i);
      UINT run = 1;
      while (i + run < count && m_faces.GetFaceMaterialID(i + run) == id) ++run;
      unsigned int faces = 0;
      m_usage->Lookup(id, faces);
      m_usage->SetAt(id, faces + run);
      i += run;
    }
  }
  return *m_usage;
}

void C3DGeomObject::FreeExtra() {
  m_points.FreeExtra();
  m_faces.FreeExtra();
  for (UINT i = 0; i < m_channels.GetChannelCount(); ++i) m_channels.GetChannelAt(i)->GetChannelFaceList()->FreeExtra();
}
