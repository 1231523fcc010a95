// Materials written through the write request: Phong shaders with shading groups, whole
// mesh and object-group membership, file textures with their placement and UV-set links,
// and host names that look like MEL.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppearanceScenes.h"
#include "core/MayaConverter.h"
#include "core/MayaRequests.h"
#include "support/SkvTestSupport.h"

namespace {

using namespace skvtest;

const std::vector<float> kStrip = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 1, 0};
const std::vector<std::vector<int>> kThreeQuads = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}};
const std::vector<float> kStripUV = {0, 0, 0.25f, 0, 0.5f, 0, 0.75f, 0, 0, 1, 0.25f, 1, 0.5f, 1, 0.75f, 1};

class MaterialWrite : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    m_scene = new C3DScene();
  }
  void TearDown() override {
    MFileIO::newFile(true);
    DeleteMe(m_scene);
    ConversionTest::TearDown();
  }
  C3DGeomObject* Mesh(const char* name, const std::vector<DWORD>& materials) {
    C3DSceneNode* node = AddMesh(m_scene, nullptr, name, kStrip,
                                 {kThreeQuads.begin(), kThreeQuads.begin() + materials.size()});
    SetFaceMaterials(GeometryOf(node), materials);
    return GeometryOf(node);
  }
  std::string Write(const char* name = "scene.ma") {
    const auto file = TempDir() / name;
    WriteAndOpen(m_scene, file);
    return FileText(file);
  }
  C3DScene* m_scene = nullptr;
};

// Plug texts without their last index, in a stable order.
std::vector<std::string> Prefixes(std::vector<std::string> plugs) {
  for (std::string& p : plugs)
    if (p.back() == ']') p = p.substr(0, p.rfind('['));
  std::sort(plugs.begin(), plugs.end());
  return plugs;
}

// The index of an element plug text "node.attr[i]".
int IndexOf(const std::string& plug) {
  const size_t open = plug.rfind('[');
  return open == std::string::npos ? -1 : std::stoi(plug.substr(open + 1));
}

TEST_F(MaterialWrite, WholeMeshAndObjectGroupsShareSetsAndIndices) {
  AddMaterial(m_scene, 1, "red");
  AddMaterial(m_scene, 2, "blue");
  Mesh("solo", {1, 1});
  Mesh("split", {1, 2, 1});
  Mesh("partial", {2, KIV_NONE});
  const std::string text = Write();

  // One shader and one set per material, shared by every mesh that uses it.
  EXPECT_EQ(NodesOfType(text, "phong"), (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(NodesOfType(text, "shadingEngine"), (std::vector<std::string>{"redSG", "blueSG"}));
  EXPECT_EQ(NodesOfType(text, "materialInfo").size(), 2u);
  EXPECT_EQ(SourcesOf("redSG.ss"), (std::vector<std::string>{"red.oc"}));
  EXPECT_EQ(Prefixes(DestinationsOf("redSG.pa")), (std::vector<std::string>{"renderPartition.st"}));
  EXPECT_EQ(Prefixes(DestinationsOf("red.msg")),
            (std::vector<std::string>{"defaultShaderList1.s", "materialInfo1.m"}));
  EXPECT_EQ(SourcesOf("materialInfo1.sg"), (std::vector<std::string>{"redSG.msg"}));
  EXPECT_EQ(SourcesOf("materialInfo1.m"), (std::vector<std::string>{"red.msg"}));

  // A single material: the whole instance is a member, and no group exists.
  EXPECT_EQ(DestinationsOf("|solo|solo.iog[0]"), (std::vector<std::string>{"redSG.dsm[0]"}));
  EXPECT_EQ(PlugByName("|solo|solo.iog[0].og").numElements(), 0u);

  // Two materials: an object group each, its groupId at the same index in groupNodes as
  // the group in dagSetMembers; the red group's index is past the whole-mesh member.
  MPlug groups = PlugByName("|split|split.iog[0].og");
  ASSERT_EQ(groups.numElements(), 2u);
  std::set<std::string> sets;
  for (unsigned int i = 0; i < 2; ++i) {
    const std::string og = "|split|split.iog[0].og[" + std::to_string(i) + "]";
    const auto member = DestinationsOf(og);
    ASSERT_EQ(member.size(), 1u) << og;
    const std::string set = member[0].substr(0, member[0].find('.'));
    sets.insert(set);
    const auto groupId = SourcesOf(og + ".gid");
    ASSERT_EQ(groupId.size(), 1u);
    const std::string idNode = groupId[0].substr(0, groupId[0].find('.'));
    const auto groupNodes = DestinationsOf(idNode + ".msg");
    ASSERT_EQ(groupNodes.size(), 1u);
    EXPECT_EQ(groupNodes[0].substr(0, groupNodes[0].find('[')), set + ".gn");
    EXPECT_EQ(IndexOf(groupNodes[0]), IndexOf(member[0]));
    EXPECT_EQ(SourcesOf(og + ".gco"), (std::vector<std::string>{set + ".mwc"}));
    if (set == "redSG") EXPECT_EQ(IndexOf(member[0]), 1);
  }
  EXPECT_EQ(sets, (std::set<std::string>{"redSG", "blueSG"}));
  EXPECT_NE(text.find("setAttr \".iog[0].og[0].gcl\" -type \"componentList\""), std::string::npos);

  // Faces without material are in no set: one group, for the blue face only.
  ASSERT_EQ(PlugByName("|partial|partial.iog[0].og").numElements(), 1u);
  const auto partial = DestinationsOf("|partial|partial.iog[0].og[0]");
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0].substr(0, partial[0].find('[')), "blueSG.dsm");
  EXPECT_NE(text.find("\"f[0]\""), std::string::npos);
  // No groupParts: written meshes have no history.
  EXPECT_TRUE(NodesOfType(text, "groupParts").empty());
}

