// The read and write requests: paths, file types and what each leaves in the Maya scene.
#include <fstream>
#include <memory>
#include <string>

#include "core/MayaConverter.h"
#include "core/MayaRequests.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::ConversionTest;
using skvtest::Utf8;
using skvtest::Wide;

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

// Windows form of a path: every slash a backslash.
CString Backslashed(const std::filesystem::path& path) {
  std::string text = path.string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return Wide(text.c_str());
}

std::string FileStart(const std::filesystem::path& path, size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string text(n, '\0');
  in.read(text.data(), static_cast<std::streamsize>(n));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// Saves a scene with one cube below a transform named "cube".
std::filesystem::path SaveCubeScene(const std::filesystem::path& file) {
  MFileIO::newFile(true);
  MObject t = skvtest::MakeTransform("cube");
  skvtest::MakeCube(t, "cubeShape");
  EXPECT_EQ(MFileIO::saveAs(MString(file.c_str()), "mayaAscii", true), MS::kSuccess);
  MFileIO::newFile(true);
  return file;
}

ScenePtr OneGroupScene(const char* name) {
  ScenePtr scene(new C3DScene());
  skvtest::AddGroup(scene.get(), nullptr, name);
  skvtest::AddGroup(scene.get(), nullptr, "second");
  return scene;
}

class Requests : public ConversionTest {};

TEST_F(Requests, FileTypeFollowsDotMbAnywhereCaseSensitive) {
  const struct {
    const char16_t* path;
    const char* type;
  } cases[] = {
      {u"C:/scenes/a.mb", "mayaBinary"},   {u"C:/scenes/a.MB", "mayaAscii"},
      {u"C:/scenes/a.ma", "mayaAscii"},    {u"C:/x.mb/a.ma", "mayaBinary"},
      {u"C:/scenes/a.mbx", "mayaBinary"},  {u"C:/scenes/a", "mayaAscii"},
      {u"", "mayaAscii"},                  {u"a.Mb", "mayaAscii"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(MayaFileTypeForPath(CString(c.path)), c.type) << Utf8(CString(c.path));
}

TEST_F(Requests, ReadTakesBackslashedPathsAsForwardSlashes) {
  const auto file = SaveCubeScene(TempDir() / "cube.ma");
  ScenePtr scene(ReadMayaFile(Backslashed(file)));
  ASSERT_NE(scene, nullptr) << "the backslashed path did not reach Maya as " << file;
  EXPECT_NE(skvtest::NodeNamed(scene.get(), "cubeShape"), nullptr);
}

TEST_F(Requests, WriteSavesToBackslashedPathsWithForwardSlashes) {
  const auto file = TempDir() / "written.ma";
  ScenePtr scene = OneGroupScene("top");
  EXPECT_EQ(WriteMayaFile(Backslashed(file), scene.get()), MS::kSuccess);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(FileStart(file, 12), "//Maya ASCII");
}

TEST_F(Requests, WrittenFileTypeFollowsTheName) {
  ScenePtr scene = OneGroupScene("top");
  const auto ascii = TempDir() / "upper.MB";
  ASSERT_EQ(WriteMayaFile(Wide(ascii.c_str()), scene.get()), MS::kSuccess);
  EXPECT_EQ(FileStart(ascii, 12), "//Maya ASCII");

  std::filesystem::create_directories(TempDir() / "dir.mb");
  const auto binary = TempDir() / "dir.mb" / "scene.ma";
  if (WriteMayaFile(Wide(binary.c_str()), scene.get()) != MS::kSuccess)
    GTEST_SKIP() << "Maya binary saving is not available";
  const std::string start = FileStart(binary, 4);
  EXPECT_TRUE(start == "FOR4" || start == "FOR8") << "not a Maya binary file: " << start;
}

TEST_F(Requests, ReadLeavesTheMayaSceneEmpty) {
  const auto file = SaveCubeScene(TempDir() / "cube.ma");
  ScenePtr scene(ReadMayaFile(Wide(file.c_str())));
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(skvtest::UserDagNodes().empty());
}

TEST_F(Requests, ReadOfNothingConvertibleIsNullAndLeavesSceneEmpty) {
  const auto file = TempDir() / "empty.ma";
  MFileIO::newFile(true);
  MFnDependencyNode dg;
  dg.create("transform");  // a DAG node that yields no host node
  ASSERT_EQ(MFileIO::saveAs(MString(file.c_str()), "mayaAscii", true), MS::kSuccess);
  MFileIO::newFile(true);

  EXPECT_EQ(ReadMayaFile(Wide(file.c_str())), nullptr);
  EXPECT_TRUE(skvtest::UserDagNodes().empty());
}

TEST_F(Requests, WriteLeavesTheMayaSceneEmptyWhetherSaveSucceedsOrFails) {
  ScenePtr scene = OneGroupScene("top");
  EXPECT_EQ(WriteMayaFile(Wide((TempDir() / "ok.ma").c_str()), scene.get()), MS::kSuccess);
  EXPECT_TRUE(skvtest::UserDagNodes().empty());

  const auto missing = TempDir() / "no" / "such" / "dir" / "fail.ma";
  EXPECT_NE(WriteMayaFile(Wide(missing.c_str()), scene.get()), MS::kSuccess);
  EXPECT_TRUE(skvtest::UserDagNodes().empty());
  EXPECT_FALSE(std::filesystem::exists(missing));
  // The caller's scene is untouched.
  EXPECT_EQ(scene->GetNodeCount(), 2u);
}

TEST_F(Requests, FailedOpenLeavesTheSceneAndTheNextWriteBuildsIntoIt) {
  const auto bad = TempDir() / "broken.ma";
  {
    std::ofstream out(bad);
    out << "this is not a Maya file\n";
  }
  EXPECT_EQ(ReadMayaFile(Wide(bad.c_str())), nullptr);
  EXPECT_EQ(ReadMayaFile(Wide((TempDir() / "missing.ma").c_str())), nullptr);
  // The read cleared the scene before opening and not after the failure; whatever the
  // scene holds now is what the next write starts from.
  EXPECT_TRUE(skvtest::UserDagNodes().empty());
  skvtest::MakeTransform("leftover");

  const auto file = TempDir() / "after.ma";
  ScenePtr scene = OneGroupScene("fresh");
  ASSERT_EQ(WriteMayaFile(Wide(file.c_str()), scene.get()), MS::kSuccess);
  EXPECT_TRUE(skvtest::UserDagNodes().empty());

  ASSERT_EQ(MFileIO::open(MString(file.c_str()), nullptr, true), MS::kSuccess);
  MSelectionList list;
  EXPECT_EQ(list.add("leftover"), MS::kSuccess) << "the write did not build into the scene";
  EXPECT_EQ(list.add("fresh"), MS::kSuccess);
}

TEST_F(Requests, ReadOfAFileWithMeshesTakesTheSceneOut) {
  const auto file = SaveCubeScene(TempDir() / "cube.ma");
  ScenePtr scene(ReadMayaFile(Wide(file.c_str())));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetNodeNbr(nullptr, 0xFFFFFFFF), 1u);
}

class ConverterLifetime : public ConversionTest {};

TEST_F(ConverterLifetime, FreshConverterHoldsNothing) {
  CMayaConverter converter(0x80FF);
  EXPECT_EQ(converter.m_nFlags, 0x80FFu);
  EXPECT_EQ(converter.m_pScene, nullptr);
  EXPECT_NE(converter.m_pObjectCreator, nullptr);
  EXPECT_FALSE(converter.m_currentPath.isValid());
  EXPECT_FALSE(converter.GetCurrentPath().isValid());
  for (unsigned int capacity :
       {converter.m_uvSetNameMap.GetCapacity(), converter.m_textureMap.GetCapacity(),
        converter.m_materialMap.GetCapacity(), converter.m_nodeMap.GetCapacity(),
        converter.m_pathToNodeMap.GetCapacity()})
    EXPECT_EQ(capacity, 101u);
  EXPECT_EQ(converter.ReleaseScene(), nullptr);
}

TEST_F(ConverterLifetime, ScanOfAnEmptySceneMakesAnEmptySceneThatTheConverterReleases) {
  CMayaConverter converter(0x80FF);
  EXPECT_EQ(converter.ScanDag(), MS::kSuccess);
  ASSERT_NE(converter.m_pScene, nullptr);
  EXPECT_EQ(converter.m_pScene->GetNodeNbr(nullptr, 0xFFFFFFFF), 0u);
  // Destroying the converter releases it (checked by the leak sanitizer).
}

TEST_F(ConverterLifetime, ReleaseSceneHandsTheSceneOver) {
  MObject t = skvtest::MakeTransform("cube");
  skvtest::MakeCube(t, "cubeShape");
  ScenePtr scene;
  {
    CMayaConverter converter(0x80FF);
    converter.ScanDag();
    scene.reset(converter.ReleaseScene());
    EXPECT_EQ(converter.m_pScene, nullptr);
  }
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetNodeCount(), 1u);
}

TEST_F(ConverterLifetime, WriteLeavesTheCallersSceneAlive) {
  ScenePtr scene = OneGroupScene("keep");
  {
    CMayaConverter converter(0x80FF);
    EXPECT_EQ(converter.BuildMayaScene(scene.get()), MS::kSuccess);
    EXPECT_EQ(converter.m_pScene, nullptr);
  }
  EXPECT_EQ(scene->GetNodeCount(), 2u);
  EXPECT_EQ(Utf8(scene->GetNodeAt(0)->GetName()), "keep");
}

}  // namespace
