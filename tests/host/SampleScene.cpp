#include "SampleScene.h"

#include <limits>

C3DSceneNode* AddMeshNode(C3DScene& scene, C3DSceneNode* parent, const char16_t* name,
                          std::initializer_list<std::initializer_list<int>> faces, UINT pointCount) {
  C3DObjectCreator creator;
  C3DGeomObject* geom = creator.GetNewPolygonalObject();
  geom->GetPointList()->Resize(pointCount, 0, -1);
  for (UINT i = 0; i < pointCount; ++i) (*geom->GetPointList())[i].Set(float(i), float(i) * 0.5f, -float(i));
  std::vector<int> sizes;
  for (const auto& f : faces) sizes.push_back(int(f.size()));
  geom->GetFaceList()->SetSize(UINT(sizes.size()), sizes.data(), 4, -1);
  UINT i = 0;
  for (const auto& f : faces) {
    C3DFace face;
    geom->GetFaceList()->GetFace(i++, face);
    int k = 0;
    for (int v : f) face.GetData()[k++] = v;
  }
  auto* node = new C3DSceneNode;
  node->SetObject(geom, true);
  node->SetName(name);
  scene.AddNode(parent, node);
  return node;
}

std::unique_ptr<C3DScene> MakeSampleScene() {
  auto scene = std::make_unique<C3DScene>();
  C3DMaterial* red = scene->CreateNewMaterial(KIV_NONE);
  red->SetName(u"red \"shiny\"");
  red->SetDiffuseColor(0, CRGBColor(0.8f, 0.1f, 0.1f, 1.0f, 255.0f));
  red->SetAmbientColor(0, CRGBColor(0.1f, 0.0f, 0.0f, 1.0f, 255.0f));
  red->SetSpecularColor(0, CRGBColor(1.0f, 1.0f, 1.0f, 0.5f, 255.0f));
  red->SetSpecularFactor(0, 0.25f);
  red->SetTransparencyFactor(0, 0.4f);
  C3DMaterial* wood = scene->CreateNewMaterial(KIV_NONE);
  wood->SetName(u"wood");
  wood->SetDiffuseColor(0, CRGBColor(0.3f, 0.2f, 0.1f, 1.0f, 255.0f));

  C3DObjectCreator creator;
  auto* group = new C3DSceneNode;
  group->SetObject(creator.GetNewGroupObject(), true);
  group->SetName(u"12 boxes");
  group->GetCustomData()->SetString(kTagMYDP, u"|boxes");
  scene->AddNode(nullptr, group);

  C3DSceneNode* mesh = AddMeshNode(*scene, group, u"box\u00e9", {{0, 1, 2, 3}, {2, 3, 4}, {0, 4, 1}}, 5);
  mesh->GetCustomData()->SetString(kTagMYDP, u"|boxes|box\u00e9");
  C3DGeomObject* geom = mesh->GetGeomObject(0);
  (*geom->GetPointList())[4].SetFlag(KIV_ELEMENT_UNDEFINED);
  (*geom->GetPointList())[3].x = std::numeric_limits<float>::quiet_NaN();
  CFaceList* faces = geom->GetFaceList();
  faces->SetFaceMaterialID(0, red->GetMaterialID());
  faces->SetFaceMaterialID(1, wood->GetMaterialID());
  faces->SetFaceFlags(2, KIV_FACE_EXCLUDED);

  auto* uv = new CUVWChannel(KIV_NONE);
  uv->GetCustomData()->SetString(kTagMYCN, u"map1");
  uv->GetUVWPointList()->Resize(5, 0, -1);
  for (UINT i = 0; i < 5; ++i) (*uv->GetUVWPointList())[i].Set(0.25f * i, -0.75f + i, 0.0f);
  uv->GetUVWFaceList()->SetSize(*faces, -1);
  for (UINT i = 0; i < faces->GetCount(); ++i) {
    CUVWFace face;
    uv->GetUVWFaceList()->GetFace(i, face);
    for (unsigned short k = 0; k < face.GetSize(); ++k) face.GetData()[k] = faces->GetIndexes(i)[k];
  }
  uv->GetUVWFaceList()->SetFaceFlags(2, KIV_FACE_NO_DATA);
  uv->GetUVWFaceList()->SetFaceSize(2, 0);
  DWORD uvID = geom->AddChannel(uv);
  wood->AddMaterialMap(u"C:\\textures\\wood.jpg", uvID, KIV_MAP_DIFFUSE, 1);

  auto* vc = new CVCChannel(KIV_NONE);
  vc->GetCustomData()->SetString(kTagMYCN, u"colorSet1");
  vc->GetVCPointList()->Resize(3, 0, -1);
  (*vc->GetVCPointList())[0].SetColor(1.0f, 0.0f, 0.0f, 1.0f, 255.0f);
  (*vc->GetVCPointList())[1].SetColor(0.0f, 0.0f, 1.0f, 0.5f, 255.0f);
  (*vc->GetVCPointList())[2].SetColor(1.0f, 1.0f, 1.0f, 1.0f, 255.0f);
  (*vc->GetVCPointList())[2].SetFlag(KIV_ELEMENT_UNDEFINED);
  vc->GetVCFaceList()->SetSizeAndFlags(*faces, 0);
  for (UINT i = 0; i < faces->GetCount(); ++i)
    for (unsigned short k = 0; k < faces->GetFaceSize(i); ++k) vc->GetVCFaceList()->GetIndexes(i)[k] = k < 2 ? k : 2;
  DWORD vcID = geom->AddChannel(vc);
  geom->SetGlobalVCChannel(vcID, 0.5f);

  auto* normals = new CSpecNormalChannel(KIV_NONE);
  normals->GetNormalVectorList()->Resize(2, 0, -1);
  (*normals->GetNormalVectorList())[0].Set(0.0f, 0.0f, 1.0f);
  (*normals->GetNormalVectorList())[1].SetFlag(KIV_ELEMENT_UNDEFINED);
  normals->GetNormalFaceList()->SetSizeAndFlags(*faces, KIV_FACE_NO_DATA);
  normals->GetNormalFaceList()->SetFaceFlags(0, 0);
  normals->GetNormalFaceList()->GetIndexes(0)[3] = 1;
  geom->AddChannel(normals);

  auto* camera = new C3DSceneNode;
  camera->SetObject(creator.GetNewObject(KIV_OBJECT_CAMERA), true);
  camera->SetName(u"persp");
  camera->SetFlags(KIV_NODE_HIDDEN);
  scene->AddNode(nullptr, camera);

  auto* empty = new C3DSceneNode;
  empty->SetName(u"");
  // Embedded NUL: custom data is counted text, not C strings.
  empty->GetCustomData()->SetString(0x01020304, CString(u"binary\0tag", 10));
  wood->AddMaterialMap(CString(u"a\0b", 3), KIV_NONE, KIV_MAP_BUMP, 1);
  scene->AddNode(group, empty);
  return scene;
}
