// Round trip over the corpus: read a Maya file, write the host scene to Maya ASCII, read
// that again. Mesh nodes come back with their names, points and faces; group nodes as the
// reader's rules make them from the written hierarchy.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "core/MayaRequests.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::CustomString;
using skvtest::Utf8;
using skvtest::Wide;

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

// Nodes in the host's walk order (parents before children).
std::vector<C3DSceneNode*> Walk(C3DScene* scene) {
  std::vector<C3DSceneNode*> nodes;
  for (POSITION pos = scene->GetFirstNode(0xFFFFFFFF, 0, nullptr, nullptr); pos != nullptr;) {
    C3DBaseObject* object = nullptr;
    nodes.push_back(scene->GetNextNode(object, pos));
  }
  return nodes;
}

DWORD Kind(const C3DSceneNode* node) {
  return node->GetObject() ? node->GetObject()->GetKindOf() : 0;
}

std::string MayaName(const C3DSceneNode* node, const char16_t* prefix) {
  return CMayaConverter::MakeMayaNodeName(node->GetName(), CString(prefix)).asUTF8();
}

// Whether Maya takes the name as given (no namespace to create, a valid first character).
bool NameSurvivesAsIs(const std::string& name) {
  return !name.empty() && name.find(':') == std::string::npos && name.find('|') == std::string::npos;
}

struct GroupExpectation {
  std::string name;
  std::string parent;  // "<top>" at the top level
};

