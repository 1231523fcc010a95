// UV sets, normals, colours and textured materials through OBJ and glTF files: what a
// write and a read keep, that the glTF written is valid, and what other tools' files give.
#include "../support/GltfValidator.h"
#include "SampleScene.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Zero without its sign, for text that compares values.
float Z(float value) { return value == 0.0f ? 0.0f : value; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Save(const C3DScene& scene, const std::string& path) {
  C3DIo writer(CFileNameSpec(CString::FromUtf8(path), 0), KIV_IO_QUIET, nullptr);
  const bool ok = writer.Save(true, &scene, nullptr);
  EXPECT_TRUE(ok) << writer.GetLastError();
  return ok;
}

std::unique_ptr<C3DScene> Load(const std::string& path) {
  C3DIo reader(CFileNameSpec(CString::FromUtf8(path), 0), KIV_IO_QUIET, nullptr);
  std::unique_ptr<C3DScene> scene(reader.Load(nullptr));
  EXPECT_TRUE(scene) << reader.GetLastError();
  return scene;
}

template <class CHANNEL>
CHANNEL* AddChannel(C3DGeomObject& geom, const char16_t* name, UINT points) {
  auto* channel = new CHANNEL(KIV_NONE);
  if (name) channel->GetCustomData()->SetString(kTagMYCN, name);
  channel->ResizePoints(points);
  channel->GetChannelFaceList()->SetSize(*geom.GetFaceList(), -1);
  geom.AddChannel(channel);
  return channel;
}

std::vector<UINT> ChannelIDs(const C3DGeomObject& geom, DWORD kind) {
  CUIntArray ids;
  geom.GetChannels()->GetChannels(kind, ids, true);
  std::vector<UINT> out;
  for (UINT i = 0; i < ids.GetSize(); ++i) out.push_back(ids[i]);
  return out;
}

CString ChannelName(const CChannel& channel) {
  CString name;
  channel.GetCustomData()->GetString(kTagMYCN, name);
  return name;
}

// Two triangles and a quad: a textured material on the second UV set ("light"), one on
// the default set, one plain and half transparent. The quad has no data in the second
// set, its last corner an undefined normal. A second mesh without UVs uses the textured
// material. Values are exact in binary, so a round trip must give them back exactly.
std::unique_ptr<C3DScene> MakeAppearanceScene() {
  auto scene = std::make_unique<C3DScene>();
  C3DMaterial* bark = scene->CreateNewMaterial(KIV_NONE);
  bark->SetName(u"bark");
  bark->SetDiffuseColor(0, CRGBColor(0.75f, 0.75f, 0.75f, 1.0f, 255.0f));
  bark->SetAmbientColor(0, CRGBColor(0.125f, 0.0f, 0.0f, 1.0f, 255.0f));
  bark->SetSpecularColor(0, CRGBColor(0.5f, 0.5f, 0.25f, 1.0f, 255.0f));
  bark->SetSpecularFactor(0, 0.25f);
  C3DMaterial* glass = scene->CreateNewMaterial(KIV_NONE);
  glass->SetName(u"glass");
  glass->SetDiffuseColor(0, CRGBColor(0.25f, 0.5f, 1.0f, 1.0f, 255.0f));
  glass->SetTransparencyFactor(0, 0.5f);
  C3DMaterial* leaf = scene->CreateNewMaterial(KIV_NONE);
  leaf->SetName(u"leaf");
  leaf->SetDiffuseColor(0, CRGBColor(0.0f, 0.5f, 0.0f, 1.0f, 255.0f));
  leaf->AddMaterialMap(u"textures/leaf.png", KIV_NONE, KIV_MAP_DIFFUSE, 1);

  C3DSceneNode* node = AddMeshNode(*scene, nullptr, u"tree", {{0, 1, 2}, {0, 2, 3}, {1, 4, 5, 2}}, 6);
  C3DGeomObject& geom = *node->GetGeomObject(0);
  CFaceList& faces = *geom.GetFaceList();
  faces.SetFaceMaterialID(0, bark->GetMaterialID());
  faces.SetFaceMaterialID(1, leaf->GetMaterialID());
  faces.SetFaceMaterialID(2, glass->GetMaterialID());

  auto* map1 = AddChannel<CUVWChannel>(geom, u"map1", 6);
  auto* light = AddChannel<CUVWChannel>(geom, u"light", 3);
  for (UINT i = 0; i < 6; ++i) (*map1->GetUVWPointList())[i].Set(0.125f * i, -0.25f * (i % 3), 0.0f);
  for (UINT i = 0; i < 3; ++i) (*light->GetUVWPointList())[i].Set(0.5f, -0.5f * i, 0.0f);
  for (UINT f = 0; f < 3; ++f)
    std::copy_n(faces.GetIndexes(f), faces.GetFaceSize(f), map1->GetUVWFaceList()->GetIndexes(f));
  CFaceList& lightFaces = *light->GetUVWFaceList();
  for (UINT f = 0; f < 2; ++f)
    for (unsigned short k = 0; k < 3; ++k) lightFaces.GetIndexes(f)[k] = k;
  lightFaces.SetFaceSize(2, 0);
  lightFaces.SetFaceFlags(2, KIV_FACE_NO_DATA);
  bark->AddMaterialMap(u"textures/bark.png", light->GetChannelID(), KIV_MAP_DIFFUSE, 1);

  auto* colors = AddChannel<CVCChannel>(geom, u"paint", 2);
  (*colors->GetVCPointList())[0].SetColor(1.0f, 0.5f, 0.25f, 1.0f, 255.0f);
  (*colors->GetVCPointList())[1].SetColor(0.0f, 0.25f, 1.0f, 0.5f, 255.0f);
  for (UINT f = 0; f < 3; ++f)
    for (unsigned short k = 0; k < faces.GetFaceSize(f); ++k) colors->GetVCFaceList()->GetIndexes(f)[k] = (f + k) % 2;
  geom.SetGlobalVCChannel(colors->GetChannelID(), 1.0f);

  auto* normals = AddChannel<CSpecNormalChannel>(geom, nullptr, 3);
  (*normals->GetNormalVectorList())[0].Set(0.0f, 0.0f, 1.0f);
  (*normals->GetNormalVectorList())[1].Set(0.0f, 1.0f, 0.0f);
  (*normals->GetNormalVectorList())[2].SetFlag(KIV_ELEMENT_UNDEFINED);
  for (UINT f = 0; f < 3; ++f)
    for (unsigned short k = 0; k < faces.GetFaceSize(f); ++k) normals->GetNormalFaceList()->GetIndexes(f)[k] = k % 2;
  normals->GetNormalFaceList()->GetIndexes(2)[3] = 2;

  C3DSceneNode* plain = AddMeshNode(*scene, nullptr, u"stump", {{0, 1, 2}}, 3);
  plain->GetGeomObject(0)->GetFaceList()->SetFaceMaterialID(0, bark->GetMaterialID());
  return scene;
}

// One line per triangle corner of a mesh: position, the value of each listed UV set
// (by name), normal and colour, with the face's material name; sorted, since files group
// faces by material. Faces without data in a channel give "-" for it.
std::vector<std::string> Corners(const C3DScene& scene, const C3DGeomObject& geom, bool triangulate,
                                 const std::vector<std::u16string>& uvSets, bool withColor, bool withNormal) {
  auto byName = [&](const std::u16string& name) -> const CUVWChannel* {
    for (UINT id : ChannelIDs(geom, KIV_CHANNEL_UVW)) {
      const CChannel* c = geom.GetChannels()->GetChannelByID(id);
      if (ChannelName(*c).View() == name) return static_cast<const CUVWChannel*>(c);
    }
    return nullptr;
  };
  std::vector<const CChannel*> uvs;
  for (const auto& name : uvSets) uvs.push_back(byName(name));
  const CChannel* color = geom.GetChannels()->GetChannelByID(geom.GetGlobalVCChannel());
  const CChannel* normal = geom.GetChannels()->GetSpecNormalChannel();
  auto value = [](const CChannel* channel, UINT face, unsigned short k, unsigned short size) {
    if (!channel) return std::string("none");
    const CFaceList& faces = *channel->GetChannelFaceList();
    if (faces.GetFaceSize(face) != size || (faces.GetFaceFlags(face) & KIV_FACE_NO_DATA)) return std::string("-");
    const UINT id = UINT(faces.GetIndexes(face)[k]);
    char text[96];
    switch (channel->GetKind()) {
      case KIV_CHANNEL_UVW: {
        const CUVWPoint& p = (*static_cast<const CUVWChannel*>(channel)->GetUVWPointList())[id];
        std::snprintf(text, sizeof text, "uv %.4f %.4f", Z(p.u), Z(p.v));
        break;
      }
      case KIV_CHANNEL_VC: {
        float c[4];
        (*static_cast<const CVCChannel*>(channel)->GetVCPointList())[id].GetColor4f(c, 255.0f);
        std::snprintf(text, sizeof text, "rgba %.4f %.4f %.4f %.4f", Z(c[0]), Z(c[1]), Z(c[2]), Z(c[3]));
        break;
      }
      default: {
        const C3DVector& n = (*static_cast<const CSpecNormalChannel*>(channel)->GetNormalVectorList())[id];
        if (n.IsFlagSet(KIV_ELEMENT_UNDEFINED)) return std::string("n undefined");
        std::snprintf(text, sizeof text, "n %.4f %.4f %.4f", Z(n.x), Z(n.y), Z(n.z));
      }
    }
    return std::string(text);
  };
  std::vector<std::string> lines;
  const CFaceList& faces = *geom.GetFaceList();
  for (UINT f = 0; f < faces.GetCount(); ++f) {
    const unsigned short size = faces.GetFaceSize(f);
    const C3DMaterial* m = scene.GetMaterialByID(faces.GetFaceMaterialID(f));
    std::vector<unsigned short> order;
    for (unsigned short k = 2; k < size; ++k) {
      if (triangulate) order.insert(order.end(), {0, static_cast<unsigned short>(k - 1), k});
    }
    if (!triangulate)
      for (unsigned short k = 0; k < size; ++k) order.push_back(k);
    std::string line = m ? m->GetName().ToUtf8() : "(none)";
    for (size_t i = 0; i < order.size(); ++i) {
      const unsigned short k = order[i];
      const C3DPoint& p = (*geom.GetPointList())[UINT(faces.GetIndexes(f)[k])];
      char text[64];
      std::snprintf(text, sizeof text, " | p %.4f %.4f %.4f", Z(p.x), Z(p.y), Z(p.z));
      line += text;
      for (const CChannel* uv : uvs) line += " " + value(uv, f, k, size);
      if (withColor) line += " " + value(color, f, k, size);
      if (withNormal) line += " " + value(normal, f, k, size);
      if (triangulate && i % 3 == 2) {
        lines.push_back(line);
        line = m ? m->GetName().ToUtf8() : "(none)";
      }
    }
    if (!triangulate) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

void ExpectSameMaterial(const C3DMaterial& want, const C3DMaterial& got, bool colorsBesidesDiffuse) {
  EXPECT_EQ(got.GetName(), want.GetName());
  EXPECT_EQ(got.GetDiffuseColor(), want.GetDiffuseColor()) << want.GetName().ToUtf8();
  EXPECT_FLOAT_EQ(got.GetTransparencyFactor(0), want.GetTransparencyFactor(0)) << want.GetName().ToUtf8();
  EXPECT_FLOAT_EQ(got.GetSpecularFactor(0), want.GetSpecularFactor(0)) << want.GetName().ToUtf8();
  if (colorsBesidesDiffuse) {
    EXPECT_EQ(got.GetAmbientColor(), want.GetAmbientColor()) << want.GetName().ToUtf8();
    EXPECT_EQ(got.GetSpecularColor(), want.GetSpecularColor()) << want.GetName().ToUtf8();
  }
  const CMaterialMap* wantMap = want.GetMaterialMap(KIV_MAP_DIFFUSE);
  const CMaterialMap* gotMap = got.GetMaterialMap(KIV_MAP_DIFFUSE);
  ASSERT_EQ(gotMap != nullptr, wantMap != nullptr) << want.GetName().ToUtf8();
  if (wantMap) EXPECT_EQ(gotMap->GetFileName(), wantMap->GetFileName());
}

const C3DMaterial* MaterialNamed(const C3DScene& scene, const char16_t* name) {
  for (UINT i = 0; i < scene.GetMaterialNbr(); ++i)
    if (scene.GetMaterialAt(i)->GetName() == name) return scene.GetMaterialAt(i);
  return nullptr;
}

// The name of the UV channel a material's colour map names on a geometry.
std::string MapChannelName(const C3DMaterial& material, const C3DGeomObject& geom) {
  const CMaterialMap* map = material.GetMaterialMap(KIV_MAP_DIFFUSE);
  if (!map) return "(no map)";
  const DWORD id = map->GetChannelID() == KIV_NONE ? geom.GetGlobalUVWChannel() : map->GetChannelID();
  const CChannel* channel = geom.GetChannels()->GetChannelByID(id);
  return channel ? ChannelName(*channel).ToUtf8() : "(no channel)";
}

}  // namespace

TEST(AppearanceFiles, GltfKeepsUVSetsNormalsColoursAndMaterials) {
  for (const char* file : {"tree.gltf", "tree.glb"}) {
    SCOPED_TRACE(file);
    TempDir dir;
    auto scene = MakeAppearanceScene();
    ASSERT_TRUE(Save(*scene, dir.Path(file)));
    auto back = Load(dir.Path(file));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetNodeCount(), 2u);
    const C3DGeomObject& want = *scene->GetNodeAt(0)->GetGeomObject(0);
    const C3DGeomObject& got = *back->GetNodeAt(0)->GetGeomObject(0);

    // Both sets come back by name, in order, the first as the default channel.
    const std::vector<UINT> uvs = ChannelIDs(got, KIV_CHANNEL_UVW);
    ASSERT_EQ(uvs.size(), 2u);
    EXPECT_EQ(ChannelName(*got.GetChannels()->GetChannelByID(uvs[0])), u"map1");
    EXPECT_EQ(ChannelName(*got.GetChannels()->GetChannelByID(uvs[1])), u"light");
    EXPECT_EQ(got.GetGlobalUVWChannel(), uvs[0]);
    EXPECT_EQ(ChannelName(*got.GetChannels()->GetChannelByID(got.GetGlobalVCChannel())), u"paint");

    // glTF has a value at every vertex: the quad's missing "light" UVs and its undefined
    // normal are the ones that cannot come back as they were.
    const std::vector<std::string> gotCorners = Corners(*back, got, false, {u"map1"}, true, false);
    EXPECT_EQ(gotCorners, Corners(*scene, want, true, {u"map1"}, true, false));
    auto triangles = [&](const C3DScene& s, const C3DGeomObject& g) {
      std::vector<std::string> lines = Corners(s, g, &g == &want, {u"light"}, false, true);
      lines.erase(std::remove_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("glass", 0) == 0; }),
                  lines.end());
      return lines;
    };
    EXPECT_EQ(triangles(*back, got), triangles(*scene, want));
    // The quad's corner without a normal gets one of its own.
    for (const std::string& line : Corners(*back, got, false, {}, false, true))
      if (line.rfind("glass", 0) == 0) EXPECT_EQ(line.find("n undefined"), std::string::npos) << line;

    ASSERT_EQ(back->GetMaterialNbr(), 4u) << "bark without UVs on the stump is a variant";
    for (const char16_t* name : {u"bark", u"glass", u"leaf"}) {
      ASSERT_TRUE(MaterialNamed(*back, name)) << CString(name).ToUtf8();
      ExpectSameMaterial(*MaterialNamed(*scene, name), *MaterialNamed(*back, name), true);
    }
    EXPECT_EQ(MapChannelName(*MaterialNamed(*back, u"bark"), got), "light");
    EXPECT_EQ(MapChannelName(*MaterialNamed(*back, u"leaf"), got), "map1");
    const C3DGeomObject& stump = *back->GetNodeAt(1)->GetGeomObject(0);
    const C3DMaterial* stumpMaterial = back->GetMaterialByID(stump.GetFaceList()->GetFaceMaterialID(0));
    ASSERT_TRUE(stumpMaterial);
    EXPECT_EQ(stumpMaterial->GetName(), u"bark");
    EXPECT_EQ(stumpMaterial->GetMaterialMap(KIV_MAP_DIFFUSE), nullptr);
  }
}