TEST_F(MaterialWrite, ShaderCarriesTheMaterialValuesAndItsNodeName) {
  C3DMaterial* material = AddMaterial(m_scene, 4, "2 red");
  // Unit components with the scale 255, as the reader makes them.
  material->SetDiffuseColor(0, CRGBColor(0.2f, 0.4f, 0.6f, 0.0f, 255.0f));
  material->SetAmbientColor(0, CRGBColor(1.0f, 0.0f, 0.0f, 0.1f, 255.0f));
  material->SetSpecularColor(0, CRGBColor(0.0f, 1.0f, 0.0f, 1.0f, 255.0f));
  material->SetSpecularFactor(0, 0.25f);
  material->SetTransparencyFactor(0, 0.4f);
  Mesh("first", {4});
  Mesh("second", {4});
  const std::string text = Write();

  // Requested under the host name, renamed by the node naming rule; the set keeps the
  // name made from the first request.
  EXPECT_EQ(NodesOfType(text, "phong"), (std::vector<std::string>{"Mat2_red"}));
  EXPECT_EQ(NodesOfType(text, "shadingEngine"), (std::vector<std::string>{"_2_redSG"}));
  MFnPhongShader phong(NodeByName("Mat2_red"));
  const MColor color = phong.color(), ambient = phong.ambientColor(), specular = phong.specularColor();
  EXPECT_NEAR(color.r, 0.2f, 1e-6);
  EXPECT_NEAR(color.g, 0.4f, 1e-6);
  EXPECT_NEAR(color.b, 0.6f, 1e-6);
  EXPECT_EQ(ambient.r, 1.0f);
  EXPECT_EQ(specular.g, 1.0f);
  EXPECT_NEAR(phong.cosPower(), 25.0f, 1e-5);
  const MColor transparency = phong.transparency();
  EXPECT_NEAR(transparency.r, 0.4f, 1e-6);
  EXPECT_NEAR(transparency.b, 0.4f, 1e-6);
  EXPECT_EQ(DestinationsOf("|second|second.iog[0]"), (std::vector<std::string>{"_2_redSG.dsm[1]"}));
}

