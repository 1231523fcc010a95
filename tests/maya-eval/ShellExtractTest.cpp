// Separated shells carry only their own points and UVs, in their original order, with the
// faces of their object groups renumbered.
#include "eval/ShellExtract.h"

#include <gtest/gtest.h>

TEST(ShellExtract, ShellsKeepTheirOwnChannels) {
  mse::MeshData m;
  mse::MeshUVSet uv;
  uv.name = "map1";
  // Face 0 uses points 4..7 and UVs 4..7, face 1 points 0..3 and UVs 0..3 (reversed).
  for (int k = 0; k < 8; ++k) {
    m.points.push_back(mse::Float3{float(k), 0, 0});
    uv.u.push_back(float(k) / 10), uv.v.push_back(0);
  }
  const int32_t f0[4] = {4, 5, 6, 7}, f1[4] = {3, 2, 1, 0};
  m.addFace(f0, 4);
  m.addFace(f1, 4);
  uv.ids = {4, 5, 6, 7, 3, 2, 1, 0};
  m.uvSets.push_back(uv);
  m.objectGroups.push_back({2, {1}});
  m.buildEdges(true);
  m.edges[0].smooth = false;  // 4-5, in face 0

  auto shells = mse::eval::extractShells(m);
  ASSERT_EQ(shells.size(), 2u);
  const mse::MeshData& a = *shells[0];
  const mse::MeshData& b = *shells[1];
  ASSERT_EQ(a.points.size(), 4u);
  EXPECT_EQ(a.points[0].x, 4);
  EXPECT_EQ(std::vector<int32_t>(a.faceVerts.begin(), a.faceVerts.end()), (std::vector<int32_t>{0, 1, 2, 3}));
  ASSERT_EQ(a.uvSets.size(), 1u);
  EXPECT_EQ(a.uvSets[0].u.size(), 4u);
  EXPECT_FLOAT_EQ(a.uvSets[0].u[0], 0.4f);
  EXPECT_EQ(a.uvSets[0].ids, (std::vector<int32_t>{0, 1, 2, 3}));
  ASSERT_EQ(a.faceEdges.size(), 4u);
  EXPECT_FALSE(a.edges[size_t(a.faceEdges[0])].smooth);
  EXPECT_TRUE(a.edges[size_t(a.faceEdges[1])].smooth);
  ASSERT_EQ(a.objectGroups.size(), 1u);
  EXPECT_TRUE(a.objectGroups[0].faces.empty());

  EXPECT_EQ(std::vector<int32_t>(b.faceVerts.begin(), b.faceVerts.end()), (std::vector<int32_t>{3, 2, 1, 0}));
  EXPECT_EQ(b.uvSets[0].ids, (std::vector<int32_t>{3, 2, 1, 0}));
  ASSERT_EQ(b.objectGroups.size(), 1u);
  EXPECT_EQ(b.objectGroups[0].id, 2);
  EXPECT_EQ(b.objectGroups[0].faces, (std::vector<int32_t>{0}));
  std::string why;
  EXPECT_TRUE(a.validate(&why)) << why;
  EXPECT_TRUE(b.validate(&why)) << why;
}
