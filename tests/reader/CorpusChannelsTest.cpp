// The read request on every corpus .ma file: every UV set, colour set and shading-set
// assignment that the file stores on a mesh the read produces reaches the host scene with
// the file's counts, and every file texture on a Lambert-family shader's colour becomes that
// material's map. Meshes whose geometry comes from history are left to the reader's other
// tests: what they carry is what the evaluator gives, not what the file text says.
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "StoredChannelScan.h"
#include "StoredMeshScan.h"
#include "core/CustomDataTags.h"
#include "core/MayaRequests.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::CustomString;
using skvtest::Utf8;

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

bool PlainName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool LambertFamily(const std::string& type) {
  static const std::set<std::string> family = {"lambert", "blinn", "phong", "phongE", "anisotropic"};
  return family.count(type) > 0;
}

std::string SetNameOf(const CChannel* channel) {
  CString name;
  channel->GetCustomData()->GetString(MYCN, name, u"");
  return Utf8(name);
}

class CorpusChannels : public skvtest::ConversionTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusChannels, StoredSetsShadingAndTexturesReachTheHostScene) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not present";
  const std::filesystem::path file = skvtest::CorpusDir() / GetParam();
  skvtest::StoredMeshes stored;
  skvtest::StoredChannelMap channels;
  skvtest::StoredShading shading;
  ASSERT_TRUE(skvtest::ScanStoredMeshes(file, stored));
  ASSERT_TRUE(skvtest::ScanStoredChannels(file, channels, shading));
  ScenePtr scene(ReadMayaFile(CString::FromUtf8(file.string())));
  if (!scene) GTEST_SKIP() << "nothing convertible";

  std::map<std::string, int> paths;
  for (C3DSceneNode* node : skvtest::NodesOfKind(scene.get(), 1)) ++paths[CustomString(node, MYDP)];

  int meshes = 0, uvSets = 0, colourSets = 0, assignments = 0, maps = 0;
  for (C3DSceneNode* node : skvtest::NodesOfKind(scene.get(), 1)) {
    const std::string path = CustomString(node, MYDP);
    const auto key = skvtest::StoredMeshKey(path);
    const auto mesh = stored.find(key);
    const auto found = channels.find(key);
    if (mesh == stored.end() || found == channels.end() || mesh->second.history || mesh->second.sameKey > 1 ||
        paths[path] > 1)
      continue;  // made by the read, computed, not told apart, or instanced
    C3DGeomObject* geometry = node->GetGeomObject(0);
    const UINT faceCount = geometry->GetFaceList()->GetCount();
    if (faceCount == 0) continue;
    ++meshes;
    const skvtest::StoredChannels& want = found->second;
    std::map<std::string, const CChannel*> uv, vc;
    const CDependentChannels* held = geometry->GetChannels();
    for (UINT i = 0; i < held->GetChannelCount(); ++i) {
      const CChannel* c = held->GetChannelAt(i);
      if (c->GetKind() == KIV_CHANNEL_UVW) uv[SetNameOf(c)] = c;
      if (c->GetKind() == KIV_CHANNEL_VC) vc[SetNameOf(c)] = c;
    }
    for (const auto& [index, set] : want.uvSets) {
      if (set.count == 0 || !PlainName(set.name)) continue;
      ++uvSets;
      const auto c = uv.find(set.name);
      ASSERT_NE(c, uv.end()) << path << ": UV set " << set.name;
      EXPECT_EQ(c->second->GetPointCount(), set.count) << path << ": UVs of " << set.name;
    }
    for (const auto& [index, set] : want.colorSets) {
      if (set.count == 0 || !PlainName(set.name)) continue;
      ++colourSets;
      const auto c = vc.find(set.name);
      ASSERT_NE(c, vc.end()) << path << ": colour set " << set.name;
      const CVCPointList* points = static_cast<const CVCChannel*>(c->second)->GetVCPointList();
      const UINT n = points->GetCount();
      const bool withDefault = n > 0 && (*points)[n - 1].IsFlagSet(KIV_ELEMENT_UNDEFINED);
      EXPECT_EQ(n - (withDefault ? 1 : 0), set.coloured) << path << ": coloured corners of " << set.name;
    }

    // Shading: faces per set of a Lambert-family shader, where the file says which faces.
    std::map<std::string, long long> facesOfSet;
    long long total = 0;
    bool countable = true;
    for (const auto& m : want.memberships) {
      const auto shader = shading.setShader.find(m.set);
      const std::string type = shader == shading.setShader.end() ? "" : shading.nodeTypes[shader->second];
      const long long faces = m.whole ? faceCount : (m.faces == -1 ? faceCount : m.faces);
      if (m.faces == -2 || facesOfSet.count(m.set)) countable = false;
      total += faces;
      if (LambertFamily(type)) facesOfSet[m.set] = faces;
    }
    if (!countable || total > faceCount) continue;  // overlapping or unstated memberships
    std::map<std::string, long long> got;
    for (UINT f = 0; f < faceCount; ++f)
      if (C3DMaterial* material = scene->GetMaterialByID(geometry->GetFaceList()->GetFaceMaterialID(f)))
        ++got[Utf8(material->GetName())];
    for (const auto& [set, faces] : facesOfSet) {
      ++assignments;
      EXPECT_EQ(got[set], faces) << path << ": faces in " << set;
    }
  }

  // Textures, on every material of the read.
  for (UINT i = 0; i < scene->GetMaterialNbr(); ++i) {
    const C3DMaterial* material = scene->GetMaterialAt(i);
    const std::string set = Utf8(material->GetName());
    const auto shader = shading.setShader.find(set);
    if (shader == shading.setShader.end() || !LambertFamily(shading.nodeTypes[shader->second])) continue;
    const auto file = shading.colourFile.find(shader->second);
    if (file == shading.colourFile.end() || shading.nodeTypes[file->second] != "file") continue;
    ++maps;
    const CMaterialMap* map = material->GetMaterialMap(1);
    ASSERT_NE(map, nullptr) << set << ": texture " << file->second;
    EXPECT_EQ(Utf8(map->GetFileName()), shading.fileNames[file->second]) << set;
  }
  std::printf("[ corpus channels ] %s: %d stored meshes compared: %d UV sets, %d colour sets, %d shading "
              "assignments; %d texture maps\n",
              GetParam().c_str(), meshes, uvSets, colourSets, assignments, maps);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusChannels, ::testing::ValuesIn(skvtest::CorpusFileNames(".ma")),
                         [](const auto& info) { return skvtest::CorpusTestName(info.param); });

}  // namespace