// Group nodes the reader makes from what the writer made of `scene`: a written group
// transform gets a node when it has two or more children; nodes hang under the nearest
// ancestor group that got one. Mesh transforms hold one shape each, so every mesh node of
// the second read is at the top level.
std::vector<GroupExpectation> ExpectedGroups(C3DScene* scene, const std::vector<C3DSceneNode*>& walk) {
  std::vector<GroupExpectation> groups;
  for (C3DSceneNode* node : walk) {
    if (Kind(node) != 8) continue;
    int written = 0;
    for (C3DSceneNode* c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      if (Kind(c) == 8 || Kind(c) == 1) ++written;
    if (written < 2) continue;
    std::string parent = "<top>";
    for (C3DSceneNode* p = scene->GetParent(node); p != nullptr; p = scene->GetParent(p)) {
      int pw = 0;
      for (C3DSceneNode* c = p->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        if (Kind(c) == 8 || Kind(c) == 1) ++pw;
      if (pw >= 2) {
        parent = MayaName(p, u"Group");
        break;
      }
    }
    groups.push_back({MayaName(node, u"Group"), parent});
  }
  return groups;
}

bool HasSoundFaces(C3DSceneNode* node) {
  const CFaceList* faces = node->GetGeomObject(0)->GetFaceList();
  if (faces->GetCount() == 0) return false;
  for (UINT i = 0; i < faces->GetCount(); ++i)
    if (faces->GetFaceSize(i) < 3) return false;
  return true;
}

bool SamePoint(float a, float b) {
  return a == b || std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

// Compares two mesh nodes' geometry; returns the first difference or empty.
std::string CompareGeometry(C3DSceneNode* a, C3DSceneNode* b) {
  C3DGeomObject* ga = a->GetGeomObject(0);
  C3DGeomObject* gb = b->GetGeomObject(0);
  const CPointList* pa = ga->GetPointList();
  const CPointList* pb = gb->GetPointList();
  if (pa->GetCount() != pb->GetCount())
    return "point count " + std::to_string(pa->GetCount()) + " vs " + std::to_string(pb->GetCount());
  for (UINT i = 0; i < pa->GetCount(); ++i) {
    const C3DPoint &p = (*pa)[i], &q = (*pb)[i];
    if (!SamePoint(p.x, q.x) || !SamePoint(p.y, q.y) || !SamePoint(p.z, q.z))
      return "point " + std::to_string(i) + " differs";
  }
  const CFaceList* fa = ga->GetFaceList();
  const CFaceList* fb = gb->GetFaceList();
  if (fa->GetCount() != fb->GetCount())
    return "face count " + std::to_string(fa->GetCount()) + " vs " + std::to_string(fb->GetCount());
  for (UINT i = 0; i < fa->GetCount(); ++i) {
    const unsigned short n = fa->GetFaceSize(i);
    if (n != fb->GetFaceSize(i)) return "face " + std::to_string(i) + " size differs";
    if (!std::equal(fa->GetIndexes(i), fa->GetIndexes(i) + n, fb->GetIndexes(i)))
      return "face " + std::to_string(i) + " indices differ";
  }
  return {};
}

class RoundTrip : public skvtest::ConversionTest {};

TEST_F(RoundTrip, CorpusMeshesAndGroupsSurviveWriteAndRead) {
  const auto corpus = skvtest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.path().extension() == ".ma") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  int filesWithScene = 0, meshNodes = 0, meshesWithFaces = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    ScenePtr first(ReadMayaFile(Wide(file.c_str())));
    if (!first) continue;
    ++filesWithScene;
    const auto written = TempDir() / (file.stem().string() + ".ma");
    ASSERT_EQ(WriteMayaFile(Wide(written.c_str()), first.get()), MS::kSuccess);
    ScenePtr second(ReadMayaFile(Wide(written.c_str())));

    const auto walk1 = Walk(first.get());
    std::vector<C3DSceneNode*> meshes1, meshes2, groups2;
    for (C3DSceneNode* n : walk1)
      if (Kind(n) == 1) meshes1.push_back(n);
    // Meshes read without faces (history the stand-in does not evaluate) are left to
    // MFnMesh::create on writing; only meshes with sound faces are compared.
    std::vector<C3DSceneNode*> writable;
    for (C3DSceneNode* n : meshes1) {
      ++meshNodes;
      if (HasSoundFaces(n)) {
        ++meshesWithFaces;
        writable.push_back(n);
      }
    }
    if (second)
      for (C3DSceneNode* n : Walk(second.get())) {
        if (Kind(n) == 8) groups2.push_back(n);
        if (Kind(n) == 1 && HasSoundFaces(n)) meshes2.push_back(n);
      }

    ASSERT_EQ(meshes2.size(), writable.size()) << "mesh nodes after the round trip";
    for (size_t i = 0; i < writable.size(); ++i) {
      C3DSceneNode* a = writable[i];
      C3DSceneNode* b = meshes2[i];
      const std::string name = MayaName(a, u"Obj");
      if (NameSurvivesAsIs(name)) {
        EXPECT_EQ(Utf8(b->GetName()), name) << "mesh " << i;
      }
      EXPECT_EQ(second->GetParent(b), nullptr) << "mesh " << i;
      const std::string path = CustomString(b, MYDP);
      EXPECT_EQ(path.substr(path.rfind('|') + 1), Utf8(b->GetName())) << "MYDP " << path;
      const std::string difference = CompareGeometry(a, b);
      EXPECT_TRUE(difference.empty()) << Utf8(a->GetName()) << ": " << difference;
    }

    const auto expected = ExpectedGroups(first.get(), walk1);
    ASSERT_EQ(groups2.size(), expected.size()) << "group nodes after the round trip";
    for (size_t i = 0; i < expected.size(); ++i) {
      if (!NameSurvivesAsIs(expected[i].name)) continue;
      EXPECT_EQ(Utf8(groups2[i]->GetName()), expected[i].name);
      C3DSceneNode* parent = second->GetParent(groups2[i]);
      EXPECT_EQ(parent ? Utf8(parent->GetName()) : std::string("<top>"), expected[i].parent)
          << expected[i].name;
    }

    // Every MYDP of the second read names a node of the written file.
    MFileIO::newFile(true);
    ASSERT_EQ(MFileIO::open(MString(written.c_str()), nullptr, true), MS::kSuccess);
    for (C3DSceneNode* n : meshes2) {
      MSelectionList list;
      EXPECT_EQ(list.add(MString(CustomString(n, MYDP).c_str())), MS::kSuccess)
          << CustomString(n, MYDP);
    }
    MFileIO::newFile(true);
  }
  std::printf("[ round trip ] %zu .ma files, %d read to a scene, %d mesh nodes, %d with faces\n",
              files.size(), filesWithScene, meshNodes, meshesWithFaces);
  EXPECT_GT(filesWithScene, 0);
}

}  // namespace
