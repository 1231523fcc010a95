// Per-face material assignment: a mesh with one material joins that material's shading
// group as a whole; otherwise each material gets an object group of its faces.
#include <string>
#include <unordered_map>
#include <vector>

#include "bindings/HostApi.h"
#include "core/MayaConverter.h"

MStatus CMayaConverter::WriteFaceMaterials(C3DGeomObject* geometry, const MObject& mesh) {
  if ((m_nFlags & CF_MATERIALS) == 0) return MS::kSuccess;
  MStatus status;
  MFnMesh fn(mesh, &status);
  if (status != MS::kSuccess) return status;
  if (geometry == nullptr) return MS::kSuccess;

  CreateMaterialShaders(geometry);

  const CFaceList& faces = *geometry->GetFaceList();
  const UINT faceCount = faces.GetCount();
  CMaterialUsageTable& usage = geometry->GetMaterialUsage(true);
  const unsigned int identifiers = usage.GetCount();

  // Faces per identifier in one pass, ascending, instead of one pass per identifier.
  std::unordered_map<unsigned int, std::vector<int>> facesOf;
  if (identifiers > 1) {
    facesOf.reserve(identifiers);
    for (UINT i = 0; i < faceCount; ++i) facesOf[faces.GetFaceMaterialID(i)].push_back(static_cast<int>(i));
  }

  FreshObjectGroups fresh;
  fresh.mesh = mesh;
  if (FindChildPlug(fn.findPlug("iog").elementByLogicalIndex(0), "og").numElements() == 0) m_pFreshGroups = &fresh;
  unsigned int position = usage.GetStartPosition();
  while (position != skv_hash::kEndPosition) {
    unsigned int id = 0;
    unsigned int used = 0;
    usage.GetNextAssoc(position, id, used);
    MObject shadingGroup;
    if (!m_materialMap.Lookup(id, shadingGroup)) continue;
    MFnSet set(shadingGroup);
    if (identifiers <= 1) {
      AssignWholeMesh(shadingGroup, mesh, 0);
      continue;
    }
    const std::vector<int>& members = facesOf[id];
    MIntArray indices(members.data(), static_cast<unsigned int>(members.size()));
    MFnSingleIndexedComponent component;
    MObject faceComponent = component.create(MFn::kMeshPolygonComponent);
    component.addElements(indices);
    AssignFaceGroup(shadingGroup, mesh, 0, faceComponent);
  }
  m_pFreshGroups = nullptr;
  return MS::kSuccess;
}

MStatus CMayaConverter::AssignWholeMesh(const MObject& shadingGroup, const MObject& mesh,
                                        unsigned int instance) {
  MFnDependencyNode fn(mesh);
  MPlug element = fn.findPlug("iog").elementByLogicalIndex(instance);
  DisconnectAll(element, true, true);
  int index = -1;
  ConnectToArrayElement(element, shadingGroup, "dagSetMembers", &index);
  return MS::kSuccess;
}

MStatus CMayaConverter::AssignFaceGroup(const MObject& shadingGroup, const MObject& mesh,
                                        unsigned int instance, const MObject& faces) {
  MFnDependencyNode meshFn(mesh);
  MPlug instanceElement = meshFn.findPlug("iog").elementByLogicalIndex(instance);
  MPlug groups = FindChildPlug(instanceElement, "og");
  FreshObjectGroups* fresh =
      m_pFreshGroups != nullptr && m_pFreshGroups->mesh == mesh && instance == 0 ? m_pFreshGroups : nullptr;

  MPlug element;
  MObject groupId;
  bool reused = false;
  const std::string owner = shadingGroup.isNull() ? std::string() : MFnDependencyNode(shadingGroup).name().asChar();
  if (fresh != nullptr) {
    auto known = fresh->byOwner.find(owner);
    if (known != fresh->byOwner.end()) {
      MPlug content = FindChildPlug(groups.elementByLogicalIndex(known->second), "gcl");
      MObject listObject;
      content.getValue(listObject, MDGContext::fsNormal);
      MFnComponentListData list(listObject);
      list.add(faces);
      content.setValue(listObject);
      return MS::kSuccess;
    }
  }
  MIntArray indices;
  if (fresh == nullptr) groups.getExistingArrayAttributeIndices(indices);
  const unsigned int count = fresh != nullptr ? fresh->count : indices.length();
  for (unsigned int i = 0; fresh == nullptr && i < count; ++i) {
    MPlug existing = groups.elementByLogicalIndex(static_cast<unsigned int>(indices[i]));
    MObject owner = ConnectedNode(existing);
    MPlug content = FindChildPlug(existing, "gcl");
    MObject listObject;
    content.getValue(listObject, MDGContext::fsNormal);
    MFnComponentListData list(listObject);
    if (owner == shadingGroup) {
      // The faces join the group this shading group already has on the mesh.
      list.add(faces);
      content.setValue(listObject);
      return MS::kSuccess;
    }
    if (list.has(faces)) {
      element = existing;
      reused = true;
      break;
    }
  }

  if (reused) {
    groupId = ConnectedNode(FindChildPlug(element, "objectGroupId"));
  } else {
    element = groups.elementByLogicalIndex(count);
    if (fresh != nullptr) fresh->byOwner.emplace(owner, fresh->count++);
    MFnDependencyNode groupIdFn;
    groupId = groupIdFn.create("groupId");
    SetIntPlugValue(groupId, "isHistoricallyInteresting", 0);

    MFnComponentListData list;
    MObject listObject = list.create();
    list.add(faces);
    FindChildPlug(element, "gcl").setValue(listObject);
    ConnectAttrToPlug(groupId, "groupId", FindChildPlug(element, "objectGroupId"));

    // A mesh with history gets the group in that history too.
    MPlug inMesh = meshFn.findPlug("inMesh");
    MPlugArray sources;
    inMesh.connectedTo(sources, true, false);
    if (sources.length() > 0 || inMesh.numConnectedChildren() > 0) {
      MPlug upstream;
      ConnectedPlug(inMesh, upstream);
      MFnDependencyNode partsFn;
      MObject parts = partsFn.create("groupParts");
      partsFn.findPlug("ic").setValue(listObject);
      SetIntPlugValue(parts, "isHistoricallyInteresting", 0);
      ConnectPlugToAttr(upstream, parts, "inputGeometry");
      ConnectPlugsByName(groupId, "groupId", parts, "groupId");
      DisconnectPlugs(upstream, inMesh);
      ConnectAttrToPlug(parts, "outputGeometry", inMesh);
    }
  }

  MPlug color = FindChildPlug(element, "objectGrpColor");
  DisconnectAll(color, true, true);
  ConnectAttrToPlug(shadingGroup, "mwc", color);
  MFnDependencyNode groupIdFn(groupId);
  DisconnectAll(groupIdFn.findPlug("message"), true, true);
  DisconnectAll(element, true, true);

  MFnDependencyNode setFn(shadingGroup);
  MPlug groupNodes = setFn.findPlug("groupNodes");
  const int groupIndex = groupNodes.node().isNull() ? -1 : FindFreeElement(groupNodes, -1);
  MPlug members = setFn.findPlug("dagSetMembers");
  const int memberIndex = members.node().isNull() ? -1 : FindFreeElement(members, groupIndex);
  if (memberIndex >= 0) {
    MPlug message = groupIdFn.findPlug("message");
    int index = memberIndex;
    ConnectToArrayElement(message, shadingGroup, "groupNodes", &index);
    index = memberIndex;
    ConnectToArrayElement(element, shadingGroup, "dagSetMembers", &index);
  }
  return MS::kSuccess;
}
