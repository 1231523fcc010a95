// Reading the channels and materials of meshes from small scene files through the read
// request: UV sets, colour sets, normals, shading sets with their shaders and textures,
// mirrored meshes, and files whose channel data is broken.
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bindings/MayaReadApi.h"
#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "core/MayaRequests.h"
#include <3DKiv/SceneCompare.h>
#include "support/SkarvelTool.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::NodeNamed;
using skvtest::Utf8;
using skvtest::Wide;

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

const std::filesystem::path kFixtures = SKV_READER_FIXTURES;

ScenePtr Read(const std::filesystem::path& file) { return ScenePtr(ReadMayaFile(Wide(file.c_str()))); }

C3DGeomObject* Geometry(const C3DScene* scene, const char* name, int nth = 0) {
  C3DSceneNode* node = NodeNamed(scene, name, nth);
  return node ? node->GetGeomObject(0) : nullptr;
}

std::vector<CChannel*> ChannelsOfKind(const C3DGeomObject* geometry, DWORD kind) {
  std::vector<CChannel*> out;
  const CDependentChannels* channels = geometry->GetChannels();
  for (UINT i = 0; i < channels->GetChannelCount(); ++i)
    if (channels->GetChannelAt(i)->GetKind() == kind) out.push_back(channels->GetChannelAt(i));
  return out;
}

std::string SetName(const CChannel* channel) {
  CString name;
  channel->GetCustomData()->GetString(MYCN, name, u"<none>");
  return Utf8(name);
}

std::vector<int> Corners(const CFaceList* faces, UINT i) {
  const int* data = faces->GetIndexes(i);
  return std::vector<int>(data, data + faces->GetFaceSize(i));
}

