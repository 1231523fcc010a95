// The host scene model: ownership, iteration, counts, face views, channels, usage table.
#include "SampleScene.h"

#include <core/HashMap.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

int g_liveObjects = 0;

class CountedGroup : public C3DGroupObject {
 public:
  CountedGroup() { ++g_liveObjects; }
  ~CountedGroup() override { --g_liveObjects; }
};

class CountedUVW : public CUVWChannel {
 public:
  CountedUVW() { ++g_liveObjects; }
  ~CountedUVW() override { --g_liveObjects; }
};

C3DSceneNode* AddGroup(C3DScene& scene, C3DSceneNode* parent, const char16_t* name) {
  auto* node = new C3DSceneNode;
  node->SetObject(new C3DGroupObject, true);
  node->SetName(name);
  EXPECT_TRUE(scene.AddNode(parent, node));
  return node;
}

std::vector<std::u16string> WalkNames(C3DScene& scene, DWORD kinds = KIV_OBJECT_ALL, DWORD flags = 0,
                                      C3DSceneNode* root = nullptr) {
  std::vector<std::u16string> names;
  POSITION pos = scene.GetFirstNode(kinds, flags, root, nullptr);
  while (pos) {
    C3DBaseObject* object = nullptr;
    C3DSceneNode* node = scene.GetNextNode(object, pos);
    EXPECT_EQ(object, node->GetObject());
    names.push_back(node->GetName().Str());
  }
  return names;
}

}  // namespace

TEST(SceneModel, OwnershipReleasesNodesObjectsAndChannels) {
  g_liveObjects = 0;
  {
    C3DScene scene;
    auto* node = new C3DSceneNode;
    node->SetObject(new CountedGroup, true);
    node->SetObject(new CountedGroup, true);  // replaces and deletes the first
    EXPECT_EQ(g_liveObjects, 1);
    scene.AddNode(nullptr, node);
    auto* geomNode = new C3DSceneNode;
    auto* geom = new C3DGeomObject;
    geom->AddChannel(new CountedUVW);
    geomNode->SetObject(geom, true);
    scene.AddNode(node, geomNode);
    EXPECT_EQ(g_liveObjects, 2);
  }
  EXPECT_EQ(g_liveObjects, 0);

  CountedGroup notOwned;
  {
    C3DSceneNode node;
    node.SetObject(&notOwned, false);
  }
  EXPECT_EQ(g_liveObjects, 1);
  DeleteMe(nullptr);
  DeleteMe(new C3DScene);
}

TEST(SceneModel, AddNodeRefusesForeignParentsAndNodesAddedTwice) {
  C3DScene a, b;
  C3DSceneNode* inA = AddGroup(a, nullptr, u"a");
  auto* loose = new C3DSceneNode;
  EXPECT_FALSE(b.AddNode(inA, loose));
  EXPECT_FALSE(a.AddNode(nullptr, nullptr));
  EXPECT_TRUE(b.AddNode(nullptr, loose));
  EXPECT_FALSE(a.AddNode(nullptr, loose));
  EXPECT_EQ(a.GetNodeNbr(nullptr, KIV_OBJECT_ALL), 1u);
  EXPECT_EQ(b.GetNodeNbr(nullptr, KIV_OBJECT_ALL), 1u);
}