TEST_F(MaterialWrite, TextureLinksToTheUVSetsOfLaterMeshes) {
  AddMaterial(m_scene, 1, "wood", "C:\\textures\\wood.jpg");
  C3DGeomObject* first = Mesh("first", {1});
  AddUVChannel(first, "map1", kStripUV, {{0, 1, 5, 4}});
  for (const char* name : {"second", "third"}) {
    C3DGeomObject* later = Mesh(name, {KIV_NONE});
    AddUVChannel(later, "map1", kStripUV, {{0, 1, 5, 4}});
  }
  const std::string text = Write();

  EXPECT_EQ(NodesOfType(text, "file"), (std::vector<std::string>{"map"}));
  EXPECT_EQ(StringValue("map.ftn"), "C:/textures/wood.jpg");
  EXPECT_EQ(SourcesOf("wood.c"), (std::vector<std::string>{"map.oc"}));
  EXPECT_EQ(Prefixes(DestinationsOf("map.msg")), (std::vector<std::string>{"defaultTextureList1.tx"}));
  // The first mesh wrote its UVs before the texture existed; the two later ones feed one
  // chooser, elements 0 and 1.
  ASSERT_EQ(NodesOfType(text, "place2dTexture"), (std::vector<std::string>{"place2dTexture1"}));
  ASSERT_EQ(NodesOfType(text, "uvChooser"), (std::vector<std::string>{"uvChooser1"}));
  EXPECT_EQ(SourcesOf("uvChooser1.uvs[0]"), (std::vector<std::string>{"second.uvst[0].uvsn"}));
  EXPECT_EQ(SourcesOf("uvChooser1.uvs[1]"), (std::vector<std::string>{"third.uvst[0].uvsn"}));
  EXPECT_TRUE(DestinationsOf("|first|first.uvst[0].uvsn").empty());

  // The placement wiring, in order.
  const std::vector<std::string> placement = {
      "o uv", "ofs fs", "vt1 vt1", "vt2 vt2", "vt3 vt3", "vc1 vc1", "of of", "s s", "c c", "tf tf",
      "mv mv", "mu mu", "wu wu", "wv wv", "n n", "r ro", "re re"};
  size_t at = 0;
  for (const std::string& pair : placement) {
    const std::string line = "connectAttr \"place2dTexture1." + pair.substr(0, pair.find(' ')) +
                             "\" \"map." + pair.substr(pair.find(' ') + 1) + "\";";
    const size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << line;
    at = found;
  }
  for (const char* pair : {"ouv uv", "ov1 vt1", "ov2 vt2", "ov3 vt3", "oc1 vc1"}) {
    const std::string p = pair;
    EXPECT_NE(text.find("connectAttr \"uvChooser1." + p.substr(0, p.find(' ')) + "\" \"place2dTexture1." +
                        p.substr(p.find(' ') + 1) + "\";"),
              std::string::npos)
        << pair;
  }
}

TEST_F(MaterialWrite, SingleTexturedMeshHasNoPlacement) {
  AddMaterial(m_scene, 1, "wood", "wood.jpg");
  AddUVChannel(Mesh("only", {1}), "map1", kStripUV, {{0, 1, 5, 4}});
  const std::string text = Write();
  EXPECT_EQ(NodesOfType(text, "file").size(), 1u);
  EXPECT_TRUE(NodesOfType(text, "place2dTexture").empty());
  EXPECT_TRUE(NodesOfType(text, "uvChooser").empty());
}