std::string Messages() {
  std::string all;
  for (const MStringArray* log : {&MGlobal::errorLog(), &MGlobal::warningLog()})
    for (unsigned int i = 0; i < log->length(); ++i) all += std::string((*log)[i].asUTF8()) + "\n";
  return all;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void ExpectColour(const CRGBColor& colour, float r, float g, float b, float a, const char* what) {
  float c[4];
  colour.GetColor4f(c, 255.0f);
  EXPECT_NEAR(c[0], r, 1e-5) << what;
  EXPECT_NEAR(c[1], g, 1e-5) << what;
  EXPECT_NEAR(c[2], b, 1e-5) << what;
  EXPECT_NEAR(c[3], a, 1e-5) << what;
}

class MeshChannelFiles : public skvtest::ConversionTest {};

TEST_F(MeshChannelFiles, UVSetsBecomeChannelsNamedBySetWithVNegated) {
  ScenePtr scene = Read(kFixtures / "uv_sets.ma");
  ASSERT_NE(scene, nullptr);
  C3DGeomObject* geometry = Geometry(scene.get(), "mappedShape");
  ASSERT_NE(geometry, nullptr);
  // The set without UVs gives no channel.
  const std::vector<CChannel*> uv = ChannelsOfKind(geometry, KIV_CHANNEL_UVW);
  ASSERT_EQ(uv.size(), 2u);
  EXPECT_EQ(SetName(uv[0]), "map1");
  EXPECT_EQ(SetName(uv[1]), "partial");
  EXPECT_EQ(geometry->GetGlobalUVWChannel(), uv[0]->GetChannelID());

  const CUVWPointList* points = static_cast<CUVWChannel*>(uv[0])->GetUVWPointList();
  ASSERT_EQ(points->GetCount(), 4u);
  EXPECT_FLOAT_EQ((*points)[1].u, 0.25f);
  EXPECT_FLOAT_EQ((*points)[1].v, -0.75f);
  EXPECT_FLOAT_EQ((*points)[1].w, 0.0f);
  const CFaceList* faces = uv[0]->GetChannelFaceList();
  ASSERT_EQ(faces->GetCount(), 2u);
  EXPECT_EQ(Corners(faces, 0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Corners(faces, 1), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(faces->GetFaceFlags(1), 0u);

  // The partly mapped set: the unmapped polygon is an empty face without data.
  const CFaceList* partial = uv[1]->GetChannelFaceList();
  ASSERT_EQ(partial->GetCount(), 2u);
  EXPECT_EQ(Corners(partial, 0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(partial->GetFaceSize(1), 0u);
  EXPECT_NE(partial->GetFaceFlags(1) & KIV_FACE_NO_DATA, 0u);
  EXPECT_EQ(Messages().find("mappedShape"), std::string::npos) << "an unmapped face is no fault:\n" << Messages();
}

TEST_F(MeshChannelFiles, UVSetNameMapHoldsTheSetsOfTheMeshJustRead) {
  ASSERT_EQ(MFileIO::open(MString((kFixtures / "uv_sets.ma").c_str()), nullptr, true), MS::kSuccess);
  CMayaConverter converter(0x80FF);
  converter.ScanDag();
  ASSERT_NE(converter.m_pScene, nullptr);
  EXPECT_EQ(converter.m_uvSetNameMap.GetCount(), 2u);
  CUVWChannel* channel = nullptr;
  CString key(u"partial");
  ASSERT_TRUE(converter.m_uvSetNameMap.Lookup(key, channel));
  EXPECT_EQ(SetName(channel), "partial");
}

TEST_F(MeshChannelFiles, ColourSetsByRepresentationWithTheDefaultPointDroppedOrKept) {
  ScenePtr scene = Read(kFixtures / "colour_sets.ma");
  ASSERT_NE(scene, nullptr);
  C3DGeomObject* geometry = Geometry(scene.get(), "paintedShape");
  ASSERT_NE(geometry, nullptr);
  const std::vector<CChannel*> vc = ChannelsOfKind(geometry, KIV_CHANNEL_VC);
  ASSERT_EQ(vc.size(), 3u);
  EXPECT_EQ(geometry->GetGlobalVCChannel(), vc[2]->GetChannelID()) << "the last set read is the global one";
  EXPECT_FLOAT_EQ(geometry->GetGlobalVCFactor(), 1.0f);

  struct Expected {
    const char* name;
    std::vector<std::vector<float>> points;  // r g b a
    int undefinedPoint;                      // the white default point, or -1
    std::vector<std::vector<int>> faces;     // empty: no data
  } const expected[] = {
      // RGB: alpha 1, every corner coloured, no default point.
      {"rgbSet",
       {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}},
       -1,
       {{0, 1, 2}, {3, 4, 5}}},
      // Alpha on the first triangle only: white with Maya's alpha; the default point was
      // made for the uncoloured triangle, which no face uses, so it is dropped.
      {"alphaSet", {{1, 1, 1, 0.25f}, {1, 1, 1, 0.5f}, {1, 1, 1, 0.75f}}, -1, {{0, 1, 2}, {}}},
      // RGBA with one uncoloured corner: it refers to the default point, which stays.
      {"rgbaSet",
       {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}, {0.9f, 0.8f, 0.7f, 0.6f},
        {0.9f, 0.8f, 0.7f, 0.6f}, {0.9f, 0.8f, 0.7f, 0.6f}, {1, 1, 1, 1}},
       5,
       {{0, 1, 5}, {2, 3, 4}}},
  };
  for (size_t s = 0; s < std::size(expected); ++s) {
    const Expected& want = expected[s];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(SetName(vc[s]), want.name);
    const CVCPointList* points = static_cast<CVCChannel*>(vc[s])->GetVCPointList();
    ASSERT_EQ(points->GetCount(), want.points.size());
    for (UINT p = 0; p < points->GetCount(); ++p) {
      const auto& c = want.points[p];
      ExpectColour((*points)[p].color, c[0], c[1], c[2], c[3], "colour point");
      EXPECT_EQ((*points)[p].IsFlagSet(KIV_ELEMENT_UNDEFINED) != 0, static_cast<int>(p) == want.undefinedPoint);
    }
    const CFaceList* faces = vc[s]->GetChannelFaceList();
    ASSERT_EQ(faces->GetCount(), want.faces.size());
    for (UINT f = 0; f < faces->GetCount(); ++f) {
      EXPECT_EQ(Corners(faces, f), want.faces[f]) << "face " << f;
      EXPECT_EQ((faces->GetFaceFlags(f) & KIV_FACE_NO_DATA) != 0, want.faces[f].empty()) << "face " << f;
    }
  }
}

TEST_F(MeshChannelFiles, NormalsAreSharedAcrossSoftEdgesAndSplitAtHardOnes) {
  ScenePtr scene = Read(kFixtures / "normals.ma");
  ASSERT_NE(scene, nullptr);
  const float r = std::sqrt(0.5f);
  // Two quads folded along edge 1-2, facing +z and +x.
  for (const bool soft : {true, false}) {
    SCOPED_TRACE(soft ? "soft" : "hard");
    C3DGeomObject* geometry = Geometry(scene.get(), soft ? "softShape" : "hardShape");
    ASSERT_NE(geometry, nullptr);
    CSpecNormalChannel* channel = geometry->GetChannels()->GetSpecNormalChannel();
    ASSERT_NE(channel, nullptr);
    const CVectorList* vectors = channel->GetNormalVectorList();
    const CFaceList* faces = channel->GetNormalFaceList();
    ASSERT_EQ(faces->GetCount(), 2u);
    EXPECT_EQ(vectors->GetCount(), soft ? 6u : 8u);
    const std::vector<int> a = Corners(faces, 0), b = Corners(faces, 1);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(faces->GetFaceFlags(0) & KIV_FACE_NO_DATA, 0u);
    // Corner 1 of the first quad and corner 0 of the second are vertex 1; corner 2 and
    // corner 3 are vertex 2.
    EXPECT_EQ(a[1] == b[0], soft);
    EXPECT_EQ(a[2] == b[3], soft);
    const C3DVector& shared = (*vectors)[static_cast<UINT>(a[1])];
    if (soft) {
      EXPECT_NEAR(shared.x, r, 1e-5);
      EXPECT_NEAR(shared.z, r, 1e-5);
    } else {
      EXPECT_NEAR(shared.z, 1.0f, 1e-5);
    }
    const C3DVector& corner = (*vectors)[static_cast<UINT>(a[0])];  // only on the first quad
    EXPECT_NEAR(corner.z, 1.0f, 1e-5);
  }
}

TEST_F(MeshChannelFiles, LockedNormalsWinAndNullOnesAreFlagged) {
  ScenePtr scene = Read(kFixtures / "normals.ma");
  ASSERT_NE(scene, nullptr);
  C3DGeomObject* geometry = Geometry(scene.get(), "lockedShape");
  ASSERT_NE(geometry, nullptr);
  CSpecNormalChannel* channel = geometry->GetChannels()->GetSpecNormalChannel();
  ASSERT_NE(channel, nullptr);
  const CVectorList* vectors = channel->GetNormalVectorList();
  const std::vector<int> ids = Corners(channel->GetNormalFaceList(), 0);
  ASSERT_EQ(ids.size(), 3u);
  // (0, 0, 0) is null; (0, 1, 0) is kept against the computed (0, 0, 1); the corner
  // marked 1e+20 gets the computed normal.
  EXPECT_TRUE((*vectors)[static_cast<UINT>(ids[0])].IsFlagSet(KIV_ELEMENT_UNDEFINED));
  EXPECT_NEAR((*vectors)[static_cast<UINT>(ids[2])].y, 1.0f, 1e-5);
  EXPECT_FALSE((*vectors)[static_cast<UINT>(ids[2])].IsFlagSet(KIV_ELEMENT_UNDEFINED));
  const C3DVector& computed = (*vectors)[static_cast<UINT>(ids[1])];
  EXPECT_FALSE(computed.IsFlagSet(KIV_ELEMENT_UNDEFINED));
  EXPECT_NEAR(computed.z, 1.0f, 1e-5);

  C3DVector v;
  const struct {
    float x;
    bool null;
  } cases[] = {{0.0f, true}, {1e-16f, true}, {-1e-16f, true}, {1e-14f, false}, {1.0f, false}};
  for (const auto& c : cases) {
    v.Set(c.x, 0, 0);
    EXPECT_EQ(CMayaConverter::IsNullVector(v), c.null) << c.x;
  }
}

TEST_F(MeshChannelFiles, WorldSpaceNormalsTurnWithTheTransform) {
  ScenePtr scene = Read(kFixtures / "normals.ma");
  ASSERT_NE(scene, nullptr);
  C3DGeomObject* geometry = Geometry(scene.get(), "turnedShape");
  ASSERT_NE(geometry, nullptr);
  CSpecNormalChannel* channel = geometry->GetChannels()->GetSpecNormalChannel();
  ASSERT_NE(channel, nullptr);
  // The triangle faces +z in object space; rotated 90 degrees about x it faces -y.
  const CVectorList* vectors = channel->GetNormalVectorList();
  ASSERT_GT(vectors->GetCount(), 0u);
  for (UINT i = 0; i < vectors->GetCount(); ++i) {
    EXPECT_NEAR((*vectors)[i].x, 0.0f, 1e-5);
    EXPECT_NEAR((*vectors)[i].y, -1.0f, 1e-5);
    EXPECT_NEAR((*vectors)[i].z, 0.0f, 1e-5);
  }
}

TEST_F(MeshChannelFiles, MaterialsFromShadingSetsWithShaderValuesAndTextures) {
  ScenePtr scene = Read(kFixtures / "materials.ma");
  ASSERT_NE(scene, nullptr);
  auto materialOf = [&](const char* mesh, UINT face, int nth = 0) -> C3DMaterial* {
    C3DGeomObject* geometry = Geometry(scene.get(), mesh, nth);
    if (geometry == nullptr || face >= geometry->GetFaceList()->GetCount()) return nullptr;
    return scene->GetMaterialByID(geometry->GetFaceList()->GetFaceMaterialID(face));
  };
  const float grey = 192.0f / 255.0f;

  // Two shading sets on one mesh: a material each, with their faces.
  C3DMaterial* shiny = materialOf("splitShape", 0);
  C3DMaterial* dull = materialOf("splitShape", 1);
  ASSERT_NE(shiny, nullptr);
  ASSERT_NE(dull, nullptr);
  EXPECT_EQ(Utf8(shiny->GetName()), "shinySG");
  EXPECT_EQ(Utf8(dull->GetName()), "dullSG");
  // Blinn: black colour shown as grey 192; eccentricity 0.3 gives (100 - 29.4) / 100.
  ExpectColour(shiny->GetDiffuseColor(0), grey, grey, grey, 1, "black diffuse");
  EXPECT_NEAR(shiny->GetSpecularFactor(0), 0.706f, 1e-6);
  ExpectColour(shiny->GetSpecularColor(0), 0.5f, 0.5f, 0.5f, 1, "blinn's default specular colour");
  EXPECT_EQ(shiny->GetMapCount(), 0u);
  // Phong: cosine power 20 (its default) gives 0.2; transparency (0.2, 0.4, 0.6) gives 0.4.
  EXPECT_NEAR(dull->GetSpecularFactor(0), 0.2f, 1e-6);
  EXPECT_NEAR(dull->GetTransparencyFactor(0), 0.4f, 1e-6);
  ExpectColour(dull->GetSpecularColor(0), 0.1f, 0.2f, 0.3f, 1, "phong specular");
  // The colour comes through two layered textures: the file one layer away is found before
  // the one two layers away, and its uvChooser takes the set "second".
  const CMaterialMap* map = dull->GetMaterialMap(1);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Utf8(map->GetFileName()), "textures/near.png");
  const std::vector<CChannel*> uv = ChannelsOfKind(Geometry(scene.get(), "splitShape"), KIV_CHANNEL_UVW);
  ASSERT_EQ(uv.size(), 2u);
  EXPECT_EQ(map->GetChannelID(), uv[1]->GetChannelID());
  EXPECT_EQ(map->GetType(), 1u);
  EXPECT_EQ(map->GetProjection(), 1u);

  // Plain Lambert: its colours, no specular.
  C3DMaterial* plain = materialOf("plainShape", 0);
  ASSERT_NE(plain, nullptr);
  ExpectColour(plain->GetDiffuseColor(0), 0.1f, 0.2f, 0.3f, 1, "lambert colour");
  ExpectColour(plain->GetAmbientColor(0), 0.05f, 0.05f, 0.05f, 1, "lambert ambient");
  ExpectColour(plain->GetSpecularColor(0), 0, 0, 0, 1, "no specular");
  EXPECT_EQ(plain->GetSpecularFactor(0), 0.0f);

  // A texture on no UV set of the mesh.
  C3DMaterial* bare = materialOf("bareShape", 0);
  ASSERT_NE(bare, nullptr);
  ASSERT_NE(bare->GetMaterialMap(1), nullptr);
  EXPECT_EQ(Utf8(bare->GetMaterialMap(1)->GetFileName()), "textures/bare.png");
  EXPECT_EQ(bare->GetMaterialMap(1)->GetChannelID(), 0xFFFFFFFFu);

  // Anisotropic is of the Lambert family; a surface shader is not.
  C3DMaterial* aniso = materialOf("anisoShape", 0);
  ASSERT_NE(aniso, nullptr);
  EXPECT_EQ(Utf8(aniso->GetName()), "anisoSG");
  EXPECT_EQ(materialOf("otherShape", 0), nullptr);
  EXPECT_EQ(Geometry(scene.get(), "otherShape")->GetFaceList()->GetFaceMaterialID(0), KIV_NONE);

  // Each instance takes the sets of its own instance number; nothing is shared.
  C3DMaterial* first = materialOf("instShape", 0, 0);
  C3DMaterial* second = materialOf("instShape", 0, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Utf8(first->GetName()), "plainSG");
  EXPECT_EQ(Utf8(second->GetName()), "shinySG");
  EXPECT_NE(first->GetMaterialID(), plain->GetMaterialID());
  EXPECT_NE(second->GetMaterialID(), shiny->GetMaterialID());
}

TEST_F(MeshChannelFiles, MirroredMeshesFaceOutwardsInEveryList) {
  ScenePtr scene = Read(kFixtures / "mirrored.ma");
  ASSERT_NE(scene, nullptr);
  // Scale (-1, 1, 1) mirrors; (-1, -1, 1) is a turn and keeps the stored order.
  const struct {
    const char* name;
    std::vector<int> corners;
  } cases[] = {{"mirrorShape", {0, 3, 2, 1}}, {"turnedTwiceShape", {0, 1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    C3DGeomObject* geometry = Geometry(scene.get(), c.name);
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->GetFaceList()->GetCount(), 1u);
    EXPECT_EQ(Corners(geometry->GetFaceList(), 0), c.corners);
    const CDependentChannels* channels = geometry->GetChannels();
    for (UINT i = 0; i < channels->GetChannelCount(); ++i)
      if (channels->GetChannelAt(i)->GetKind() != KIV_CHANNEL_NORMAL)
        EXPECT_EQ(Corners(channels->GetChannelAt(i)->GetChannelFaceList(), 0), c.corners)
            << "channel kind " << channels->GetChannelAt(i)->GetKind();

    // The face's winding in world space agrees with the normals Maya shows.
    const CPointList* points = geometry->GetPointList();
    const std::vector<int> v = Corners(geometry->GetFaceList(), 0);
    const C3DPoint &p0 = (*points)[v[0]], &p1 = (*points)[v[1]], &p2 = (*points)[v[2]];
    const float ax = p1.x - p0.x, ay = p1.y - p0.y, bx = p2.x - p0.x, by = p2.y - p0.y;
    const float windingZ = ax * by - ay * bx;
    CSpecNormalChannel* normals = channels->GetSpecNormalChannel();
    ASSERT_NE(normals, nullptr);
    const C3DVector& n = (*normals->GetNormalVectorList())[static_cast<UINT>(Corners(normals->GetNormalFaceList(), 0)[0])];
    EXPECT_GT(windingZ * n.z, 0.0f);
  }
  if (C3DGeomObject* geometry = Geometry(scene.get(), "mirrorShape")) {
    // Corner k of every list is still the same face-vertex: UV 3 belongs to vertex 3.
    const std::vector<CChannel*> uv = ChannelsOfKind(geometry, KIV_CHANNEL_UVW);
    ASSERT_EQ(uv.size(), 1u);
    EXPECT_EQ(Corners(uv[0]->GetChannelFaceList(), 0), Corners(geometry->GetFaceList(), 0));
  }
}

TEST_F(MeshChannelFiles, BrokenChannelDataLeavesThatPartOutWithAMessageNamingTheMesh) {
  ScenePtr scene = Read(kFixtures / "bad_channels.ma");
  ASSERT_NE(scene, nullptr);
  const std::string messages = Messages();

  // A UV id past the UVs: that face has no UVs; the other face keeps its own.
  C3DGeomObject* pastEnd = Geometry(scene.get(), "pastEndShape");
  ASSERT_NE(pastEnd, nullptr);
  std::vector<CChannel*> uv = ChannelsOfKind(pastEnd, KIV_CHANNEL_UVW);
  ASSERT_EQ(uv.size(), 1u);
  EXPECT_EQ(uv[0]->GetChannelFaceList()->GetFaceSize(0), 0u);
  EXPECT_NE(uv[0]->GetChannelFaceList()->GetFaceFlags(0) & KIV_FACE_NO_DATA, 0u);
  EXPECT_EQ(Corners(uv[0]->GetChannelFaceList(), 1), (std::vector<int>{0, 2, 3}));
  // A colour id past the colours: that corner has none and uses the default point.
  std::vector<CChannel*> vc = ChannelsOfKind(pastEnd, KIV_CHANNEL_VC);
  ASSERT_EQ(vc.size(), 1u);
  const CVCPointList* colours = static_cast<CVCChannel*>(vc[0])->GetVCPointList();
  const std::vector<int> second = Corners(vc[0]->GetChannelFaceList(), 1);
  ASSERT_EQ(second.size(), 3u);
  ASSERT_LT(static_cast<UINT>(second[2]), colours->GetCount());
  EXPECT_TRUE((*colours)[static_cast<UINT>(second[2])].IsFlagSet(KIV_ELEMENT_UNDEFINED));
  // More user normals than face-vertices: the extra ones are ignored.
  ASSERT_NE(pastEnd->GetChannels()->GetSpecNormalChannel(), nullptr);
  EXPECT_EQ(CountOf(messages, "pastEndShape: UV set map1"), 1) << messages;
  EXPECT_EQ(CountOf(messages, "pastEndShape: colour set paint"), 1) << messages;
  EXPECT_EQ(CountOf(messages, "pastEndShape: normals"), 1) << messages;

  // Values that are not numbers: the face using the UV is left out, the colour reads as
  // none, the normal is Maya's computed one.
  C3DGeomObject* nan = Geometry(scene.get(), "notNumbersShape");
  ASSERT_NE(nan, nullptr);
  uv = ChannelsOfKind(nan, KIV_CHANNEL_UVW);
  ASSERT_EQ(uv.size(), 1u);
  EXPECT_EQ(uv[0]->GetChannelFaceList()->GetFaceSize(0), 0u);
  EXPECT_EQ(uv[0]->GetChannelFaceList()->GetFaceSize(1), 3u);
  vc = ChannelsOfKind(nan, KIV_CHANNEL_VC);
  ASSERT_EQ(vc.size(), 1u);
  const CVCPointList* nanColours = static_cast<CVCChannel*>(vc[0])->GetVCPointList();
  for (UINT p = 0; p < nanColours->GetCount(); ++p) {
    float c[4];
    (*nanColours)[p].GetColor4f(c);
    for (float x : c) EXPECT_TRUE(std::isfinite(x)) << "colour point " << p;
  }
  CSpecNormalChannel* normals = nan->GetChannels()->GetSpecNormalChannel();
  ASSERT_NE(normals, nullptr);
  for (UINT i = 0; i < normals->GetNormalVectorList()->GetCount(); ++i)
    EXPECT_TRUE(std::isfinite((*normals->GetNormalVectorList())[i].x)) << "normal " << i;
  for (const char* part : {"notNumbersShape: UV set \"map1\"", "notNumbersShape: colour set \"paint\"",
                           "notNumbersShape: normals"})
    EXPECT_EQ(CountOf(messages, part), 1) << part << " in:\n" << messages;

  // Set names that are not plain names: those sets are left out, the others read.
  C3DGeomObject* odd = Geometry(scene.get(), "oddNamesShape");
  ASSERT_NE(odd, nullptr);
  uv = ChannelsOfKind(odd, KIV_CHANNEL_UVW);
  ASSERT_EQ(uv.size(), 1u);
  EXPECT_EQ(SetName(uv[0]), "map1");
  EXPECT_TRUE(ChannelsOfKind(odd, KIV_CHANNEL_VC).empty());
  EXPECT_EQ(CountOf(messages, "oddNamesShape: UV set"), 1) << messages;
  EXPECT_EQ(CountOf(messages, "oddNamesShape: colour set"), 1) << messages;
  MSelectionList injected;
  EXPECT_NE(injected.add("pwned"), MS::kSuccess);

  // A second shader cannot be connected to a set: the first one gives the material.
  C3DGeomObject* two = Geometry(scene.get(), "twoShadersShape");
  ASSERT_NE(two, nullptr);
  C3DMaterial* material = scene->GetMaterialByID(two->GetFaceList()->GetFaceMaterialID(0));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(Utf8(material->GetName()), "twoSG");
  EXPECT_EQ(material->GetSpecularFactor(0), 0.0f) << "the Lambert, not the Blinn";

  // A cycle upstream of the colour ends: a material without a map.
  C3DGeomObject* looped = Geometry(scene.get(), "loopedShape");
  ASSERT_NE(looped, nullptr);
  material = scene->GetMaterialByID(looped->GetFaceList()->GetFaceMaterialID(0));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetMapCount(), 0u);
}

TEST_F(MeshChannelFiles, ATextureAThousandNodesUpstreamIsFound) {
  const auto file = TempDir() / "deep_network.ma";
  {
    std::ofstream out(file);
    out << "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncurrentUnit -l centimeter -a degree -t film;\n"
           "createNode transform -n \"deep\";\ncreateNode mesh -n \"deepShape\" -p \"deep\";\n"
           "\tsetAttr -s 3 \".vt[0:2]\" 0 0 0 1 0 0 0 1 0;\n\tsetAttr -s 3 \".ed[0:2]\" 0 1 0 1 2 0 2 0 0;\n"
           "\tsetAttr -s 1 -ch 3 \".fc[0]\" -type \"polyFaces\" f 3 0 1 2;\n"
           "createNode lambert -n \"deepLambert\";\ncreateNode shadingEngine -n \"deepSG\";\n"
           "createNode file -n \"farFile\";\n\tsetAttr \".ftn\" -type \"string\" \"far.png\";\n";
    const int depth = 1000;
    for (int i = 0; i < depth; ++i) out << "createNode layeredTexture -n \"layer" << i << "\";\n";
    out << "connectAttr \"deepShape.iog\" \"deepSG.dsm\" -na;\nconnectAttr \"deepLambert.oc\" \"deepSG.ss\";\n"
           "connectAttr \"layer0.oc\" \"deepLambert.c\";\n";
    for (int i = 1; i < depth; ++i)
      out << "connectAttr \"layer" << i << ".oc\" \"layer" << i - 1 << ".cs[0].c\";\n";
    out << "connectAttr \"farFile.oc\" \"layer" << depth - 1 << ".cs[0].c\";\n";
  }
  ScenePtr scene = Read(file);
  ASSERT_NE(scene, nullptr);
  C3DGeomObject* geometry = Geometry(scene.get(), "deepShape");
  ASSERT_NE(geometry, nullptr);
  C3DMaterial* material = scene->GetMaterialByID(geometry->GetFaceList()->GetFaceMaterialID(0));
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->GetMaterialMap(1), nullptr);
  EXPECT_EQ(Utf8(material->GetMaterialMap(1)->GetFileName()), "far.png");
}

TEST_F(MeshChannelFiles, SharedNormalsWeighFacesByAreaAndCornerAngle) {
  // A 4 x 1 quad facing +z and a triangle of area 0.5 facing +x meet at the soft edge from
  // (0, 0, 0) to (0, 1, 0), both with a right angle at the origin: the normal there leans
  // 4 : 0.5 towards the quad, where counting faces alike would give 1 : 1.
  ScenePtr scene = Read(kFixtures / "normals.ma");
  ASSERT_NE(scene, nullptr);
  C3DGeomObject* geometry = Geometry(scene.get(), "foldShape");
  ASSERT_NE(geometry, nullptr);
  CSpecNormalChannel* channel = geometry->GetChannels()->GetSpecNormalChannel();
  ASSERT_NE(channel, nullptr);
  const std::vector<int> quad = Corners(channel->GetNormalFaceList(), 0);
  const std::vector<int> triangle = Corners(channel->GetNormalFaceList(), 1);
  ASSERT_EQ(quad.size(), 4u);
  ASSERT_EQ(triangle.size(), 3u);
  EXPECT_EQ(quad[0], triangle[0]) << "the origin's corners share a normal across the soft edge";
  const C3DVector& n = (*channel->GetNormalVectorList())[static_cast<UINT>(quad[0])];
  EXPECT_NEAR(n.x / n.z, 0.125f, 1e-4);
  EXPECT_NEAR(n.y, 0.0f, 1e-5);
}

TEST_F(MeshChannelFiles, TheExchangeProcessHandsOverMaterialsMapsAndNamedChannels) {
  // The same file through skarvel-maya and the exchange process it starts, to JSON.
  skvtest::SkarvelTool tool;
  if (!tool.Available()) GTEST_SKIP() << tool.Missing();
  const auto json = TempDir() / "materials.json";
  const auto result = tool.Run({"read", (kFixtures / "materials.ma").string(), json.string()});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  C3DIo reader(CFileNameSpec(CString::FromUtf8(json.string()), 0), KIV_IO_QUIET, nullptr);
  ScenePtr scene(reader.Load(nullptr));
  ASSERT_NE(scene, nullptr);
  C3DGeomObject* geometry = Geometry(scene.get(), "splitShape");
  ASSERT_NE(geometry, nullptr);
  const std::vector<CChannel*> uv = ChannelsOfKind(geometry, KIV_CHANNEL_UVW);
  ASSERT_EQ(uv.size(), 2u);
  EXPECT_EQ(SetName(uv[1]), "second");
  C3DMaterial* dull = scene->GetMaterialByID(geometry->GetFaceList()->GetFaceMaterialID(1));
  ASSERT_NE(dull, nullptr);
  EXPECT_EQ(Utf8(dull->GetName()), "dullSG");
  ASSERT_NE(dull->GetMaterialMap(1), nullptr);
  EXPECT_EQ(Utf8(dull->GetMaterialMap(1)->GetFileName()), "textures/near.png");
  EXPECT_EQ(dull->GetMaterialMap(1)->GetChannelID(), uv[1]->GetChannelID());
}

TEST_F(MeshChannelFiles, JsonKeepsEveryChannelSetNameAndMaterialMap) {
  for (const char* name : {"uv_sets.ma", "colour_sets.ma", "normals.ma", "materials.ma", "mirrored.ma"}) {
    SCOPED_TRACE(name);
    ScenePtr scene = Read(kFixtures / name);
    ASSERT_NE(scene, nullptr);
    const auto json = TempDir() / (std::string(name) + ".json");
    C3DIo writer(CFileNameSpec(CString::FromUtf8(json.string()), 0), KIV_IO_QUIET, nullptr);
    ASSERT_TRUE(writer.Save(true, scene.get(), nullptr));
    C3DIo reader(CFileNameSpec(CString::FromUtf8(json.string()), 0), KIV_IO_QUIET, nullptr);
    ScenePtr back(reader.Load(nullptr));
    ASSERT_NE(back, nullptr);
    std::string difference;
    EXPECT_TRUE(ScenesEqual(*scene, *back, &difference)) << difference;
  }
}

}  // namespace
