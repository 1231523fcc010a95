// Finishing an imported scene: index checks and compaction.
#include <3DKiv/Scene.h>

namespace {

void ExcludeFacesOutOfRange(CFaceList& faces, UINT pointCount, DWORD flag) {
  for (UINT i = 0; i < faces.GetCount(); ++i) {
    const int* ids = faces.GetIndexes(i);
    for (unsigned short k = 0; k < faces.GetFaceSize(i); ++k) {
      if (ids[k] < 0 || UINT(ids[k]) >= pointCount) {
        faces.SetFaceFlags(i, faces.GetFaceFlags(i) | flag);
        break;
      }
    }
  }
}

}  // namespace

BOOL C3DScene::CheckoutImport(CSceneImportOptions* options) {
  const DWORD word = options ? options->GetImportOptions() : 0;
  for (C3DSceneNode* node : m_nodes) {
    C3DGeomObject* geom = node->GetGeomObject(0);
    if (!geom) continue;
    if (word & KIV_IMPORT_CHECK_INDEXES) {
      ExcludeFacesOutOfRange(*geom->GetFaceList(), geom->GetPointList()->GetCount(), KIV_FACE_EXCLUDED);
      CDependentChannels* channels = geom->GetChannels();
      for (UINT c = 0; c < channels->GetChannelCount(); ++c) {
        CChannel* channel = channels->GetChannelAt(c);
        ExcludeFacesOutOfRange(*channel->GetChannelFaceList(), channel->GetPointCount(), KIV_FACE_NO_DATA);
      }
    }
    if (word & KIV_IMPORT_COMPACT) {
      geom->FreeExtra();
      geom->GetMaterialUsage(true);
    }
  }
  return TRUE;
}
