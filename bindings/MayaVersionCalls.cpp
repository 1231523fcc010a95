#include "bindings/MayaVersionCalls.h"

MString SetNodeName(MFnDependencyNode& node, const MString& name, MStatus* status) {
#if MAYA_API_VERSION >= 201400
  return node.setName(name, false, status);
#else
  return node.setName(name, status);
#endif
}

MStatus AddToSelection(MSelectionList& list, const MString& name) {
#if MAYA_API_VERSION >= 201400
  return list.add(name, false);
#else
  return list.add(name);
#endif
}

MStatus GetConnectedSetsAndMembers(MFnMesh& mesh, unsigned int instanceNumber, MObjectArray& sets,
                                   MObjectArray& components, bool renderableSetsOnly) {
#if MAYA_API_VERSION >= 201500
  MFnDagNode& dag = mesh;
  return dag.getConnectedSetsAndMembers(instanceNumber, sets, components, renderableSetsOnly);
#else
  return mesh.getConnectedSetsAndMembers(instanceNumber, sets, components, renderableSetsOnly);
#endif
}

MStatus CreateColorSetDataMesh(MFnMesh& mesh, MString& name,
                               MFnMesh::MColorRepresentation representation) {
#if MAYA_API_VERSION >= 201600
  return mesh.createColorSetDataMesh(name, false, representation);
#else
  (void)representation;
  return mesh.createColorSetDataMesh(name);
#endif
}
