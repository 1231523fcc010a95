// Material reading: one host material per shading set of the mesh instance, with the
// colours and factors of its Lambert-family shader and the first file texture upstream of
// the shader's colour; the set's faces get the material's id.
#include "bindings/HostApi.h"
#include "bindings/MayaReadApi.h"
#include "bindings/MayaStrings.h"
#include "bindings/MayaVersionCalls.h"
#include "core/MayaConverter.h"

namespace {

CRGBColor HostColour(const MColor& c) { return CRGBColor(c.r, c.g, c.b, c.a, 255.0f); }

}  // namespace

MStatus CMayaConverter::ReadMaterials(const MObject& mesh, C3DGeomObject* geometry) {
  if (!(m_nFlags & CF_MATERIALS)) return MS::kSuccess;
  MStatus status;
  MDagPath path;
  if (m_currentPath.isValid()) {
    path = m_currentPath;
  } else {
    status = MDagPath::getAPathTo(mesh, path);
    if (status != MS::kSuccess) return status;
  }
  MFnMesh fn(mesh, &status);
  if (status != MS::kSuccess) return status;
  if (geometry == nullptr || m_pScene == nullptr) return MS::kFailure;

  path.extendToShape();
  const unsigned int instance = path.isInstanced() ? path.instanceNumber() : 0;
  MObjectArray sets, components;
  if (GetConnectedSetsAndMembers(fn, instance, sets, components, false) != MS::kSuccess) {
    MGlobal::displayError("MFnMesh::getConnectedSetsAndMembers");
    return MS::kFailure;
  }

  CHashTable<CString> seen;
  CFaceList* geometryFaces = geometry->GetFaceList();
  for (unsigned int i = 0; i < sets.length(); ++i) {
    MFnSet set(sets[i], &status);
    if (status != MS::kSuccess) {
      MGlobal::displayError("MFnSet::MFnSet");
      continue;
    }
    MItMeshPolygon polygons(path, components[i], &status);
    if (status != MS::kSuccess || polygons.count() == 0) {
      MGlobal::displayError("MItMeshPolygon::MItMeshPolygon");
      continue;
    }
    const CString setName = ToCString(set.name());
    if (seen.HasKey(setName)) continue;
    seen.Add(setName);

    MObject shader = FindSurfaceShader(mesh, sets[i]);
    if (shader == MObject::kNullObj) continue;
    MFnLambertShader lambert(shader, &status);
    if (status != MS::kSuccess) continue;  // not of the Lambert family

    MColor diffuse = lambert.color();
    // A black colour is taken for an unset one and shown as the host's light grey.
    if (diffuse.r == 0.0f && diffuse.g == 0.0f && diffuse.b == 0.0f)
      diffuse = MColor(192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f);
    const MColor ambient = lambert.ambientColor();
    const MColor transparency = lambert.transparency();

    MColor specular(0.0f, 0.0f, 0.0f, 1.0f);
    MFnReflectShader reflect(shader, &status);
    if (status == MS::kSuccess) specular = reflect.specularColor();

    float power = 0.0f;
    MFnPhongShader phong(shader, &status);
    if (status == MS::kSuccess) power = phong.cosPower();
    MFnBlinnShader blinn(shader, &status);
    if (status == MS::kSuccess) power = 100.0f - 98.0f * blinn.eccentricity();

    C3DMaterial* material = m_pScene->CreateNewMaterial(0xFFFFFFFF);
    if (material == nullptr) continue;
    material->SetName(setName);
    const DWORD id = material->GetMaterialID();
    material->SetAmbientColor(0, HostColour(ambient));
    material->SetDiffuseColor(0, HostColour(diffuse));
    material->SetSpecularColor(0, HostColour(specular));
    material->SetSpecularFactor(0, power / 100.0f);
    material->SetTransparencyFactor(0, (transparency.r + transparency.g + transparency.b) / 3.0f);

    MFnDependencyNode shaderNode(shader);
    MPlug colourPlug = shaderNode.findPlug("color", &status);
    if (status == MS::kFailure) {
      MGlobal::displayError("MFnDependencyNode::findPlug(color)");
    } else if (!colourPlug.isNull() && colourPlug.isConnected()) {
      MItDependencyGraph textures(colourPlug, MFn::kFileTexture, MItDependencyGraph::kUpstream,
                                  MItDependencyGraph::kBreadthFirst, MItDependencyGraph::kNodeLevel, &status);
      if (status == MS::kFailure) {
        MGlobal::displayError("MItDependencyGraph::MItDependencyGraph");
        continue;
      }
      textures.disablePruningOnFilter();
      if (!textures.isDone()) {
        const MObject file = textures.thisNode();
        MString fileName;
        MFnDependencyNode(file).findPlug("fileTextureName").getValue(fileName, MDGContext::fsNormal);
        DWORD channelId = 0xFFFFFFFF;
        unsigned int position = m_uvSetNameMap.GetStartPosition();
        while (position != skv_hash::kEndPosition && channelId == 0xFFFFFFFF) {
          CString uvSetName;
          CUVWChannel* channel = nullptr;
          m_uvSetNameMap.GetNextAssoc(position, uvSetName, channel);
          MObjectArray associated;
          fn.getAssociatedUVSetTextures(ToMString(uvSetName), associated);
          for (unsigned int t = 0; t < associated.length(); ++t)
            if (associated[t] == file && channel != nullptr) {
              channelId = channel->GetChannelID();
              break;
            }
        }
        material->AddMaterialMap(ToCString(fileName), channelId, 1, 1);
      }
    }

    polygons.reset();
    C3DFace face;
    while (!polygons.isDone()) {
      if (geometryFaces->GetFace(polygons.index(), face)) face.SetMaterialID(id);
      polygons.next();
    }
  }
  return MS::kSuccess;
}

MObject CMayaConverter::FindSurfaceShader(const MObject& mesh, const MObject& set) {
  MFnDependencyNode node(set);
  MPlug surfaceShader = node.findPlug("surfaceShader");
  if (surfaceShader.isNull()) return MObject::kNullObj;
  MPlugArray sources;
  MStatus status;
  surfaceShader.connectedTo(sources, true, false, &status);
  if (status == MS::kFailure) {
    MGlobal::displayError("MPlug::connectedTo");
    return MObject::kNullObj;
  }
  if (sources.length() != 1) {
    MFnMesh fn(mesh);
    MGlobal::displayError(MString("Error getting shader for: ") + fn.partialPathName());
    return MObject::kNullObj;
  }
  return sources[0].node();
}
