// Scene node building: one host node per accepted mesh shape and per transform with
// several children, each hung under the nearest ancestor that has a node.
#include "bindings/HostApi.h"
#include "bindings/MayaStrings.h"
#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"

MStatus CMayaConverter::BuildSceneNodes(const MDagPathArray& paths) {
  m_pScene = new C3DScene();
  const unsigned int count = paths.length();
  for (unsigned int i = 0; i < count; ++i) {
    const MDagPath& path = paths[i];
    m_currentPath = path;
    MStatus status;
    C3DSceneNode* node = nullptr;
    const MFn::Type type = path.apiType();
    if (type == MFn::kMesh) {
      const MObject object = path.node(&status);
      if (status != MS::kSuccess) continue;
      node = CreateMeshNode(object);
    } else if (type == MFn::kTransform) {
      const MObject object = path.node(&status);
      if (status != MS::kSuccess) continue;
      node = CreateGroupNode(object);
    } else {
      continue;  // cameras, lights, converted surfaces, the world
    }
    if (node == nullptr) continue;

    CString key = ToCString(path.fullPathName());
    m_pathToNodeMap.SetAt(key, node);
    if (node != PassThroughMarker()) m_pScene->AddNode(FindParentNode(path), node);
  }
  return MS::kSuccess;
}

C3DSceneNode* CMayaConverter::FindParentNode(const MDagPath& path) {
  MFnDagNode dag(path);
  // Each step climbs one DAG level; the bound only guards against a cyclic DAG.
  for (unsigned int depth = 0; depth < 100000; ++depth) {
    if (dag.parentCount() == 0) return nullptr;
    MStatus status;
    const MObject parent = dag.parent(0, &status);
    if (status != MS::kSuccess || parent == MObject::kNullObj) return nullptr;
    dag.setObject(parent);
    CString key = ToCString(dag.fullPathName());
    C3DSceneNode* found = nullptr;
    if (!m_pathToNodeMap.Lookup(key, found)) return nullptr;
    if (found != PassThroughMarker()) return found;
  }
  return nullptr;
}

C3DSceneNode* CMayaConverter::CreateGroupNode(const MObject& transform) {
  MStatus status;
  MFnTransform fn(transform, &status);
  if (status != MS::kSuccess) return nullptr;

  const unsigned int children = fn.childCount();
  if (children == 0) return nullptr;
  if (children == 1) {
    const MObject child = fn.child(0);
    if (child.hasFn(MFn::kMesh) || child.hasFn(MFn::kTransform)) return PassThroughMarker();
    return nullptr;
  }

  C3DBaseObject* group = m_pObjectCreator->GetNewGroupObject();
  C3DSceneNode* node = new C3DSceneNode();
  node->SetObject(group, true);
  node->SetName(ToCString(fn.name()));
  node->GetCustomData()->SetString(MYDP, ToCString(fn.fullPathName()));
  return node;
}

C3DSceneNode* CMayaConverter::CreateMeshNode(const MObject& mesh) {
  m_uvSetNameMap.RemoveAll();
  C3DGeomObject* geometry = m_pObjectCreator->GetNewPolygonalObject();

  // A reader that fails leaves its part empty; the node is built regardless.
  ReadMeshGeometry(mesh, geometry);
  ReadUVSets(mesh, geometry);
  ReadColorSets(mesh, geometry);
  ReadNormals(mesh, geometry);
  ReadMaterials(mesh, geometry);

  MStatus status;
  MFnMesh fn(mesh, &status);
  if (status != MS::kSuccess) {
    DeleteMe(geometry);
    return nullptr;
  }
  C3DSceneNode* node = new C3DSceneNode();
  node->SetObject(geometry, true);
  node->SetName(ToCString(fn.name()));
  node->GetCustomData()->SetString(MYDP, ToCString(fn.fullPathName()));
  return node;
}
