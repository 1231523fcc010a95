// UV set writing: one Maya UV set per host UV channel, linked to the file textures that
// earlier meshes of this write recorded for the channel.
#include "bindings/HostApi.h"
#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "writer/ChannelChecks.h"

namespace {

// The name a channel's set is requested under. A channel without a stored name takes
// Maya's default name, so that the first one fills the default set and later ones get
// names Maya makes unique.
MString RequestedSetName(const CChannel& channel) {
  CString name;
  channel.GetCustomData()->GetString(MYCN, name, u"");
  if (name.IsEmpty()) return MString("map1");
  return MString(name.GetString());
}

}  // namespace

MStatus CMayaConverter::WriteUVSets(C3DGeomObject* geometry, const MObject& mesh) {
  if ((m_nFlags & CF_UV_SETS) == 0) return MS::kSuccess;
  if (geometry == nullptr) return MS::kSuccess;
  CUIntArray entries;
  const CDependentChannels* channels = geometry->GetChannels();
  if (channels->GetChannels(KIV_CHANNEL_UVW, entries, true) == 0) return MS::kSuccess;

  MStatus status;
  MFnMesh fn(mesh, &status);
  if (status != MS::kSuccess) return status;

  const CFaceList& geometryFaces = *geometry->GetFaceList();
  bool defaultSetTaken = false;
  MStringArray written;
  for (INT_PTR e = 0; e < entries.GetSize(); ++e) {
    auto* channel = static_cast<CUVWChannel*>(channels->GetChannelByIndex(entries[e], 0, true));
    if (channel == nullptr) continue;
    const CUVWPointList& points = *channel->GetUVWPointList();
    const CFaceList& faces = *channel->GetUVWFaceList();
    MString setName = RequestedSetName(*channel);
    if (!ChannelFacesMatch(faces, geometryFaces, points.GetCount())) {
      ReportChannelLeftOut(mesh, "UV set \"" + setName + "\"");
      continue;
    }

    // A name an earlier channel of this mesh already wrote gets a set of its own, which
    // Maya names uniquely, instead of overwriting that one.
    bool repeated = false;
    for (unsigned int i = 0; i < written.length() && !repeated; ++i) repeated = written[i] == setName;
    const MString current = fn.currentUVSetName();
    if (repeated) {
      if (mesh.apiType() == MFn::kMesh) fn.createUVSet(setName);
      else setName = fn.createUVSetDataMeshWithName(setName);
    } else if (current != setName) {
      MStringArray names;
      fn.getUVSetNames(names);
      bool exists = false;
      for (unsigned int i = 0; i < names.length() && !exists; ++i) exists = names[i] == setName;
      if (!exists) {
        // The first channel takes over the default set a new mesh comes with, so the
        // mesh does not keep an empty one beside it.
        if (!defaultSetTaken && fn.numUVs(current) == 0 &&
            fn.renameUVSet(current, setName) == MS::kSuccess) {
          // renamed: the set now carries the channel's name
        } else if (mesh.apiType() == MFn::kMesh) {
          fn.createUVSet(setName);
        } else {
          fn.createUVSetDataMeshWithName(setName);
        }
      }
    }
    defaultSetTaken = true;
    written.append(setName);

    fn.clearUVs(&setName);
    const UINT pointCount = points.GetCount();
    MFloatArray u(pointCount), v(pointCount);
    for (UINT j = 0; j < pointCount; ++j) {
      u[j] = points[j].u;
      v[j] = -points[j].v;
    }
    fn.setUVs(u, v, &setName);

    const UINT faceCount = faces.GetCount();
    MIntArray counts(faceCount);
    size_t total = 0;
    for (UINT k = 0; k < faceCount; ++k) {
      const int size = IsFaceLeftOut(faces.GetFaceFlags(k)) ? 0 : faces.GetFaceSize(k);
      counts[k] = size;
      total += static_cast<size_t>(size);
    }
    MIntArray ids(static_cast<unsigned int>(total));
    unsigned int next = 0;
    for (UINT k = 0; k < faceCount; ++k) {
      const int* indexes = faces.GetIndexes(k);
      for (int i = 0; i < counts[k]; ++i) ids[next++] = indexes[i];
    }
    fn.assignUVs(counts, ids, &setName);

    MObject texture;
    if (m_textureMap.Lookup(channel->GetChannelID(), texture) && !texture.isNull()) {
      const int index = FindUVSetIndex(mesh, setName);
      if (index != -1) LinkTextureToUVSet(texture, mesh, static_cast<unsigned int>(index));
    }
  }
  return MS::kSuccess;
}

int CMayaConverter::FindUVSetIndex(MObject mesh, const MString& name) {
  MFnMesh fn(mesh);
  MPlug sets = fn.findPlug("uvSet");
  for (unsigned int i = 0; i < sets.numElements(); ++i) {
    MPlug element = sets.elementByPhysicalIndex(i);
    MString setName;
    element.child(0).getValue(setName, MDGContext::fsNormal);
    if (setName == name) return static_cast<int>(i);
  }
  return -1;
}
