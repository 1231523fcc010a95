#include "AppearanceScenes.h"

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "core/CustomDataTags.h"
#include "core/MayaRequests.h"
#include "support/SkvTestSupport.h"

namespace skvtest {

namespace {

void FillFaces(CFaceList* list, const std::vector<std::vector<int>>& faces) {
  std::vector<int> sizes;
  for (const auto& f : faces) sizes.push_back(static_cast<int>(f.size()));
  list->SetSize(static_cast<UINT>(faces.size()), sizes.data(), 4, -1);
  for (UINT i = 0; i < faces.size(); ++i) {
    int* indexes = list->GetIndexes(i);
    for (size_t k = 0; k < faces[i].size(); ++k) indexes[k] = faces[i][k];
    // An empty face stands for a face without data.
    if (faces[i].empty()) list->SetFaceFlags(i, KIV_FACE_NO_DATA);
  }
}

std::string PlugText(const MPlug& plug) {
  MFnDependencyNode fn(plug.node());
  return Utf8(fn.name()) + "." + Utf8(plug.partialName(false, true, false, false, true, false));
}

}  // namespace

C3DGeomObject* GeometryOf(C3DSceneNode* node) { return node->GetGeomObject(0); }

DWORD AddUVChannel(C3DGeomObject* geometry, const char* name, const std::vector<float>& uv,
                   const std::vector<std::vector<int>>& faces, DWORD id) {
  auto* channel = new CUVWChannel(id);
  channel->GetUVWPointList()->Resize(static_cast<UINT>(uv.size() / 2));
  for (UINT i = 0; i < uv.size() / 2; ++i) (*channel->GetUVWPointList())[i].Set(uv[2 * i], uv[2 * i + 1]);
  FillFaces(channel->GetUVWFaceList(), faces);
  if (name != nullptr) channel->GetCustomData()->SetString(MYCN, Wide(name));
  return geometry->AddChannel(channel);
}

DWORD AddColorChannel(C3DGeomObject* geometry, const char* name, const std::vector<std::array<int, 4>>& colors,
                      const std::vector<std::vector<int>>& faces) {
  auto* channel = new CVCChannel();
  CVCPointList* points = channel->GetVCPointList();
  points->Resize(static_cast<UINT>(colors.size()));
  for (UINT i = 0; i < colors.size(); ++i) {
    if (colors[i][0] < 0) {
      (*points)[i].SetFlag(KIV_ELEMENT_UNDEFINED);
      continue;
    }
    // The host colour takes unit components with the scale 255.
    (*points)[i].SetColor(colors[i][0] / 255.0f, colors[i][1] / 255.0f, colors[i][2] / 255.0f,
                          colors[i][3] / 255.0f, 255.0f);
  }
  FillFaces(channel->GetVCFaceList(), faces);
  if (name != nullptr) channel->GetCustomData()->SetString(MYCN, Wide(name));
  return geometry->AddChannel(channel);
}

void AddNormalChannel(C3DGeomObject* geometry, const std::vector<float>& xyz,
                      const std::vector<std::vector<int>>& faces) {
  auto* channel = new CSpecNormalChannel();
  channel->GetNormalVectorList()->Resize(static_cast<UINT>(xyz.size() / 3));
  for (UINT i = 0; i < xyz.size() / 3; ++i)
    (*channel->GetNormalVectorList())[i].Set(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
  FillFaces(channel->GetNormalFaceList(), faces);
  geometry->AddChannel(channel);
}

C3DMaterial* AddMaterial(C3DScene* scene, DWORD id, const char* name, const char* mapFile, DWORD channel) {
  C3DMaterial* material = scene->CreateNewMaterial(id);
  EXPECT_NE(material, nullptr);
  material->SetName(Wide(name));
  if (mapFile != nullptr) material->AddMaterialMap(Wide(mapFile), channel, 1, 1);
  return material;
}

void SetFaceMaterials(C3DGeomObject* geometry, const std::vector<DWORD>& ids) {
  for (UINT i = 0; i < ids.size(); ++i) geometry->GetFaceList()->SetFaceMaterialID(i, ids[i]);
}

void WriteAndOpen(C3DScene* scene, const std::filesystem::path& file) {
  ASSERT_EQ(WriteMayaFile(Wide(file.c_str()), scene), MS::kSuccess);
  MFileIO::newFile(true);
  ASSERT_EQ(MFileIO::open(MString(file.c_str()), nullptr, true), MS::kSuccess) << file;
}

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

MObject NodeByName(const char* name) {
  MSelectionList list;
  MObject object;
  if (list.add(name) != MS::kSuccess) return MObject::kNullObj;
  list.getDependNode(0, object);
  return object;
}

MPlug PlugByName(const std::string& nodeDotAttr) {
  MSelectionList list;
  MPlug plug;
  if (list.add(MString(nodeDotAttr.c_str())) == MS::kSuccess) list.getPlug(0, plug);
  return plug;
}

std::vector<std::string> SourcesOf(const std::string& nodeDotAttr) {
  std::vector<std::string> out;
  MPlugArray plugs;
  PlugByName(nodeDotAttr).connectedTo(plugs, true, false);
  for (unsigned int i = 0; i < plugs.length(); ++i) out.push_back(PlugText(plugs[i]));
  return out;
}

std::vector<std::string> DestinationsOf(const std::string& nodeDotAttr) {
  std::vector<std::string> out;
  MPlugArray plugs;
  PlugByName(nodeDotAttr).connectedTo(plugs, false, true);
  for (unsigned int i = 0; i < plugs.length(); ++i) out.push_back(PlugText(plugs[i]));
  return out;
}

std::vector<std::string> NodesOfType(const std::string& text, const std::string& type) {
  std::vector<std::string> out;
  const std::string head = "createNode " + type + " -n \"";
  for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    const size_t start = at + head.size();
    out.push_back(text.substr(start, text.find('"', start) - start));
  }
  return out;
}

std::string StringValue(const std::string& nodeDotAttr) {
  MString value;
  PlugByName(nodeDotAttr).getValue(value);
  return Utf8(value);
}

}  // namespace skvtest
