#include "RoundTripCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "support/SkvTestSupport.h"

namespace skvtest {

namespace {

DWORD Kind(const C3DSceneNode* node) { return node->GetObject() ? node->GetObject()->GetKindOf() : 0; }

std::string MayaName(const C3DSceneNode* node) {
  return CMayaConverter::MakeMayaNodeName(node->GetName(), CString(Kind(node) == 8 ? u"Group" : u"Obj")).asUTF8();
}

// A name Maya takes as given: valid, and not one of the default cameras of a new scene.
bool NameSurvivesAsIs(const std::string& name) {
  static const std::regex valid("[A-Za-z_][A-Za-z0-9_]*");
  static const std::set<std::string> cameras = {"persp", "top", "front", "side"};
  return std::regex_match(name, valid) && cameras.count(name) == 0;
}

int WrittenChildren(const C3DSceneNode* node) {
  int written = 0;
  for (C3DSceneNode* c = node->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    if (Kind(c) == 8 || Kind(c) == 1) ++written;
  return written;
}

// Whether a sibling before it gives the same Maya name (Maya then renames this one).
bool ClashesWithASibling(const C3DScene* scene, const C3DSceneNode* node) {
  const C3DSceneNode* parent = scene->GetParent(node);
  const C3DSceneNode* first = parent ? parent->GetFirstChild() : nullptr;
  std::vector<const C3DSceneNode*> siblings;
  if (parent) {
    for (const C3DSceneNode* c = first; c != nullptr; c = c->GetNextSibling()) siblings.push_back(c);
  } else {
    for (UINT i = 0; i < scene->GetNodeCount(); ++i)
      if (scene->GetParent(scene->GetNodeAt(i)) == nullptr) siblings.push_back(scene->GetNodeAt(i));
  }
  const std::string name = MayaName(node);
  for (const C3DSceneNode* s : siblings) {
    if (s == node) return false;
    if ((Kind(s) == 8 || Kind(s) == 1) && MayaName(s) == name) return true;
  }
  return false;
}

// The Maya path of the transform written for a node, or empty when a name on the way may
// have been changed by Maya. Every ancestor of a read mesh is a group, always written.
std::string WrittenPath(const C3DScene* scene, const C3DSceneNode* node) {
  std::string path;
  for (const C3DSceneNode* n = node; n != nullptr; n = scene->GetParent(n)) {
    if (Kind(n) != 8 && Kind(n) != 1) break;  // not written: what is below goes on top
    const std::string name = MayaName(n);
    if (!NameSurvivesAsIs(name) || ClashesWithASibling(scene, n)) return {};
    path = "|" + name + path;
  }
  return path;
}

bool HasSoundFaces(C3DSceneNode* node) {
  C3DGeomObject* geometry = node->GetGeomObject(0);
  if (geometry == nullptr) return false;
  const CFaceList* faces = geometry->GetFaceList();
  const UINT points = geometry->GetPointList()->GetCount();
  if (faces->GetCount() == 0) return false;
  for (UINT i = 0; i < faces->GetCount(); ++i) {
    const unsigned short n = faces->GetFaceSize(i);
    if (n < 3) return false;
    for (unsigned short k = 0; k < n; ++k)
      if (faces->GetIndexes(i)[k] < 0 || static_cast<UINT>(faces->GetIndexes(i)[k]) >= points) return false;
  }
  return true;
}

bool SamePoint(float a, float b) {
  return a == b || std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

// The first geometry difference, or empty.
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

struct GroupExpectation {
  std::string name;
  std::string parent;  // "<top>" at the top level
};

// A written group transform gets a node when it has two or more written children; nodes
// hang under the nearest ancestor group that got one. Mesh transforms hold one shape each.
std::vector<GroupExpectation> ExpectedGroups(C3DScene* scene, const std::vector<C3DSceneNode*>& walk) {
  std::vector<GroupExpectation> groups;
  for (C3DSceneNode* node : walk) {
    if (Kind(node) != 8 || WrittenChildren(node) < 2) continue;
    std::string parent = "<top>";
    for (C3DSceneNode* p = scene->GetParent(node); p != nullptr && Kind(p) == 8; p = scene->GetParent(p))
      if (WrittenChildren(p) >= 2) {
        parent = MayaName(p);
        break;
      }
    groups.push_back({MayaName(node), parent});
  }
  return groups;
}

}  // namespace

std::vector<C3DSceneNode*> Walk(C3DScene* scene) {
  std::vector<C3DSceneNode*> nodes;
  for (POSITION pos = scene->GetFirstNode(0xFFFFFFFF, 0, nullptr, nullptr); pos != nullptr;) {
    C3DBaseObject* object = nullptr;
    nodes.push_back(scene->GetNextNode(object, pos));
  }
  return nodes;
}

void ExpectRoundTrip(C3DScene* first, C3DScene* second, RoundTripCounts& counts) {
  const auto walk1 = Walk(first);
  // Meshes read without sound faces (history the stand-in does not evaluate, unsound
  // polygons) are left to MFnMesh::create on writing; only the others are compared.
  std::vector<C3DSceneNode*> written, meshes2, groups2;
  for (C3DSceneNode* n : walk1)
    if (Kind(n) == 1) {
      ++counts.meshNodes;
      if (HasSoundFaces(n)) written.push_back(n);
    }
  counts.compared += static_cast<int>(written.size());
  if (second != nullptr)
    for (C3DSceneNode* n : Walk(second)) {
      if (Kind(n) == 8) groups2.push_back(n);
      if (Kind(n) == 1 && HasSoundFaces(n)) meshes2.push_back(n);
    }

  ASSERT_EQ(meshes2.size(), written.size()) << "mesh nodes after the round trip";
  for (size_t i = 0; i < written.size(); ++i) {
    C3DSceneNode* a = written[i];
    C3DSceneNode* b = meshes2[i];
    const std::string name = MayaName(a);
    const std::string transform = WrittenPath(first, a);
    if (!transform.empty()) {
      ++counts.named;
      EXPECT_EQ(Utf8(b->GetName()), name) << "mesh " << i;
      // The shape is named like its transform and read through its first path.
      EXPECT_EQ(CustomString(b, MYDP), transform + "|" + name) << "mesh " << i;
    }
    EXPECT_EQ(second->GetParent(b), nullptr) << "mesh " << i << " is at the top level";
    const std::string difference = CompareGeometry(a, b);
    EXPECT_TRUE(difference.empty()) << Utf8(a->GetName()) << ": " << difference;
  }

  const auto expected = ExpectedGroups(first, walk1);
  counts.groups += static_cast<int>(expected.size());
  ASSERT_EQ(groups2.size(), expected.size()) << "group nodes after the round trip";
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!NameSurvivesAsIs(expected[i].name)) continue;
    EXPECT_EQ(Utf8(groups2[i]->GetName()), expected[i].name);
    C3DSceneNode* parent = second->GetParent(groups2[i]);
    EXPECT_EQ(parent ? Utf8(parent->GetName()) : std::string("<top>"), expected[i].parent) << expected[i].name;
  }
}

}  // namespace skvtest
