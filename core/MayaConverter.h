// The state of one conversion, in either direction. Every reader and writer operation is
// a member, so they share the object creator, the current DAG path, the tables, the
// flags and the host scene.
#pragma once

#include "bindings/MayaApi.h"
#include "bindings/WinApi.h"
#include "core/ConversionFlags.h"
#include "core/HashMap.h"

#include <string>
#include <unordered_map>

class C3DObjectCreator;
class C3DScene;
class C3DSceneNode;
class C3DGeomObject;
class CUVWChannel;
class CMaterialMap;
class C3DVector;

class CMayaConverter {
 public:
  explicit CMayaConverter(unsigned int flags);
  CMayaConverter(const CMayaConverter&) = delete;
  CMayaConverter& operator=(const CMayaConverter&) = delete;
  virtual ~CMayaConverter();

  // Hands the scene made by a read to the caller.
  C3DScene* ReleaseScene();

  // Reader: DAG scan.
  MStatus ScanDag();
  bool IsDagNodeVisible(MFnDagNode& node);
  void ConvertToPolygons(const MDagPath& path);

  // Reader: scene node building.
  MStatus BuildSceneNodes(const MDagPathArray& paths);
  C3DSceneNode* FindParentNode(const MDagPath& path);
  C3DSceneNode* CreateGroupNode(const MObject& transform);
  C3DSceneNode* CreateMeshNode(const MObject& mesh);

  // Reader: per-mesh readers, run by CreateMeshNode in this order.
  MStatus ReadMeshGeometry(const MObject& mesh, C3DGeomObject* geometry);
  MStatus ReadUVSets(const MObject& mesh, C3DGeomObject* geometry);
  MStatus ReadColorSets(const MObject& mesh, C3DGeomObject* geometry);
  MStatus ReadNormals(const MObject& mesh, C3DGeomObject* geometry);
  MStatus ReadMaterials(const MObject& mesh, C3DGeomObject* geometry);

  MDagPath GetCurrentPath() const;
  MStatus ReadPointsAndFaces(MFnMesh& mesh, C3DGeomObject* geometry);
  MStatus ReadNormalChannel(MFnMesh& mesh, C3DGeomObject* geometry);
  static bool IsNullVector(const C3DVector& vector);
  MObject FindSurfaceShader(const MObject& mesh, const MObject& set);

  // Writer: hierarchy.
  MStatus BuildMayaScene(C3DScene* scene);
  MStatus WriteGroupNode(C3DSceneNode* node);
  MStatus WriteMeshNode(C3DSceneNode* node);
  static MString MakeMayaNodeName(CString name, const CString& prefix);

  // Writer: mesh creation and the per-mesh writers it runs in this order.
  MStatus CreateMayaMesh(C3DGeomObject* geometry, MObject& mesh, const MObject& parent);
  MStatus WriteUVSets(C3DGeomObject* geometry, const MObject& mesh);
  MStatus WriteColorSets(C3DGeomObject* geometry, const MObject& mesh);
  MStatus WriteNormals(C3DGeomObject* geometry, const MObject& mesh);
  MStatus WriteFaceMaterials(C3DGeomObject* geometry, const MObject& mesh);

  // Writer: UV sets and the texture links they feed.
  int FindUVSetIndex(MObject mesh, const MString& name);
  MObject LinkTextureToUVSet(MObject fileTexture, MObject mesh, unsigned int index);
  MObject CreatePlace2dTexture(MObject fileTexture);

  // Writer: per-face materials.
  MStatus AssignWholeMesh(const MObject& shadingGroup, const MObject& mesh, unsigned int instance);
  MStatus AssignFaceGroup(const MObject& shadingGroup, const MObject& mesh, unsigned int instance,
                          const MObject& faces);

  // Writer: shaders and file textures.
  MStatus CreateMaterialShaders(C3DGeomObject* geometry);
  MObject CreatePhongShader(const MString& name);
  MObject FindNodeByName(const MString& name);
  MObject FindShadingGroup(MObject shader);
  MObject CreateFileTexture(CMaterialMap* map);

  // Writer: plug lookup and connection helpers.
  MStatus SetIntPlugValue(const MObject& node, const MString& attribute, int value);
  MStatus ConnectPlugsByName(const MObject& source, const MString& sourceAttribute,
                             const MObject& destination, const MString& destinationAttribute);
  MStatus ConnectAttrToPlug(const MObject& source, const MString& sourceAttribute,
                            const MPlug& destination);
  MStatus ConnectPlugToAttr(const MPlug& source, const MObject& destination,
                            const MString& destinationAttribute);
  MStatus ConnectToArrayElement(const MPlug& source, const MObject& node,
                                const MString& arrayAttribute, int* index = nullptr);
  MStatus DisconnectPlugs(const MPlug& source, const MPlug& destination);
  MStatus DisconnectAll(const MPlug& plug, bool incoming, bool outgoing);
  int FindFreeElement(const MPlug& arrayPlug, int start);
  MObject ConnectedNode(const MPlug& plug);
  MStatus ConnectedPlug(const MPlug& plug, MPlug& connected);
  MPlug FindNamedPlug(MFnDependencyNode& node, const MString& name, MStatus* status = nullptr);
  MPlug FindChildPlug(const MPlug& compound, const MString& name, MStatus* status = nullptr);

  // A transform that gets no host node but lets the parent search climb through it.
  static C3DSceneNode* PassThroughMarker() {
    return reinterpret_cast<C3DSceneNode*>(~static_cast<std::uintptr_t>(0));
  }

  // Fields, in this order.
  C3DObjectCreator* m_pObjectCreator = nullptr;
  MDagPath m_currentPath;
  CHashMap<CString, CString&, CUVWChannel*> m_uvSetNameMap;
  CHashMap<unsigned int, unsigned int&, MObject> m_textureMap;
  CHashMap<unsigned int, unsigned int&, MObject> m_materialMap;
  CHashMap<C3DSceneNode*, C3DSceneNode*, MObject> m_nodeMap;
  CHashMap<CString, CString&, C3DSceneNode*> m_pathToNodeMap;
  unsigned int m_nFlags;
  C3DScene* m_pScene = nullptr;

  // Object groups that WriteFaceMaterials made on a mesh that had none: objectGroups index
  // by the name of its shading group (empty for none), and their number. Their faces never
  // overlap, so finding a group needs no look at the component lists, and a mesh with many
  // materials is written in time linear in them.
  struct FreshObjectGroups {
    MObject mesh;
    std::unordered_map<std::string, unsigned int> byOwner;
    unsigned int count = 0;
  };
  FreshObjectGroups* m_pFreshGroups = nullptr;
};