TEST(SceneModel, IterationIsDepthFirstParentsBeforeChildren) {
  C3DScene scene;
  C3DSceneNode* r1 = AddGroup(scene, nullptr, u"r1");
  C3DSceneNode* r2 = AddGroup(scene, nullptr, u"r2");
  C3DSceneNode* a = AddGroup(scene, r1, u"a");
  AddMeshNode(scene, r2, u"m", {{0, 1, 2}}, 3);
  AddGroup(scene, a, u"a1");
  AddGroup(scene, r1, u"b");
  C3DSceneNode* hidden = AddGroup(scene, a, u"a2");
  hidden->SetFlag(KIV_NODE_HIDDEN);
  AddGroup(scene, hidden, u"a2x");

  EXPECT_EQ(WalkNames(scene),
            (std::vector<std::u16string>{u"r1", u"a", u"a1", u"a2", u"a2x", u"b", u"r2", u"m"}));
  EXPECT_EQ(WalkNames(scene, KIV_OBJECT_POLYGONAL), (std::vector<std::u16string>{u"m"}));
  EXPECT_EQ(WalkNames(scene, KIV_OBJECT_ALL, KIV_ITERATE_SKIP_HIDDEN),
            (std::vector<std::u16string>{u"r1", u"a", u"a1", u"a2x", u"b", u"r2", u"m"}));
  EXPECT_EQ(WalkNames(scene, KIV_OBJECT_ALL, 0, a), (std::vector<std::u16string>{u"a", u"a1", u"a2", u"a2x"}));

  EXPECT_EQ(scene.GetNodeNbr(nullptr, KIV_OBJECT_ALL), 8u);
  EXPECT_EQ(scene.GetNodeNbr(nullptr, KIV_OBJECT_POLYGONAL), 1u);
  EXPECT_EQ(scene.GetNodeNbr(a, KIV_OBJECT_ALL), 4u);
  EXPECT_EQ(scene.GetNodeNbr(r2, KIV_OBJECT_GROUP), 1u);
  EXPECT_EQ(scene.GetParent(a), r1);
  EXPECT_EQ(scene.GetParent(r1), nullptr);

  C3DScene empty;
  EXPECT_EQ(empty.GetFirstNode(KIV_OBJECT_ALL, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(empty.GetNodeNbr(nullptr, KIV_OBJECT_ALL), 0u);
}

TEST(SceneModel, DeepHierarchyIsWalkedWithoutRecursion) {
  C3DScene scene;
  C3DSceneNode* parent = nullptr;
  for (int i = 0; i < 200000; ++i) parent = AddGroup(scene, parent, u"n");
  EXPECT_EQ(scene.GetNodeNbr(scene.GetFirstRootNode(), KIV_OBJECT_GROUP), 200000u);
  EXPECT_EQ(WalkNames(scene).size(), 200000u);
}

TEST(SceneModel, MaterialsHaveTheirOwnIds) {
  C3DScene scene;
  C3DMaterial* a = scene.CreateNewMaterial(KIV_NONE);
  C3DMaterial* b = scene.CreateNewMaterial(KIV_NONE);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->GetMaterialID(), b->GetMaterialID());
  EXPECT_NE(a->GetMaterialID(), KIV_NONE);
  EXPECT_EQ(scene.GetMaterialByID(b->GetMaterialID()), b);
  EXPECT_EQ(scene.GetMaterialByID(12345), nullptr);
  EXPECT_EQ(scene.CreateNewMaterial(a->GetMaterialID()), nullptr);
  C3DMaterial* c = scene.CreateNewMaterial(b->GetMaterialID() + 1);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(scene.CreateNewMaterial(KIV_NONE)->GetMaterialID(), c->GetMaterialID());

  EXPECT_EQ(a->GetMaterialMap(KIV_MAP_DIFFUSE), nullptr);
  CMaterialMap* first = a->AddMaterialMap(u"x.png", 3, KIV_MAP_BUMP, 1);
  a->AddMaterialMap(u"wood.jpg", KIV_NONE, KIV_MAP_DIFFUSE, 1);
  EXPECT_EQ(first->GetFileName(), u"x.png");  // still valid after another add
  CString file;
  a->GetMaterialMap(KIV_MAP_DIFFUSE)->GetFileName(file);
  EXPECT_EQ(file, u"wood.jpg");
  EXPECT_EQ(a->GetMaterialMap(KIV_MAP_DIFFUSE)->GetChannelID(), KIV_NONE);
}

TEST(SceneModel, ColoursReadBackWithTheirScale) {
  C3DMaterial m(1);
  const float in[4] = {0.123456789f, 0.0f, 1.0f, 0.3f};
  m.SetDiffuseColor(0, CRGBColor(in[0], in[1], in[2], in[3], 255.0f));
  float out[4];
  m.GetDiffuseColor(0, false).GetColor4f(out, 255.0f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], in[i]);
  CRGBColor bytes(255.0f, 0.0f, 128.0f, 255.0f, 1.0f);
  EXPECT_EQ(bytes.GetByte(0), 255);
  EXPECT_EQ(bytes.GetByte(2), 128);
  bytes.GetColor4f(out, 1.0f);
  EXPECT_FLOAT_EQ(out[2], 128.0f);
  EXPECT_EQ(bytes.GetByte(7), 0);
}