TEST(AppearanceFiles, JsonKeepsEverything) {
  TempDir dir;
  auto scene = MakeAppearanceScene();
  ASSERT_TRUE(Save(*scene, dir.Path("tree.json")));
  auto back = Load(dir.Path("tree.json"));
  ASSERT_TRUE(back);
  std::string difference;
  EXPECT_TRUE(ScenesEqual(*scene, *back, &difference)) << difference;
}

TEST(AppearanceFiles, GltfStatesWhatMayaMeansInGltfTerms) {
  TempDir dir;
  auto scene = MakeAppearanceScene();
  ASSERT_TRUE(Save(*scene, dir.Path("tree.gltf")));
  const auto gltf = nlohmann::json::parse(ReadText(dir.Path("tree.gltf")));
  const auto& attributes = gltf["meshes"][0]["primitives"][0]["attributes"];
  for (const char* name : {"POSITION", "NORMAL", "COLOR_0", "TEXCOORD_0", "TEXCOORD_1"})
    EXPECT_TRUE(attributes.contains(name)) << name;
  EXPECT_FALSE(gltf["meshes"][1]["primitives"][0]["attributes"].contains("TEXCOORD_0"));
  std::map<std::string, nlohmann::json> materials;
  for (const auto& m : gltf["materials"]) materials.emplace(m["name"], m);
  // A map replaces the colour in Maya; glTF multiplies by the factor, so it is white.
  const auto& bark = materials["bark"]["pbrMetallicRoughness"];
  EXPECT_EQ(bark["baseColorTexture"]["texCoord"], 1);
  EXPECT_EQ(bark.value("baseColorFactor", nlohmann::json({1.0, 1.0, 1.0, 1.0})), nlohmann::json({1.0, 1.0, 1.0, 1.0}));
  EXPECT_EQ(materials["leaf"]["pbrMetallicRoughness"]["baseColorTexture"].value("texCoord", 0), 0);
  const auto& glass = materials["glass"];
  EXPECT_EQ(glass["pbrMetallicRoughness"]["baseColorFactor"], nlohmann::json({0.25, 0.5, 1.0, 0.5}));
  EXPECT_EQ(glass["alphaMode"], "BLEND");
  ASSERT_EQ(gltf["images"].size(), 2u);
  EXPECT_FALSE(std::ifstream(dir.Path("textures/leaf.png")).good()) << "textures are referenced, not written";
}

