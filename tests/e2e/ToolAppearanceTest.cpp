// skarvel-maya with appearance data: a textured Maya scene read to .glb is a valid glTF,
// and a textured glTF or OBJ asset written to Maya gives its file texture and UV set.
#include "../support/GltfValidator.h"
#include "ToolTest.h"

#include <3DKiv.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Textured corpus scenes (file textures on their shaders).
const char* const kTexturedScenes[] = {"balloon_with_materials.ma", "coinage.ma", "ground_plane_01.ma"};

std::unique_ptr<C3DScene> LoadScene(const std::string& path, std::string* error) {
  C3DIo io(CFileNameSpec(CString::FromUtf8(path), 0), KIV_IO_QUIET, nullptr);
  std::unique_ptr<C3DScene> scene(io.Load(nullptr));
  if (!scene) *error = io.GetLastError();
  return scene;
}

// A quad with the default UV set and a material with a colour map whose name holds a
// space (a URI escape in glTF).
std::unique_ptr<C3DScene> MakeCrate() {
  auto scene = std::make_unique<C3DScene>();
  C3DMaterial* crate = scene->CreateNewMaterial(KIV_NONE);
  crate->SetName(u"crate");
  crate->SetDiffuseColor(0, CRGBColor(0.5f, 0.25f, 0.125f, 1.0f, 255.0f));
  auto* geom = new C3DGeomObject;
  geom->GetPointList()->Resize(4);
  const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (UINT i = 0; i < 4; ++i) (*geom->GetPointList())[i].Set(xy[i][0], xy[i][1], 0.0f);
  geom->GetFaceList()->SetSize(1, nullptr, 4);
  for (int k = 0; k < 4; ++k) geom->GetFaceList()->GetIndexes(0)[k] = k;
  geom->GetFaceList()->SetFaceMaterialID(0, crate->GetMaterialID());
  auto* uv = new CUVWChannel(KIV_NONE);
  uv->GetCustomData()->SetString(KivTag("MYCN"), u"map1");
  uv->GetUVWPointList()->Resize(4);
  for (UINT i = 0; i < 4; ++i) (*uv->GetUVWPointList())[i].Set(xy[i][0], -xy[i][1], 0.0f);
  uv->GetUVWFaceList()->SetSize(*geom->GetFaceList());
  for (int k = 0; k < 4; ++k) uv->GetUVWFaceList()->GetIndexes(0)[k] = k;
  const DWORD channel = geom->AddChannel(uv);
  crate->AddMaterialMap(u"textures/crate wood.png", channel, KIV_MAP_DIFFUSE, 1);
  auto* node = new C3DSceneNode;
  node->SetName(u"crate");
  node->SetObject(geom, true);
  scene->AddNode(nullptr, node);
  return scene;
}

}  // namespace

class ToolCorpusGlb : public ToolTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ToolCorpusGlb, ReadToGlbPassesTheGltfValidator) {
  const std::string scene = std::string(SKV_CORPUS_DIR) + "/" + GetParam();
  if (access(scene.c_str(), R_OK) != 0) GTEST_SKIP() << GetParam() << " is not in the corpus";
  if (!skvtest::GltfValidatorMissing().empty()) GTEST_SKIP() << skvtest::GltfValidatorMissing();
  const std::string glb = env.Path("files/scene.glb");
  const ToolRun read = Run({"read", scene, glb});
  ASSERT_EQ(read.code, 0) << read.output;
  const skvtest::GltfValidation result = skvtest::ValidateGltf(glb);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::string error;
  auto back = LoadScene(glb, &error);
  ASSERT_NE(back, nullptr) << error;
  UINT maps = 0;
  for (UINT i = 0; i < back->GetMaterialNbr(); ++i) maps += back->GetMaterialAt(i)->GetMaterialMap(KIV_MAP_DIFFUSE) != nullptr;
  std::printf("[ corpus glb ] %s: %u materials, %u with a colour map; validator %s", GetParam(),
              back->GetMaterialNbr(), maps, result.output.c_str());
}

INSTANTIATE_TEST_SUITE_P(Textured, ToolCorpusGlb, ::testing::ValuesIn(kTexturedScenes), [](const auto& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST_F(ToolTest, TexturedGltfAndObjAssetsBecomeMayaFileTexturesOnTheirUVSet) {
  auto crate = MakeCrate();
  for (const char* input : {"crate.gltf", "crate.glb", "crate.obj"}) {
    SCOPED_TRACE(input);
    C3DIo writer(CFileNameSpec(CString::FromUtf8(env.Path(std::string("files/") + input)), 0), KIV_IO_QUIET, nullptr);
    ASSERT_TRUE(writer.Save(true, crate.get(), nullptr)) << writer.GetLastError();
    const ToolRun write = Run({"write", env.Path(std::string("files/") + input), env.Path("files/crate.ma")});
    ASSERT_EQ(write.code, 0) << write.output;
    const std::string ma = env.ReadFile("files/crate.ma");
    EXPECT_NE(ma.find("createNode file "), std::string::npos);
    EXPECT_NE(ma.find("setAttr \".ftn\" -type \"string\" \"textures/crate wood.png\";"), std::string::npos);
    EXPECT_NE(ma.find("setAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";"), std::string::npos);
    EXPECT_NE(ma.find("\".uvst[0].uvsp[0:3]\" -type \"float2\""), std::string::npos);

    // And back: the map on the channel of map1, the quad's corners at their UVs.
    const ToolRun read = Run({"read", env.Path("files/crate.ma"), env.Path("files/back.json")});
    ASSERT_EQ(read.code, 0) << read.output;
    std::string error;
    auto back = LoadScene(env.Path("files/back.json"), &error);
    ASSERT_NE(back, nullptr) << error;
    const C3DMaterial* material = back->GetMaterialAt(0);
    ASSERT_NE(material, nullptr);
    const CMaterialMap* map = material->GetMaterialMap(KIV_MAP_DIFFUSE);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetFileName(), u"textures/crate wood.png");
    C3DGeomObject* geom = nullptr;
    for (UINT i = 0; i < back->GetNodeCount() && !geom; ++i) geom = back->GetNodeAt(i)->GetGeomObject(0);
    ASSERT_NE(geom, nullptr);
    // A map on no particular set (a texture linked to no uvChooser) uses the default one.
    const DWORD id = map->GetChannelID() == KIV_NONE ? geom->GetGlobalUVWChannel() : map->GetChannelID();
    const CChannel* channel = geom->GetChannels()->GetChannelByID(id);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->GetKind(), KIV_CHANNEL_UVW);
    CString name;
    channel->GetCustomData()->GetString(KivTag("MYCN"), name);
    EXPECT_EQ(name, u"map1");
    const auto& uvs = *static_cast<const CUVWChannel*>(channel)->GetUVWPointList();
    const CFaceList& faces = *geom->GetFaceList();
    const CFaceList& uvFaces = *channel->GetChannelFaceList();
    for (UINT f = 0; f < faces.GetCount(); ++f)
      for (unsigned short k = 0; k < faces.GetFaceSize(f); ++k) {
        const C3DPoint& p = (*geom->GetPointList())[UINT(faces.GetIndexes(f)[k])];
        const CUVWPoint& t = uvs[UINT(uvFaces.GetIndexes(f)[k])];
        EXPECT_NEAR(t.u, p.x, 1e-6);
        EXPECT_NEAR(t.v, -p.y, 1e-6);
      }
  }
}