TEST(FaceList, FetchedFacesReferToTheList) {
  CFaceList faces;
  const int sizes[] = {3, 4, 0};
  ASSERT_TRUE(faces.SetSize(3, sizes, 4, -1));
  EXPECT_EQ(faces.GetCount(), 3u);
  EXPECT_EQ(faces.GetCornerCount(), 7u);
  C3DFace face;
  ASSERT_TRUE(faces.GetFace(1, face));
  EXPECT_EQ(face.GetSize(), 4);
  EXPECT_EQ(face.GetMaterialID(), KIV_NONE);
  for (int k = 0; k < 4; ++k) face.GetData()[k] = 10 + k;
  face.SetMaterialID(7);
  face.SetFlag(KIV_FACE_EXCLUDED);
  EXPECT_EQ(faces.GetIndexes(1)[3], 13);
  EXPECT_EQ(faces.GetFaceMaterialID(1), 7u);
  EXPECT_EQ(faces.GetFaceFlags(1), KIV_FACE_EXCLUDED);

  // Growing a face beyond its room moves it; its neighbours keep their data.
  CFace first;
  faces.GetFace(0, first);
  first.GetData()[0] = 5;
  ASSERT_TRUE(face.SetSize(6));
  EXPECT_EQ(faces.GetIndexes(1)[3], 13);
  EXPECT_EQ(faces.GetIndexes(1)[5], 0);
  EXPECT_EQ(faces.GetIndexes(0)[0], 5);
  faces.FreeExtra();
  EXPECT_EQ(faces.GetIndexes(1)[2], 12);
  EXPECT_EQ(faces.GetFaceSize(1), 6);
  EXPECT_EQ(faces.GetIndexes(0) + 3, faces.GetIndexes(1));  // packed

  // Shrinking and re-growing within the room reads zeros, not stale indices.
  face.SetSize(2);
  face.SetSize(4);
  EXPECT_EQ(faces.GetIndexes(1)[2], 0);

  EXPECT_FALSE(faces.GetFace(3, face));
  EXPECT_FALSE(face.IsAttached());
  EXPECT_EQ(face.GetSize(), 0);
  EXPECT_EQ(face.GetData(), nullptr);
  EXPECT_FALSE(face.SetSize(3));
  EXPECT_EQ(faces.GetIndexes(3), nullptr);
}

TEST(FaceList, LayoutCopiesAndRejectsBadSizes) {
  CFaceList geometry;
  const int sizes[] = {3, 5};
  geometry.SetSize(2, sizes, 4, -1);
  CFaceList normals;
  ASSERT_TRUE(normals.SetSizeAndFlags(geometry, KIV_FACE_NO_DATA));
  EXPECT_EQ(normals.GetFaceSize(1), 5);
  EXPECT_EQ(normals.GetFaceFlags(0), KIV_FACE_NO_DATA);
  CFaceList uv;
  ASSERT_TRUE(uv.SetSize(geometry, -1));
  EXPECT_EQ(uv.GetFaceFlags(0), 0u);
  EXPECT_EQ(uv.GetFaceSize(0), 3);
  CFaceList defaults;
  ASSERT_TRUE(defaults.SetSize(2, nullptr, 4, -1));
  EXPECT_EQ(defaults.GetFaceSize(1), 4);

  const int bad[][2] = {{3, -1}, {3, 70000}};
  for (const auto& b : bad) {
    CFaceList list;
    EXPECT_FALSE(list.SetSize(2, b, 4, -1));
    EXPECT_EQ(list.GetCount(), 0u);
  }
}