TEST(AppearanceFiles, ObjKeepsTheDefaultUVSetNormalsMaterialsAndPointColours) {
  TempDir dir;
  auto scene = MakeAppearanceScene();
  C3DGeomObject& stump = *scene->GetNodeAt(1)->GetGeomObject(0);
  auto* paint = AddChannel<CVCChannel>(stump, u"colorSet1", 3);
  for (UINT p = 0; p < 3; ++p) {
    (*paint->GetVCPointList())[p].SetColor(0.25f * p, 0.5f, 1.0f, 1.0f, 255.0f);
    paint->GetVCFaceList()->GetIndexes(0)[p] = int(p);
  }
  stump.SetGlobalVCChannel(paint->GetChannelID(), 1.0f);
  ASSERT_TRUE(Save(*scene, dir.Path("tree.obj")));
  const std::string mtl = ReadText(dir.Path("tree.mtl"));
  for (const char* line : {"newmtl bark\n", "Kd 0.75 0.75 0.75\n", "Ka 0.125 0 0\n", "Ks 0.5 0.5 0.25\n", "Ns 25\n",
                           "d 0.5\n", "map_Kd textures/bark.png\n"})
    EXPECT_NE(mtl.find(line), std::string::npos) << line;
  auto back = Load(dir.Path("tree.obj"));
  ASSERT_TRUE(back);
  const C3DGeomObject& want = *scene->GetNodeAt(0)->GetGeomObject(0);
  const C3DGeomObject& got = *back->GetNodeAt(0)->GetGeomObject(0);
  // OBJ has one UV set and no colours; faces keep their corners and their order. The
  // undefined normal leaves the quad without normals.
  std::vector<std::string> wantCorners = Corners(*scene, want, false, {u"map1"}, false, false);
  EXPECT_EQ(Corners(*back, got, false, {u"map1"}, false, false), wantCorners);
  const std::vector<std::string> normals = Corners(*back, got, false, {}, false, true);
  ASSERT_EQ(normals.size(), 3u);
  EXPECT_EQ(std::count_if(normals.begin(), normals.end(), [](const std::string& l) { return l.find(" - ") != std::string::npos || l.back() == '-'; }), 1);
  for (const char16_t* name : {u"bark", u"glass", u"leaf"}) {
    ASSERT_TRUE(MaterialNamed(*back, name)) << CString(name).ToUtf8();
    ExpectSameMaterial(*MaterialNamed(*scene, name), *MaterialNamed(*back, name), true);
    EXPECT_EQ(MapChannelName(*MaterialNamed(*back, name), got),
              MaterialNamed(*scene, name)->GetMaterialMap(KIV_MAP_DIFFUSE) ? "map1" : "(no map)");
  }
  // Colours are OBJ's only when they are per point: the tree's differ between the corners
  // of a point, the stump's do not.
  EXPECT_EQ(ChannelIDs(got, KIV_CHANNEL_VC).size(), 0u);
  const C3DGeomObject& gotStump = *back->GetNodeAt(1)->GetGeomObject(0);
  EXPECT_EQ(Corners(*back, gotStump, false, {}, true, false), Corners(*scene, stump, false, {}, true, false));
  EXPECT_EQ(ChannelName(*gotStump.GetChannels()->GetChannelByID(gotStump.GetGlobalVCChannel())), u"colorSet1");

  // The default set is the one written: with "light" as default, the quad that has no
  // UVs there is written without vt and reads back without data.
  C3DGeomObject& tree = *scene->GetNodeAt(0)->GetGeomObject(0);
  tree.SetGlobalUVWChannel(ChannelIDs(tree, KIV_CHANNEL_UVW)[1]);
  ASSERT_TRUE(Save(*scene, dir.Path("light.obj")));
  auto light = Load(dir.Path("light.obj"));
  ASSERT_TRUE(light);
  const std::vector<std::string> corners = Corners(*light, *light->GetNodeAt(0)->GetGeomObject(0), false, {u"map1"}, false, false);
  EXPECT_EQ(corners, Corners(*scene, tree, false, {u"light"}, false, false));
  EXPECT_EQ(std::count_if(corners.begin(), corners.end(), [](const std::string& l) { return l.back() == '-'; }), 1);
}

