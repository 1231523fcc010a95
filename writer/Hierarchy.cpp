// Hierarchy writing: a transform per host group, a transform with a mesh shape per
// polygonal host node, parented through the node map.
#include "bindings/HostApi.h"
#include "bindings/MayaVersionCalls.h"
#include "core/MayaConverter.h"

namespace {

MObject ParentTransform(C3DScene* scene, C3DSceneNode* node,
                        const CHashMap<C3DSceneNode*, C3DSceneNode*, MObject>& nodeMap) {
  MObject parent = MObject::kNullObj;
  if (scene != nullptr) {
    C3DSceneNode* hostParent = scene->GetParent(node);
    if (hostParent != nullptr) nodeMap.Lookup(hostParent, parent);
  }
  return parent;
}

}  // namespace

MStatus CMayaConverter::BuildMayaScene(C3DScene* scene) {
  m_pScene = scene;
  m_uvSetNameMap.RemoveAll();
  m_textureMap.RemoveAll();
  m_materialMap.RemoveAll();
  m_nodeMap.RemoveAll();

  if (scene != nullptr) {
    POSITION position = scene->GetFirstNode(0xFFFFFFFF, 0, nullptr, nullptr);
    while (position != nullptr) {
      C3DBaseObject* object = nullptr;
      C3DSceneNode* node = scene->GetNextNode(object, position);
      // A node without an object has no kind to write; it is skipped like other kinds.
      if (node == nullptr || object == nullptr) continue;
      switch (object->GetKindOf()) {
        case KIV_OBJECT_GROUP:  // 8
          WriteGroupNode(node);
          break;
        case KIV_OBJECT_POLYGONAL:  // 1
          WriteMeshNode(node);
          break;
        default:
          break;
      }
    }
  }
  m_pScene = nullptr;
  return MS::kSuccess;
}

MStatus CMayaConverter::WriteGroupNode(C3DSceneNode* node) {
  MObject parent = ParentTransform(m_pScene, node, m_nodeMap);
  MStatus status;
  MFnTransform transform;
  transform.create(parent, &status);
  if (status != MS::kSuccess) return MS::kFailure;
  if (parent != MObject::kNullObj) {
    MFnDagNode parentFn(parent);
    MObject child = transform.object();
    parentFn.addChild(child, MFnDagNode::kNextPos, false);
  }
  SetNodeName(transform, MakeMayaNodeName(node->GetName(), CString(u"Group")));
  m_nodeMap.SetAt(node, transform.object());
  SetIntPlugValue(transform.object(), "visibility", node->IsFlagSet(KIV_NODE_HIDDEN) ? 0 : 1);
  return MS::kSuccess;
}

MStatus CMayaConverter::WriteMeshNode(C3DSceneNode* node) {
  C3DGeomObject* geometry = node->GetGeomObject(0);
  if (geometry == nullptr || geometry->GetFaceList() == nullptr) return MS::kFailure;

  MObject parent = ParentTransform(m_pScene, node, m_nodeMap);
  MStatus status;
  MFnTransform transform;
  const MObject transformObject = transform.create(parent, &status);
  if (status != MS::kSuccess) return MS::kFailure;
  const MString name = MakeMayaNodeName(node->GetName(), CString(u"Obj"));
  SetNodeName(transform, name);

  MObject mesh;
  status = CreateMayaMesh(geometry, mesh, transformObject);
  // The transform stays, named and empty, outside the node map.
  if (status != MS::kSuccess) return MS::kFailure;

  MFnMesh meshFn;
  status = meshFn.setObject(mesh);
  if (status != MS::kSuccess) return status;
  SetNodeName(meshFn, name);
  m_nodeMap.SetAt(node, transformObject);
  SetIntPlugValue(mesh, "visibility", node->IsFlagSet(KIV_NODE_HIDDEN) ? 0 : 1);
  return MS::kSuccess;
}