TEST(Channels, AddedChannelsGetIdsAndAreFoundByKind) {
  C3DGeomObject geom;
  auto* uv1 = new CUVWChannel(KIV_NONE);
  auto* vc = new CVCChannel(KIV_NONE);
  auto* uv2 = new CUVWChannel(KIV_NONE);
  DWORD id1 = geom.AddChannel(uv1);
  DWORD idVC = geom.AddChannel(vc);
  DWORD id2 = geom.AddChannel(uv2);
  EXPECT_NE(id1, KIV_NONE);
  EXPECT_EQ(uv1->GetChannelID(), id1);
  EXPECT_NE(id1, id2);
  EXPECT_NE(id1, idVC);
  EXPECT_EQ(geom.GetGlobalUVWChannel(), id1);  // first UV channel is the default
  EXPECT_EQ(geom.AddChannel(uv1), KIV_NONE);   // already held
  EXPECT_EQ(geom.AddChannel(nullptr), KIV_NONE);
  auto* clash = new CUVWChannel(id2);  // an id in use is replaced
  DWORD id3 = geom.AddChannel(clash);
  EXPECT_NE(id3, id2);

  CUIntArray ids;
  EXPECT_EQ(geom.GetChannels()->GetChannels(KIV_CHANNEL_UVW, ids, true), 3u);
  ASSERT_EQ(ids.GetSize(), 3);
  EXPECT_EQ(ids[0], id1);
  EXPECT_EQ(ids[1], id2);
  EXPECT_EQ(geom.GetChannels()->GetChannelByIndex(ids[1], 0, true), uv2);
  EXPECT_EQ(geom.GetChannels()->GetChannelByIndex(idVC, KIV_CHANNEL_UVW, true), nullptr);
  EXPECT_EQ(geom.GetChannels()->GetChannelByIndex(1, 0, false), vc);
  geom.GetChannels()->GetChannels(KIV_CHANNEL_VC, ids, true);
  ASSERT_EQ(ids.GetSize(), 1);
  EXPECT_EQ(ids[0], idVC);
  EXPECT_EQ(geom.GetChannels()->GetSpecNormalChannel(), nullptr);

  geom.SetGlobalVCChannel(idVC, 1.0f);
  EXPECT_EQ(geom.GetGlobalVCChannel(), idVC);
  uv1->GetCustomData()->SetString(KivTag("MYCN"), u"map1");
  CString name;
  EXPECT_TRUE(geom.GetChannels()->GetChannelByID(id1)->GetCustomData()->GetString(KivTag("MYCN"), name, u""));
  EXPECT_EQ(name, u"map1");
}

TEST(Channels, NormalizeRejectsUnusableChannels) {
  CFaceList geometry;
  const int sizes[] = {3};
  geometry.SetSize(1, sizes, 4, -1);
  struct Case {
    const char* what;
    UINT vectors;
    int corner;  // vector index of every corner
    DWORD faceFlags;
    bool accepted;
  };
  const Case cases[] = {
      {"usable", 2, 1, 0, true},
      {"no vectors", 0, 0, 0, false},
      {"index past the vectors", 2, 2, 0, false},
      {"negative index", 2, -1, 0, false},
      {"no face with normals", 2, 0, KIV_FACE_NO_DATA, false},
  };
  for (const Case& c : cases) {
    CSpecNormalChannel channel(KIV_NONE);
    channel.GetNormalVectorList()->Resize(c.vectors, 0, -1);
    for (UINT i = 0; i < c.vectors; ++i) (*channel.GetNormalVectorList())[i].Set(0.0f, 3.0f, 4.0f);
    channel.GetNormalFaceList()->SetSizeAndFlags(geometry, c.faceFlags);
    for (int k = 0; k < 3; ++k) channel.GetNormalFaceList()->GetIndexes(0)[k] = c.corner;
    EXPECT_EQ(channel.Normalize(), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_FLOAT_EQ((*channel.GetNormalVectorList())[0].z, 0.8f);
    }
  }
  CSpecNormalChannel zero(KIV_NONE);
  zero.GetNormalVectorList()->Resize(1, 0, -1);
  zero.GetNormalFaceList()->SetSize(geometry, -1);
  EXPECT_TRUE(zero.Normalize());
  EXPECT_TRUE((*zero.GetNormalVectorList())[0].IsFlagSet(KIV_ELEMENT_UNDEFINED));
}

