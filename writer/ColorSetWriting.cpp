// Colour set writing: one Maya colour set per host vertex-colour channel, then the
// display command that shows vertex colours on the mesh.
#include <vector>

#include "bindings/HostApi.h"
#include "bindings/MayaVersionCalls.h"
#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "writer/ChannelChecks.h"

namespace {

MString RequestedSetName(const CChannel& channel) {
  CString name;
  channel.GetCustomData()->GetString(MYCN, name, u"");
  if (name.IsEmpty()) return MString("colorSet1");
  return MString(name.GetString());
}

bool IsPlainDagPath(const MString& path) {
  const std::string s = path.asChar();
  if (s.empty()) return false;
  for (const char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == ':' || c == '|';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

MStatus CMayaConverter::WriteColorSets(C3DGeomObject* geometry, const MObject& mesh) {
  if ((m_nFlags & CF_COLOR_SETS) == 0) return MS::kSuccess;
  if (geometry == nullptr) return MS::kSuccess;
  const CFaceList& geometryFaces = *geometry->GetFaceList();
  CUIntArray entries;
  const CDependentChannels* channels = geometry->GetChannels();
  if (channels->GetChannels(KIV_CHANNEL_VC, entries, true) == 0) return MS::kSuccess;

  MStatus status;
  MFnMesh fn(mesh, &status);
  if (status != MS::kSuccess) return status;

  // A new mesh has no current colour set; the first set written becomes current so that
  // the display command below shows it.
  const bool hadCurrent = fn.numColorSets() > 0 && fn.currentColorSetName().length() > 0;
  MString firstWritten;
  MStringArray written;
  for (INT_PTR e = 0; e < entries.GetSize(); ++e) {
    auto* channel = static_cast<CVCChannel*>(channels->GetChannelByIndex(entries[e], 0, true));
    if (channel == nullptr) continue;
    const CVCPointList& points = *channel->GetVCPointList();
    const CFaceList& faces = *channel->GetVCFaceList();
    MString setName = RequestedSetName(*channel);
    if (!ChannelFacesMatch(faces, geometryFaces, points.GetCount())) {
      ReportChannelLeftOut(mesh, "colour set \"" + setName + "\"");
      continue;
    }

    bool repeated = false;
    for (unsigned int i = 0; i < written.length() && !repeated; ++i) repeated = written[i] == setName;
    const MString current = fn.currentColorSetName();
    if (repeated) {
      if (mesh.apiType() == MFn::kMesh) fn.createColorSet(setName);
      else CreateColorSetDataMesh(fn, setName, MFnMesh::kRGBA);
    } else if (current != setName) {
      MStringArray names;
      fn.getColorSetNames(names);
      bool exists = false;
      for (unsigned int i = 0; i < names.length() && !exists; ++i) exists = names[i] == setName;
      if (exists) {
        fn.setCurrentColorSetName(setName);
      } else if (mesh.apiType() == MFn::kMesh) {
        fn.createColorSet(setName);
      } else {
        CreateColorSetDataMesh(fn, setName, MFnMesh::kRGBA);
      }
    }

    const MFnMesh::MColorRepresentation representation = fn.getColorRepresentation(setName);
    fn.clearColors(&setName);

    // Undefined points are dropped from the colour list; the corners that use them get no
    // colour, and the others the packed index of their point.
    const UINT pointCount = points.GetCount();
    std::vector<int> packed(pointCount, -1);
    MColorArray colors;
    for (UINT j = 0; j < pointCount; ++j) {
      if (points[j].IsFlagSet(KIV_ELEMENT_UNDEFINED)) continue;
      packed[j] = static_cast<int>(colors.length());
      colors.append(MColor(MColor::kRGB, points[j].GetRed() / 255.0f, points[j].GetGreen() / 255.0f,
                           points[j].GetBlue() / 255.0f, points[j].GetAlpha() / 255.0f));
    }
    fn.setColors(colors, &setName, representation);

    // Every polygon, left-out host faces included, has its corners in the id list: the
    // mesh keeps a polygon per host face.
    const UINT faceCount = faces.GetCount();
    MIntArray ids(static_cast<unsigned int>(geometryFaces.GetCornerCount()), -1);
    unsigned int next = 0;
    for (UINT k = 0; k < faceCount; ++k) {
      const unsigned short size = geometryFaces.GetFaceSize(k);
      if (IsFaceLeftOut(geometryFaces.GetFaceFlags(k)) || IsFaceLeftOut(faces.GetFaceFlags(k))) {
        next += size;
        continue;
      }
      const int* indexes = faces.GetIndexes(k);
      for (unsigned short i = 0; i < size; ++i) ids[next++] = packed[static_cast<size_t>(indexes[i])];
    }
    fn.assignColors(ids, &setName);
    if (firstWritten.length() == 0) firstWritten = setName;
    written.append(setName);
  }

  if (!hadCurrent && firstWritten.length() > 0) fn.setCurrentColorSetName(firstWritten);

  if (fn.hasObj(MFn::kMesh)) {
    const MString command = MGlobal::mayaVersion().asFloat() > 5.9f
                                ? "polyOptions -cm \"diffuse\" -mb \"multiply\" -cs on"
                                : "polyOptions -cm \"diffuse\" -cs on";
    const MString path = fn.fullPathName();
    if (IsPlainDagPath(path)) MGlobal::executeCommand(command + " " + path, false, false);
  }
  return MS::kSuccess;
}
