// Shader creation: each host material used by a mesh becomes, once per write, a Phong
// shader with its shading group and, when it has a diffuse map, a file texture.
#include "bindings/HostApi.h"
#include "bindings/MayaVersionCalls.h"
#include "core/MayaConverter.h"
#include "writer/MelLiteral.h"

namespace {

constexpr unsigned int kNoMaterial = 0xFFFFFFFF;

MColor HostColor(const CRGBColor& color) {
  float rgba[4];
  color.GetColor4f(rgba, 255.0f);
  return MColor(rgba[0], rgba[1], rgba[2], 1.0f);
}

}  // namespace

MStatus CMayaConverter::CreateMaterialShaders(C3DGeomObject* geometry) {
  if ((m_nFlags & CF_MATERIALS) == 0) return MS::kSuccess;
  if (m_pScene == nullptr || geometry == nullptr) return MS::kFailure;

  CMaterialUsageTable& usage = geometry->GetMaterialUsage(true);
  unsigned int position = usage.GetStartPosition();
  while (position != skv_hash::kEndPosition) {
    unsigned int id = 0;
    unsigned int faces = 0;
    usage.GetNextAssoc(position, id, faces);
    if (m_materialMap.HasKey(id)) continue;
    // No material: nothing recorded, so a later mesh tries again.
    C3DMaterial* material = m_pScene->GetMaterialByID(id);
    if (material == nullptr) continue;

    const MString name(material->GetName().GetString());
    MObject shader = CreatePhongShader(name);

    MFnPhongShader phong(shader);
    phong.setColor(HostColor(material->GetDiffuseColor(0, false)));
    phong.setAmbientColor(HostColor(material->GetAmbientColor(0, false)));
    phong.setSpecularColor(HostColor(material->GetSpecularColor(0, false)));
    phong.setCosPower(material->GetSpecularFactor(0) * 100.0f);
    const float transparency = material->GetTransparencyFactor(0);
    phong.setTransparency(MColor(MColor::kRGB, transparency, transparency, transparency, 1.0f));

    // The set keeps the name it got from the shader's first name.
    SetNodeName(phong, MakeMayaNodeName(material->GetName(), CString(u"Mat")));

    MObject texture = CreateFileTexture(material->GetMaterialMap(1));
    if (!texture.isNull()) {
      ConnectPlugsByName(texture, "outColor", shader, "color");
      unsigned int channel = material->GetMaterialMap(1)->GetChannelID();
      if (channel == kNoMaterial) channel = geometry->GetGlobalUVWChannel();
      m_textureMap.SetAt(channel, texture);
    }

    MObject shadingGroup = FindShadingGroup(shader);
    m_materialMap.SetAt(id, shadingGroup);
  }
  return MS::kSuccess;
}

MObject CMayaConverter::CreatePhongShader(const MString& name) {
  MString result;
  MGlobal::executeCommand("shadingNode -asShader phong -name " + MelStringLiteral(name) + ";", result,
                          false, false);
  MObject shader = FindNodeByName(result);
  if (shader == MObject::kNullObj) MGlobal::displayError("Name clash when trying to create new shader.");

  // The returned name stands bare in the command: only a plain node name may.
  if (!IsPlainNodeName(result)) return shader;
  const MString command = MString("string $sg = `sets -renderable true -noSurfaceShader true -empty -name ") +
                          result + "SG`; defaultNavigation -connectToExisting -source " + result +
                          " -destination $sg;";
  MGlobal::executeCommand(command, result, false, false);
  return shader;
}

MObject CMayaConverter::FindNodeByName(const MString& name) {
  MSelectionList list;
  AddToSelection(list, name);
  MObject object;
  list.getDependNode(0, object);
  return object;
}

MObject CMayaConverter::FindShadingGroup(MObject shader) {
  MStatus status;
  MItDependencyGraph it(shader, MFn::kShadingEngine, MItDependencyGraph::kDownstream,
                        MItDependencyGraph::kBreadthFirst, MItDependencyGraph::kNodeLevel, &status);
  if (status != MS::kSuccess) return MObject::kNullObj;
  return it.thisNode();
}