TEST(AppearanceFiles, WrittenGltfPassesTheValidator) {
  if (!skvtest::GltfValidatorMissing().empty()) GTEST_SKIP() << skvtest::GltfValidatorMissing();
  TempDir dir;
  auto scene = MakeAppearanceScene();
  // Also what the validator is strict about: values outside 0..1, NaN points and a
  // texture on a mesh with no UVs at all.
  C3DMaterial* odd = scene->CreateNewMaterial(KIV_NONE);
  odd->SetName(u"odd");
  odd->SetDiffuseColor(0, CRGBColor(1.5f, -0.5f, 0.5f, 1.0f, 255.0f));
  odd->SetTransparencyFactor(0, -1.0f);
  odd->SetSpecularFactor(0, 7.0f);
  odd->AddMaterialMap(u"C:\\maps\\odd name #1.png", KIV_NONE, KIV_MAP_DIFFUSE, 1);
  C3DSceneNode* bad = AddMeshNode(*scene, nullptr, u"bad", {{0, 1, 2}, {0, 2, 3}}, 4);
  C3DGeomObject& geom = *bad->GetGeomObject(0);
  (*geom.GetPointList())[1].y = std::nanf("");
  geom.GetFaceList()->SetFaceMaterialID(0, odd->GetMaterialID());
  auto* colors = AddChannel<CVCChannel>(geom, u"hdr", 1);
  (*colors->GetVCPointList())[0].SetColor(2.0f, 0.5f, -1.0f, 1.0f, 255.0f);
  colors->GetVCFaceList()->SetFaceSize(1, 0);
  colors->GetVCFaceList()->SetFaceFlags(1, KIV_FACE_NO_DATA);
  auto* normals = AddChannel<CSpecNormalChannel>(geom, nullptr, 1);
  (*normals->GetNormalVectorList())[0].Set(0.0f, 0.0f, 3.0f);  // not unit length
  normals->GetNormalFaceList()->SetFaceSize(1, 0);
  normals->GetNormalFaceList()->SetFaceFlags(1, KIV_FACE_NO_DATA);
  for (const char* file : {"tree.gltf", "tree.glb"}) {
    ASSERT_TRUE(Save(*scene, dir.Path(file)));
    const skvtest::GltfValidation result = skvtest::ValidateGltf(dir.Path(file));
    EXPECT_EQ(result.exitCode, 0) << file << ":\n" << result.output;
    std::printf("[ validator ] %s: %s", file, result.output.c_str());
  }
}