TEST_F(MaterialWrite, FileNamesReachTheAttributeExactly) {
  struct Case {
    const char* host;
    const char* stored;
  };
  const Case cases[] = {
      {"tex_%04d.png", "tex_%04d.png"},
      {"C:\\maps\\a\"; polyCube; \".png", "C:/maps/a\"; polyCube; \".png"},
      {"d:\\ma\xC3\xBC\\\xE6\x9C\xA8.tif", "d:/ma\xC3\xBC/\xE6\x9C\xA8.tif"},
      {"%\"`ls`$x", "%\"`ls`$x"},
      {"", ""},
  };
  DWORD id = 1;
  for (const Case& c : cases) {
    AddMaterial(m_scene, id, ("m" + std::to_string(id)).c_str(), c.host);
    Mesh(("mesh" + std::to_string(id)).c_str(), {id});
    ++id;
  }
  for (const char* extension : {".ma", ".mb"}) {
    SCOPED_TRACE(extension);
    const std::string text = Write((std::string("files") + extension).c_str());
    for (DWORD i = 1; i < id; ++i) {
      MPlug color = PlugByName("m" + std::to_string(i) + ".c");
      MPlugArray sources;
      color.connectedTo(sources, true, false);
      ASSERT_EQ(sources.length(), 1u);
      MFnDependencyNode file(sources[0].node());
      EXPECT_EQ(StringValue(Utf8(file.name()) + ".ftn"), cases[i - 1].stored) << i;
    }
    // Nothing in a name ran: no node besides the shading network.
    if (std::string(extension) == ".ma") EXPECT_TRUE(NodesOfType(text, "polyCube").empty());
  }
  // The percent name is set a second time through setAttr, with the same value.
  EXPECT_NE(FileText(TempDir() / "files.ma").find("setAttr \".ftn\" -type \"string\" \"tex_%04d.png\";"),
            std::string::npos);
}

TEST_F(MaterialWrite, MaterialNamesThatAreMelStayNames) {
  const char* names[] = {"a\"b", "back\\slash", "tick`polyCube`", "semi; polyCube;", "new\nline",
                         "$dollar", "x\" -destination $sg; polyCube; //", "SG`; polyCube; string $s = `"};
  DWORD id = 1;
  for (const char* name : names) {
    AddMaterial(m_scene, id, name);
    Mesh(("mesh" + std::to_string(id)).c_str(), {id});
    ++id;
  }
  MGlobal::clearLogs();
  const std::string text = Write();
  EXPECT_EQ(NodesOfType(text, "phong").size(), std::size(names));
  EXPECT_EQ(NodesOfType(text, "shadingEngine").size(), std::size(names));
  EXPECT_TRUE(NodesOfType(text, "polyCube").empty());
  EXPECT_EQ(MGlobal::errorLog().length(), 0u) << Utf8(MGlobal::errorLog()[0]);
  // Each shader has its set, and each mesh is in it.
  for (DWORD i = 1; i < id; ++i) {
    const auto member = DestinationsOf("|mesh" + std::to_string(i) + "|mesh" + std::to_string(i) + ".iog[0]");
    ASSERT_EQ(member.size(), 1u) << names[i - 1];
    const std::string set = member[0].substr(0, member[0].find('.'));
    EXPECT_EQ(SourcesOf(set + ".ss").size(), 1u) << names[i - 1];
  }
}

TEST_F(MaterialWrite, IdentifiersWithoutMaterialAssignNothing) {
  Mesh("orphan", {99, 99});
  Mesh("mixed", {99, KIV_NONE, 99});
  const std::string text = Write();
  EXPECT_TRUE(NodesOfType(text, "phong").empty());
  EXPECT_TRUE(NodesOfType(text, "groupId").empty());
  EXPECT_TRUE(DestinationsOf("|orphan|orphan.iog[0]").empty());
}

TEST_F(MaterialWrite, TenThousandMaterialsOnOneMesh) {
#ifdef SKV_SANITIZED
  constexpr int kMaterials = 2000;  // the same paths, in a sanitizer's time
#else
  constexpr int kMaterials = 10000;
#endif
  std::vector<float> xyz;
  std::vector<std::vector<int>> faces;
  for (int i = 0; i < kMaterials; ++i) {
    xyz.insert(xyz.end(), {float(i), 0, 0, float(i) + 1, 0, 0, float(i), 1, 0});
    faces.push_back({3 * i, 3 * i + 1, 3 * i + 2});
    AddMaterial(m_scene, static_cast<DWORD>(i + 1), ("m" + std::to_string(i)).c_str());
  }
  C3DSceneNode* node = AddMesh(m_scene, nullptr, "many", xyz, faces);
  std::vector<DWORD> ids(kMaterials);
  for (int i = 0; i < kMaterials; ++i) ids[i] = static_cast<DWORD>(i + 1);
  SetFaceMaterials(GeometryOf(node), ids);
  const std::string text = Write();
  EXPECT_EQ(NodesOfType(text, "phong").size(), static_cast<size_t>(kMaterials));
  EXPECT_EQ(PlugByName("|many|many.iog[0].og").numElements(), static_cast<unsigned int>(kMaterials));
}

