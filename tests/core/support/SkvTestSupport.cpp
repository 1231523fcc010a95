#include "SkvTestSupport.h"

#include "../../support/CorpusParams.h"

#include <maya/MLibrary.h>
#include <maya/MVector.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

#include "bindings/MayaStrings.h"

namespace skvtest {

namespace {

std::filesystem::path& RunRoot() {
  static std::filesystem::path root;
  return root;
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Keep every profile, socket and crash location of the platform in a private tree.
    std::error_code ec;
    const char* base = std::getenv("TMPDIR");
    std::filesystem::path root = std::filesystem::path(base ? base : "/tmp") /
                                 ("skv-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root, ec);
    RunRoot() = root;
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"}) {
      std::filesystem::path dir = root / var;
      std::filesystem::create_directories(dir, ec);
      ::setenv(var, dir.c_str(), 1);
    }
    InitKivTools(255);
    Init3DKiv(253);
    ASSERT_EQ(MLibrary::initialize("drevalis", false), MS::kSuccess);
  }
  void TearDown() override {
    Close3DKiv(253);
    CloseKivTools(255);
    std::error_code ec;
    std::filesystem::remove_all(RunRoot(), ec);
  }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

void ConversionTest::SetUp() {
  MFileIO::newFile(true);
  MGlobal::clearLogs();
}

void ConversionTest::TearDown() {
  MFileIO::newFile(true);
  if (!m_tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_tempDir, ec);
  }
}

const std::filesystem::path& ConversionTest::TempDir() {
  if (m_tempDir.empty()) {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    m_tempDir = RunRoot() / (name + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_tempDir);
  }
  return m_tempDir;
}

std::string Utf8(const CString& text) { return text.ToUtf8(); }
std::string Utf8(const MString& text) { return std::string(text.asUTF8()); }
CString Wide(const char* utf8) { return CString::FromUtf8(utf8); }

MObject MakeTransform(const char* name, const MObject& parent) {
  MFnTransform fn;
  MStatus status;
  MObject object = fn.create(parent, &status);
  EXPECT_EQ(status, MS::kSuccess) << "MFnTransform::create " << name;
  fn.setName(name);
  return object;
}

MObject MakeMesh(const MObject& parentTransform, const char* name, const std::vector<float>& xyz,
                 const std::vector<int>& counts, const std::vector<int>& connects) {
  MFloatPointArray points;
  for (size_t i = 0; i + 2 < xyz.size(); i += 3)
    points.append(MFloatPoint(xyz[i], xyz[i + 1], xyz[i + 2]));
  MIntArray countArray, connectArray;
  for (int c : counts) countArray.append(c);
  for (int c : connects) connectArray.append(c);
  MFnMesh fn;
  MStatus status;
  MObject mesh = fn.create(static_cast<int>(points.length()), static_cast<int>(countArray.length()),
                           points, countArray, connectArray, parentTransform, &status);
  EXPECT_EQ(status, MS::kSuccess) << "MFnMesh::create " << name;
  if (status == MS::kSuccess) fn.setName(name);
  return mesh;
}

MObject MakeCube(const MObject& parentTransform, const char* name) {
  return MakeMesh(parentTransform, name,
                  {-0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                   -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f},
                  {4, 4, 4, 4, 4, 4},
                  {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4});
}

void SetTranslation(const MObject& transform, double x, double y, double z) {
  MFnTransform fn(transform);
  EXPECT_EQ(fn.setTranslation(MVector(x, y, z), MSpace::kTransform), MS::kSuccess);
}

void SetBoolAttr(const MObject& node, const char* attribute, bool value) {
  MFnDependencyNode fn(node);
  MStatus status;
  MPlug plug = fn.findPlug(attribute, &status);
  ASSERT_EQ(status, MS::kSuccess) << attribute;
  EXPECT_EQ(plug.setValue(value), MS::kSuccess) << attribute;
}

MDagPath FirstPath(const MObject& node) {
  MDagPath path;
  MDagPath::getAPathTo(node, path);
  return path;
}

std::vector<std::string> UserDagNodes() {
  std::vector<std::string> names;
  MItDag it(MItDag::kDepthFirst, MFn::kInvalid);
  for (; !it.isDone(); it.next()) {
    MDagPath path;
    it.getPath(path);
    const std::string name = Utf8(path.fullPathName());
    if (name.empty() || name == "|") continue;
    bool isDefaultCamera = false;
    for (const char* cam : {"|persp", "|top", "|front", "|side"})
      if (name == cam || name.rfind(std::string(cam) + "|", 0) == 0) isDefaultCamera = true;
    if (!isDefaultCamera) names.push_back(name);
  }
  return names;
}

std::string CustomString(const C3DSceneNode* node, DWORD id) {
  CString out;
  if (node == nullptr || !node->GetCustomData()->GetString(id, out)) return "<none>";
  return Utf8(out);
}

C3DSceneNode* NodeNamed(const C3DScene* scene, const char* name, int nth) {
  if (scene == nullptr) return nullptr;
  const CString wanted = Wide(name);
  for (UINT i = 0; i < scene->GetNodeCount(); ++i) {
    C3DSceneNode* node = scene->GetNodeAt(i);
    if (node->GetName() == wanted && nth-- == 0) return node;
  }
  return nullptr;
}

std::vector<C3DSceneNode*> NodesOfKind(const C3DScene* scene, DWORD kind) {
  std::vector<C3DSceneNode*> nodes;
  if (scene == nullptr) return nodes;
  for (UINT i = 0; i < scene->GetNodeCount(); ++i) {
    C3DSceneNode* node = scene->GetNodeAt(i);
    if (node->GetObject() != nullptr && node->GetObject()->GetKindOf() == kind)
      nodes.push_back(node);
  }
  return nodes;
}

C3DSceneNode* AddGroup(C3DScene* scene, C3DSceneNode* parent, const char* name) {
  C3DSceneNode* node = new C3DSceneNode();
  node->SetObject(new C3DGroupObject(), true);
  node->SetName(Wide(name));
  EXPECT_TRUE(scene->AddNode(parent, node));
  return node;
}

C3DSceneNode* AddMesh(C3DScene* scene, C3DSceneNode* parent, const char* name,
                      const std::vector<float>& xyz, const std::vector<std::vector<int>>& faces) {
  C3DGeomObject* geometry = new C3DGeomObject();
  CPointList* points = geometry->GetPointList();
  points->Resize(static_cast<UINT>(xyz.size() / 3), 0, -1);
  for (UINT i = 0; i < points->GetCount(); ++i)
    (*points)[i].Set(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
  std::vector<int> sizes;
  for (const auto& f : faces) sizes.push_back(static_cast<int>(f.size()));
  CFaceList* list = geometry->GetFaceList();
  list->SetSize(static_cast<UINT>(faces.size()), sizes.data(), 4, -1);
  for (UINT i = 0; i < faces.size(); ++i) {
    int* indexes = list->GetIndexes(i);
    for (size_t k = 0; k < faces[i].size(); ++k) indexes[k] = faces[i][k];
  }
  C3DSceneNode* node = new C3DSceneNode();
  node->SetObject(geometry, true);
  node->SetName(Wide(name));
  EXPECT_TRUE(scene->AddNode(parent, node));
  return node;
}

std::filesystem::path CorpusDir() {
#ifdef SKV_CORPUS_DIR
  std::error_code ec;
  std::filesystem::path dir(SKV_CORPUS_DIR);
  if (std::filesystem::is_directory(dir, ec)) return dir;
#endif
  return {};
}

std::vector<std::string> CorpusFileNames(const char* extension) {
  const std::filesystem::path dir = CorpusDir();
  return corpusFileNames(dir.empty() ? std::string() : dir.string(), {extension});
}

std::string CorpusTestName(const std::string& fileName) { return corpusTestName(fileName); }

}  // namespace skvtest