TEST(AppearanceFiles, TextureFileNamesBecomeValidUrisAndComeBack) {
  const struct {
    const char16_t* file;
    const char* uri;
    const char16_t* back;
  } cases[] = {
      {u"textures/wood.png", "textures/wood.png", u"textures/wood.png"},
      {u"source images/old oak.png", "source%20images/old%20oak.png", u"source images/old oak.png"},
      {u"C:\\maps\\wood.png", "file:///C:/maps/wood.png", u"C:/maps/wood.png"},
      {u"\\\\server\\share\\t.png", "file://server/share/t.png", u"//server/share/t.png"},
      {u"/abs/100%.png", "/abs/100%25.png", u"/abs/100%.png"},
      {u"\u00e9t\u00e9.png", "%C3%A9t%C3%A9.png", u"\u00e9t\u00e9.png"},
      {u"a:b.png", "a%3Ab.png", u"a:b.png"},
      {u"x#y?.png", "x%23y%3F.png", u"x#y?.png"},
  };
  TempDir dir;
  C3DScene scene;
  for (const auto& c : cases) {
    C3DMaterial* m = scene.CreateNewMaterial(KIV_NONE);
    m->SetName(CString(c.uri));
    m->AddMaterialMap(c.file, KIV_NONE, KIV_MAP_DIFFUSE, 1);
  }
  ASSERT_TRUE(Save(scene, dir.Path("maps.gltf")));
  const auto gltf = nlohmann::json::parse(ReadText(dir.Path("maps.gltf")));
  auto back = Load(dir.Path("maps.gltf"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetMaterialNbr(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& material = gltf["materials"][i];
    const int texture = material["pbrMetallicRoughness"]["baseColorTexture"]["index"];
    const int image = gltf["textures"][size_t(texture)]["source"];
    EXPECT_EQ(gltf["images"][size_t(image)]["uri"], cases[i].uri);
    const CMaterialMap* map = back->GetMaterialAt(UINT(i))->GetMaterialMap(KIV_MAP_DIFFUSE);
    ASSERT_TRUE(map) << cases[i].uri;
    EXPECT_EQ(map->GetFileName(), cases[i].back) << cases[i].uri;
  }
  if (skvtest::GltfValidatorMissing().empty()) {
    const skvtest::GltfValidation result = skvtest::ValidateGltf(dir.Path("maps.gltf"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
}

TEST(AppearanceFiles, OtherToolsFilesGiveMayaNamesAndChannels) {
  // A glTF without this system's extras: sets named as Maya names new ones, base colour
  // as the diffuse colour, the map on the channel of its texCoord.
  TempDir dir;
  auto scene = MakeAppearanceScene();
  ASSERT_TRUE(Save(*scene, dir.Path("tree.gltf")));
  auto gltf = nlohmann::json::parse(ReadText(dir.Path("tree.gltf")));
  for (auto& mesh : gltf["meshes"]) mesh.erase("extras");
  for (auto& material : gltf["materials"]) material.erase("extras");
  std::ofstream(dir.Path("plain.gltf")) << gltf.dump();
  auto back = Load(dir.Path("plain.gltf"));
  ASSERT_TRUE(back);
  const C3DGeomObject& got = *back->GetNodeAt(0)->GetGeomObject(0);
  const std::vector<UINT> uvs = ChannelIDs(got, KIV_CHANNEL_UVW);
  ASSERT_EQ(uvs.size(), 2u);
  EXPECT_EQ(ChannelName(*got.GetChannels()->GetChannelByID(uvs[0])), u"map1");
  EXPECT_EQ(ChannelName(*got.GetChannels()->GetChannelByID(uvs[1])), u"map2");
  EXPECT_EQ(ChannelName(*got.GetChannels()->GetChannelByID(got.GetGlobalVCChannel())), u"colorSet1");
  EXPECT_EQ(MapChannelName(*MaterialNamed(*back, u"bark"), got), "map2");
  EXPECT_EQ(MaterialNamed(*back, u"glass")->GetDiffuseColor(), CRGBColor(0.25f, 0.5f, 1.0f, 1.0f, 255.0f));

  // OBJ and MTL as other tools write them: Tr for transparency, options before a map
  // name that holds spaces.
  std::ofstream(dir.Path("crate.obj")) << "mtllib crate.mtl\nv 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 1 1 0 0 0 1\nvt 0 0\nvt 1 0\nvt 1 1\n"
                                          "vn 0 0 1\nusemtl crate\nf 1/1/1 2/2/1 3/3/1\n";
  std::ofstream(dir.Path("crate.mtl")) << "newmtl crate\nKd 0.5 0.25 1\nNs 20\nTr 0.25\nmap_Kd -s 1 1 1 my maps/crate wood.png\n";
  auto crate = Load(dir.Path("crate.obj"));
  ASSERT_TRUE(crate);
  ASSERT_EQ(crate->GetMaterialNbr(), 1u);
  const C3DMaterial& m = *crate->GetMaterialAt(0);
  EXPECT_FLOAT_EQ(m.GetTransparencyFactor(0), 0.25f);
  EXPECT_FLOAT_EQ(m.GetSpecularFactor(0), 0.2f);
  ASSERT_TRUE(m.GetMaterialMap(KIV_MAP_DIFFUSE));
  EXPECT_EQ(m.GetMaterialMap(KIV_MAP_DIFFUSE)->GetFileName(), u"my maps/crate wood.png");
  const C3DGeomObject& geom = *crate->GetNodeAt(0)->GetGeomObject(0);
  EXPECT_EQ(MapChannelName(m, geom), "map1");
  const auto* uv = static_cast<const CUVWChannel*>(geom.GetChannels()->GetChannelByID(ChannelIDs(geom, KIV_CHANNEL_UVW)[0]));
  EXPECT_FLOAT_EQ((*uv->GetUVWPointList())[2].v, -1.0f) << "OBJ's v is Maya's; the host's is negated";
  const std::vector<std::string> colors = Corners(*crate, geom, false, {}, true, false);
  ASSERT_EQ(colors.size(), 1u);
  EXPECT_NE(colors[0].find("p 1.0000 1.0000 0.0000 rgba 0.0000 0.0000 1.0000 1.0000"), std::string::npos) << colors[0];
}

TEST(AppearanceFiles, BadGltfAppearanceDataIsReportedOrLeftOut) {
  TempDir dir;
  auto scene = MakeAppearanceScene();
  ASSERT_TRUE(Save(*scene, dir.Path("tree.gltf")));
  const auto good = nlohmann::json::parse(ReadText(dir.Path("tree.gltf")));
  auto primitive = [](nlohmann::json& gltf) -> nlohmann::json& { return gltf["meshes"][0]["primitives"][0]; };

  // A UV set whose accessor does not match the positions: the file is refused, named.
  auto mismatch = good;
  primitive(mismatch)["attributes"]["TEXCOORD_1"] = primitive(mismatch)["indices"];
  std::ofstream(dir.Path("mismatch.gltf")) << mismatch.dump();
  C3DIo io(CFileNameSpec(CString::FromUtf8(dir.Path("mismatch.gltf")), 0), KIV_IO_QUIET, nullptr);
  EXPECT_EQ(io.Load(nullptr), nullptr);
  EXPECT_NE(io.GetLastError().find("mismatch.gltf: bad glTF: TEXCOORD_1 does not match POSITION"), std::string::npos)
      << io.GetLastError();

  // A texCoord no mesh can have, and set names of the wrong type: the map stays, on no
  // particular set; the sets get the default names.
  auto odd = good;
  for (auto& material : odd["materials"])
    if (material["name"] == "bark") material["pbrMetallicRoughness"]["baseColorTexture"]["texCoord"] = 5000;
  odd["meshes"][0]["extras"]["uvSets"] = {7, nullptr};
  std::ofstream(dir.Path("odd.gltf")) << odd.dump();
  auto back = Load(dir.Path("odd.gltf"));
  ASSERT_TRUE(back);
  const CMaterialMap* map = MaterialNamed(*back, u"bark")->GetMaterialMap(KIV_MAP_DIFFUSE);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->GetChannelID(), KIV_NONE);
  const C3DGeomObject& geom = *back->GetNodeAt(0)->GetGeomObject(0);
  EXPECT_EQ(ChannelName(*geom.GetChannels()->GetChannelByID(ChannelIDs(geom, KIV_CHANNEL_UVW)[1])), u"map2");
}