TEST(GeomObject, UsageTableCountsFacesPerMaterial) {
  C3DScene scene;
  C3DSceneNode* node = AddMeshNode(scene, nullptr, u"m", {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
  C3DGeomObject* geom = node->GetGeomObject(0);
  CFaceList* faces = geom->GetFaceList();
  const DWORD ids[] = {3, 7, 3, KIV_NONE, 3};
  for (UINT i = 0; i < 5; ++i) faces->SetFaceMaterialID(i, ids[i]);
  CMaterialUsageTable& usage = geom->GetMaterialUsage(true);
  EXPECT_EQ(usage.GetCount(), 3u);
  std::map<unsigned, unsigned> seen;
  unsigned pos = usage.GetStartPosition();
  while (pos != 0xFFFFFFFFu) {
    unsigned key = 0, value = 0;
    usage.GetNextAssoc(pos, key, value);
    seen[key] = value;
  }
  EXPECT_EQ(seen, (std::map<unsigned, unsigned>{{3u, 3u}, {7u, 1u}, {KIV_NONE, 1u}}));

  faces->SetFaceMaterialID(1, 3);
  EXPECT_EQ(geom->GetMaterialUsage(false).GetCount(), 3u);  // not recounted
  EXPECT_EQ(geom->GetMaterialUsage(true).GetCount(), 2u);

  C3DGeomObject empty;
  EXPECT_EQ(empty.GetMaterialUsage(true).GetCount(), 0u);
}

TEST(SceneModel, NodesAndObjectsReportTheirKinds) {
  C3DObjectCreator creator;
  C3DSceneNode node;
  EXPECT_EQ(node.GetGeomObject(0), nullptr);
  node.SetObject(creator.GetNewGroupObject(), true);
  EXPECT_EQ(node.GetObject()->GetKindOf(), 8u);
  EXPECT_EQ(node.GetGeomObject(0), nullptr);
  node.SetObject(creator.GetNewPolygonalObject(), true);
  EXPECT_EQ(node.GetObject()->GetKindOf(), 1u);
  EXPECT_NE(node.GetGeomObject(0), nullptr);
  EXPECT_EQ(node.GetGeomObject(1), nullptr);
  EXPECT_EQ(creator.GetNewObject(3), nullptr);
  std::unique_ptr<C3DBaseObject> light(creator.GetNewObject(KIV_OBJECT_LIGHT));
  EXPECT_EQ(light->GetKindOf(), KIV_OBJECT_LIGHT);
  EXPECT_FALSE(node.IsFlagSet(1));
  node.SetFlag(KIV_NODE_HIDDEN);
  EXPECT_TRUE(node.IsFlagSet(1));
}

TEST(SceneModel, CheckoutImportExcludesFacesOutOfRange) {
  C3DScene scene;
  C3DSceneNode* node = AddMeshNode(scene, nullptr, u"m", {{0, 1, 2}, {0, 1, 9}, {-1, 0, 1}}, 3);
  CSceneImportOptions options(0);
  options.m_dwImportOptions = 36;
  EXPECT_TRUE(scene.CheckoutImport(&options));
  const CFaceList* faces = node->GetGeomObject(0)->GetFaceList();
  EXPECT_EQ(faces->GetFaceFlags(0), 0u);
  EXPECT_EQ(faces->GetFaceFlags(1), KIV_FACE_EXCLUDED);
  EXPECT_EQ(faces->GetFaceFlags(2), KIV_FACE_EXCLUDED);
  CGeomInfo info(node->GetGeomObject(0));
  EXPECT_EQ(info.GetFaceNbr(), 3u);
  EXPECT_EQ(info.GetUsedFaceNbr(), 1u);
  EXPECT_EQ(info.GetTriangleNbr(), 1u);
  EXPECT_TRUE(info.IndexesValid());
}
