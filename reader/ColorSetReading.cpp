// Colour set reading: one host vertex-colour channel per Maya colour set. Coloured
// face-vertices get their own points; uncoloured corners of partly coloured faces share one
// white default point, which is dropped again when no face refers to it.
#include <cmath>
#include <limits>
#include <vector>

#include "bindings/HostApi.h"
#include "bindings/MayaReadApi.h"
#include "bindings/MayaStrings.h"
#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "reader/MeshReadHelpers.h"

namespace {

constexpr int kMaxFaceCorners = std::numeric_limits<unsigned short>::max();

bool HasNoColour(const MColor& c) { return c.r == -1.0f || c.g == -1.0f || c.b == -1.0f || c.a == -1.0f; }

bool IsFinite(const MColor& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

void SetPointColour(CVCPoint& point, const MColor& c, MFnMesh::MColorRepresentation representation) {
  switch (representation) {
    case MFnMesh::kRGB: point.SetColor(c.r, c.g, c.b, 1.0f, 255.0f); break;
    case MFnMesh::kAlpha: point.SetColor(1.0f, 1.0f, 1.0f, c.a, 255.0f); break;
    default: point.SetColor(c.r, c.g, c.b, c.a, 255.0f); break;
  }
}

}  // namespace

MStatus CMayaConverter::ReadColorSets(const MObject& mesh, C3DGeomObject* geometry) {
  if (!(m_nFlags & CF_COLOR_SETS)) return MS::kSuccess;
  MStatus status;
  MFnMesh fn(mesh, &status);
  if (status != MS::kSuccess) return status;
  if (geometry == nullptr) return MS::kFailure;

  MStringArray names;
  if (fn.getColorSetNames(names) != MS::kSuccess) {
    MGlobal::displayError("MFnMesh::getColorSetNames");
    return MS::kFailure;
  }
  const bool mirrored = ReadsMirrored(*this);
  CFaceList* geometryFaces = geometry->GetFaceList();
  const int polygons = fn.numPolygons();

  for (unsigned int s = 0; s < names.length(); ++s) {
    const MString& name = names[s];
    if (fn.numColors(name) == 0) continue;
    MColorArray colours;
    if (fn.getFaceVertexColors(colours, &name, nullptr) != MS::kSuccess) continue;
    if (!IsPlainSetName(name)) {
      MGlobal::displayError(MString("MFnMesh::getColorSetNames: ") + MeshLabel(fn) + ": colour set \"" +
                            PrintableName(name) + "\" has a name that is not a plain Maya name; left out");
      continue;
    }
    const MFnMesh::MColorRepresentation representation = fn.getColorRepresentation(name);

    CVCChannel* channel = new CVCChannel(0xFFFFFFFF);
    const unsigned int n = colours.length();
    std::vector<int> remap(n, -1);
    CVCPointList* points = channel->GetVCPointList();
    points->Resize(n, 0, -1);
    unsigned int p = 0;
    bool missing = false;
    int unusable = 0;
    for (unsigned int k = 0; k < n; ++k) {
      const MColor& c = colours[k];
      // A colour that is not a number is shown as no colour at that corner.
      if (!IsFinite(c)) ++unusable;
      if (HasNoColour(c) || !IsFinite(c)) {
        missing = true;
        continue;
      }
      remap[k] = static_cast<int>(p);
      SetPointColour((*points)[p], c, representation);
      ++p;
    }
    int defaultPoint = -1;
    bool droppable = false;
    auto makeDefaultPoint = [&]() {
      defaultPoint = static_cast<int>(p);
      if (points->GetCount() <= p) points->Resize(p + 1, 0, -1);
      (*points)[p].SetColor(1.0f, 1.0f, 1.0f, 1.0f, 255.0f);
      (*points)[p].SetFlag(KIV_ELEMENT_UNDEFINED);
      ++p;
      droppable = true;
    };
    if (missing) makeDefaultPoint();

    channel->GetCustomData()->SetString(MYCN, ToCString(name));
    CFaceList* faces = channel->GetVCFaceList();
    faces->SetSize(*geometryFaces, -1);
    const int count = polygons < static_cast<int>(faces->GetCount()) ? polygons : static_cast<int>(faces->GetCount());
    int outside = 0;
    CVCFace face;
    for (int i = 0; i < count; ++i) {
      faces->GetFace(static_cast<UINT>(i), face);
      const int corners = fn.polygonVertexCount(i);
      if (corners <= 0 || corners > kMaxFaceCorners || corners != geometryFaces->GetFaceSize(static_cast<UINT>(i))) {
        face.SetSize(0);
        face.SetFlag(KIV_FACE_NO_DATA);
        continue;
      }
      face.SetSize(static_cast<unsigned short>(corners));
      bool someColoured = false, someUncoloured = false;
      for (int k = 0; k < corners; ++k) {
        int index = -1;
        fn.getFaceVertexColorIndex(i, k, index, &name);
        // An index outside the colour array reads as no colour, never past the table.
        int r = -1;
        if (index >= 0 && static_cast<unsigned int>(index) < n) r = remap[static_cast<size_t>(index)];
        else ++outside;
        if (r != -1) {
          face.GetData()[k] = r;
          someColoured = true;
        } else {
          if (defaultPoint < 0) makeDefaultPoint();
          face.GetData()[k] = defaultPoint;
          someUncoloured = true;
        }
      }
      if (!someColoured) {
        face.SetSize(0);
        face.SetFlag(KIV_FACE_NO_DATA);
        continue;
      }
      if (someUncoloured) droppable = false;
      if (mirrored) ReverseCorners(face.GetData(), static_cast<unsigned int>(corners));
    }
    if (unusable > 0 || outside > 0)
      MGlobal::displayError(MString("MFnMesh::getFaceVertexColors: ") + MeshLabel(fn) + ": colour set \"" + name +
                            "\": " + unusable + " colour(s) that are not finite and " + outside +
                            " corner(s) indexing past the " + n + " face-vertex colours read as uncoloured");

    const unsigned int finalCount = (defaultPoint >= 0 && droppable) ? p - 1 : p;
    points->Resize(finalCount, 0, -1);
    points->FreeExtra();
    faces->FreeExtra();
    geometry->AddChannel(channel);
    geometry->SetGlobalVCChannel(channel->GetChannelID(), 1.0f);
  }
  return MS::kSuccess;
}