// groupParts only for a mesh whose inMesh has history; a second group for the same set
// joins the first.
TEST_F(MaterialWrite, FaceGroupGoesIntoExistingHistory) {
  MObject transform = MakeTransform("cube");
  MObject mesh = MakeCube(transform, "cubeShape");
  MDGModifier modifier;
  MObject cube = modifier.createNode("polyCube");
  modifier.connect(MFnDependencyNode(cube).findPlug("output"), MFnDependencyNode(mesh).findPlug("inMesh"));
  ASSERT_EQ(modifier.doIt(), MS::kSuccess);
  MString set;
  ASSERT_EQ(MGlobal::executeCommand("sets -renderable true -noSurfaceShader true -empty -name \"testSG\"", set),
            MS::kSuccess);
  MObject shadingGroup = NodeByName(set.asChar());

  CMayaConverter converter(0x80FF);
  auto faces = [](std::vector<int> indices) {
    MFnSingleIndexedComponent fn;
    MObject component = fn.create(MFn::kMeshPolygonComponent);
    MIntArray array(indices.data(), static_cast<unsigned int>(indices.size()));
    fn.addElements(array);
    return component;
  };
  EXPECT_EQ(converter.AssignFaceGroup(shadingGroup, mesh, 0, faces({0, 1})), MS::kSuccess);
  const auto parts = SourcesOf("cubeShape.i");
  ASSERT_EQ(parts.size(), 1u);
  const std::string partsNode = parts[0].substr(0, parts[0].find('.'));
  EXPECT_EQ(MFnDependencyNode(NodeByName(partsNode.c_str())).typeName(), MString("groupParts"));
  EXPECT_EQ(SourcesOf(partsNode + ".ig").size(), 1u);
  EXPECT_EQ(SourcesOf(partsNode + ".ig")[0].substr(0, 5), "polyC");
  EXPECT_EQ(SourcesOf(partsNode + ".gi"), SourcesOf("cubeShape.iog[0].og[0].gid"));

  EXPECT_EQ(converter.AssignFaceGroup(shadingGroup, mesh, 0, faces({4})), MS::kSuccess);
  EXPECT_EQ(PlugByName("cubeShape.iog[0].og").numElements(), 1u);
  MObject list;
  PlugByName("cubeShape.iog[0].og[0].gcl").getValue(list);
  MFnComponentListData data(list);
  EXPECT_TRUE(data.has(faces({4})));
}

}  // namespace

namespace {

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};

// Faces written without a material are in no shading group, and read back without one.
TEST_F(MaterialWrite, FacesWithoutMaterialReadBackWithout) {
  AddMaterial(m_scene, 1, "red");
  Mesh("bare", {KIV_NONE, KIV_NONE});
  Mesh("partial", {1, KIV_NONE});
  const auto file = TempDir() / "none.ma";
  ASSERT_EQ(WriteMayaFile(Wide(file.c_str()), m_scene), MS::kSuccess);
  std::unique_ptr<C3DScene, SceneDeleter> read(ReadMayaFile(Wide(file.c_str())));
  ASSERT_NE(read, nullptr);
  const CFaceList* bare = GeometryOf(NodeNamed(read.get(), "bare"))->GetFaceList();
  EXPECT_EQ(bare->GetFaceMaterialID(0), KIV_NONE);
  EXPECT_EQ(bare->GetFaceMaterialID(1), KIV_NONE);
  const CFaceList* partial = GeometryOf(NodeNamed(read.get(), "partial"))->GetFaceList();
  const C3DMaterial* red = read->GetMaterialByID(partial->GetFaceMaterialID(0));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(Utf8(red->GetName()), "redSG");
  EXPECT_EQ(partial->GetFaceMaterialID(1), KIV_NONE);
}

}  // namespace
