// A small scene that uses every part of the model, for round-trip tests.
#pragma once

#include <3DKiv.h>

#include <memory>

constexpr DWORD kTagMYDP = KivTag("MYDP");
constexpr DWORD kTagMYCN = KivTag("MYCN");

// Two materials (one textured), a group with a textured quad+triangle mesh below it
// (UVs, colours with an undefined point, normals, an excluded face), a hidden camera
// node and a node without object.
std::unique_ptr<C3DScene> MakeSampleScene();

// A polygonal node with the given faces (vertex counts), points 0..n-1 on a line.
C3DSceneNode* AddMeshNode(C3DScene& scene, C3DSceneNode* parent, const char16_t* name,
                          std::initializer_list<std::initializer_list<int>> faces, UINT pointCount);
