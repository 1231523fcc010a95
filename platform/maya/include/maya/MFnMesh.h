#pragma once
// Polygon mesh function set.
#include <maya/MColor.h>
#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFloatVectorArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MIntArray.h>
#include <maya/MObjectArray.h>
#include <maya/MPointArray.h>
#include <maya/MStringArray.h>
#include <maya/MUintArray.h>
#include <maya/MVectorArray.h>

#include <memory>

class MDGModifier;
class MSelectionList;

class OPENMAYA_EXPORT MFnMesh : public MFnDagNode {
 public:
  enum MColorRepresentation { kAlpha = 1, kRGB = 3, kRGBA = 4 };
  enum { kInstanceUnspecified = -1 };

  MFnMesh();
  MFnMesh(const MObject& object, MStatus* status = NULL);
  MFnMesh(const MDagPath& path, MStatus* status = NULL);
  ~MFnMesh() override;
  MFn::Type type() const override;

  // Creates a mesh shape. parentOrOwner: a transform (the shape goes below it; the shape
  // is returned), null (a new transform is made too and returned, as Maya does), or a
  // mesh data object (the data is filled). Validation failures create nothing.
  MObject create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                 const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                 MObject parentOrOwner = MObject::kNullObj, MStatus* status = NULL);
  MObject create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                 const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                 const MFloatArray& uArray, const MFloatArray& vArray,
                 MObject parentOrOwner = MObject::kNullObj, MStatus* status = NULL);
  MObject create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                 const MIntArray& polygonCounts, const MIntArray& polygonConnects,
                 MObject parentOrOwner = MObject::kNullObj, MStatus* status = NULL);

  // Topology and points
  int numVertices(MStatus* status = NULL) const;
  int numEdges(MStatus* status = NULL) const;
  int numPolygons(MStatus* status = NULL) const;
  int numFaceVertices(MStatus* status = NULL) const;
  int polygonVertexCount(int polygonId, MStatus* status = NULL) const;
  MStatus getPolygonVertices(int polygonId, MIntArray& vertexList) const;
  MStatus getVertices(MIntArray& vertexCount, MIntArray& vertexList) const;
  MStatus getPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
  MStatus getPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject) const;
  MStatus getPoint(int vertexId, MPoint& pos, MSpace::Space space = MSpace::kObject) const;
  MStatus setPoints(MFloatPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
  MStatus setPoints(MPointArray& vertexArray, MSpace::Space space = MSpace::kObject);
  MStatus getEdgeVertices(int edgeId, int vertexList[2]) const;
  bool isEdgeSmooth(int edgeId, MStatus* status = NULL) const;
  MStatus setEdgeSmoothing(int edgeId, bool smooth = true);
  MStatus getPolygonNormal(int polygonId, MVector& normal, MSpace::Space space = MSpace::kObject) const;

  // Normals
  int numNormals(MStatus* status = NULL) const;
  MStatus getNormals(MFloatVectorArray& normals, MSpace::Space space = MSpace::kObject) const;
  MStatus getFaceNormalIds(int faceIndex, MIntArray& normals) const;
  MStatus getNormalIds(MIntArray& normalIdCounts, MIntArray& normalIds) const;
  MStatus getFaceVertexNormal(int faceIndex, int vertexIndex, MVector& normal,
                              MSpace::Space space = MSpace::kObject) const;
  MStatus getFaceVertexNormals(int faceIndex, MFloatVectorArray& normals,
                               MSpace::Space space = MSpace::kObject) const;
  MStatus getVertexNormal(int vertexId, bool angleWeighted, MVector& normal,
                          MSpace::Space space = MSpace::kObject) const;
  MStatus setFaceVertexNormals(MVectorArray& normalArray, MIntArray& faceList, MIntArray& vertexList,
                               MSpace::Space space = MSpace::kObject);
  MStatus setFaceVertexNormal(MVector& normal, int faceId, int vertexId,
                              MSpace::Space space = MSpace::kObject, MDGModifier* modifier = NULL);
  MStatus unlockFaceVertexNormals(MIntArray& faceList, MIntArray& vertexList);
  bool isNormalLocked(int normalId, MStatus* status = NULL) const;

  // UV sets
  int numUVSets(MStatus* status = NULL) const;
  int numUVs(MStatus* status = NULL) const;
  int numUVs(const MString& uvSet, MStatus* status = NULL) const;
  MStatus getUVSetNames(MStringArray& setNames) const;
  MString currentUVSetName(MStatus* status = NULL, int instance = kInstanceUnspecified) const;
  MStatus getCurrentUVSetName(MString& setName, int instance = kInstanceUnspecified) const;
  MStatus setCurrentUVSetName(const MString& setName, MDGModifier* modifier = NULL,
                              MSelectionList* currentSelection = NULL);
  MStatus createUVSet(MString& uvSetName, MDGModifier* modifier = NULL, MUintArray* instances = NULL);
  MString createUVSetWithName(const MString& uvSetName, MDGModifier* modifier = NULL,
                              MUintArray* instances = NULL, MStatus* status = NULL);
  MStatus createUVSetDataMesh(MString& uvSetName);
  MString createUVSetDataMeshWithName(const MString& uvSetName, MStatus* status = NULL);
  MStatus deleteUVSet(const MString& setName, MDGModifier* modifier = NULL,
                      MSelectionList* currentSelection = NULL);
  MStatus renameUVSet(const MString& origName, const MString& newName, MDGModifier* modifier = NULL);
  MStatus getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet = NULL) const;
  MStatus setUVs(const MFloatArray& uArray, const MFloatArray& vArray, const MString* uvSet = NULL);
  MStatus getUV(int uvId, float& u, float& v, const MString* uvSet = NULL) const;
  MStatus getAssignedUVs(MIntArray& uvCounts, MIntArray& uvIds, const MString* uvSet = NULL) const;
  MStatus assignUVs(const MIntArray& uvCounts, const MIntArray& uvIds, const MString* uvSet = NULL);
  MStatus clearUVs(const MString* uvSet = NULL);
  MStatus getPolygonUVid(int polygonId, int vertexIndex, int& uvId, const MString* uvSet = NULL) const;
  MStatus getPolygonUV(int polygonId, int vertexIndex, float& u, float& v,
                       const MString* uvSet = NULL) const;
  // File textures whose uvChooser is fed by this mesh's set.
  MStatus getAssociatedUVSetTextures(const MString uvSetName, MObjectArray& textures) const;

  // Colour sets
  int numColorSets(MStatus* status = NULL) const;
  int numColors(MStatus* status = NULL) const;
  int numColors(const MString& colorSet, MStatus* status = NULL) const;
  MStatus getColorSetNames(MStringArray& setNames) const;
  MString currentColorSetName(int instance = kInstanceUnspecified, MStatus* status = NULL) const;
  MStatus getCurrentColorSetName(MString& setName, int instance = kInstanceUnspecified) const;
  MStatus setCurrentColorSetName(const MString& colorSet, MDGModifier* modifier = NULL,
                                 MSelectionList* currentSelection = NULL);
  MStatus createColorSet(MString& colorSetName, MDGModifier* modifier = NULL, MUintArray* instances = NULL);
  MStatus createColorSet(MString& colorSetName, MDGModifier* modifier, bool clamped,
                         MColorRepresentation rep, MUintArray* instances = NULL);
  MString createColorSetWithName(const MString& colorSetName, MDGModifier* modifier = NULL,
                                 MUintArray* instances = NULL, MStatus* status = NULL);
#if SKV_API_AT_LEAST(201600)
  MStatus createColorSetDataMesh(MString& colorSetName, bool clamped, MColorRepresentation rep);
#endif
#if SKV_API_BEFORE(201600)
  MStatus createColorSetDataMesh(MString& colorSetName);
#endif
  MStatus deleteColorSet(const MString& colorSetName, MDGModifier* modifier = NULL,
                         MSelectionList* currentSelection = NULL);
  MStatus getColors(MColorArray& colors, const MString* colorSet = NULL,
                    const MColor* defaultUnsetColor = NULL) const;
  // One colour per face-vertex in face order; uncoloured ones get defaultUnsetColor, or
  // (-1, -1, -1, -1) without one.
  MStatus getFaceVertexColors(MColorArray& colors, const MString* colorSet = NULL,
                              const MColor* defaultUnsetColor = NULL) const;
  MStatus setColors(MColorArray& colors, const MString* colorSet = NULL,
                    MColorRepresentation rep = kRGBA);
  MStatus assignColors(const MIntArray& colorIds, const MString* colorSet = NULL);
  MStatus clearColors(const MString* colorSet = NULL);
  // The index into the face-vertex colour array (getFaceVertexColors) of a face corner.
  MStatus getFaceVertexColorIndex(int faceIndex, int localVertexIndex, int& colorIndex,
                                  const MString* colorSet = NULL) const;
  // The colour id (index into getColors) of a face corner.
  MStatus getColorIndex(int faceIndex, int localVertexIndex, int& colorIndex,
                        const MString* colorSet = NULL) const;
  MColorRepresentation getColorRepresentation(const MString& colorSet, MStatus* status = NULL) const;
  bool isColorClamped(const MString& colorSet, MStatus* status = NULL) const;
  MStatus setFaceColor(const MColor& color, int faceIndex, MColorRepresentation rep = kRGBA);

#if SKV_API_BEFORE(201500)
  MStatus getConnectedSetsAndMembers(unsigned int instanceNumber, MObjectArray& sets,
                                     MObjectArray& comps, bool renderableSetsOnly) const;
#endif
  MStatus getConnectedShaders(unsigned int instanceNumber, MObjectArray& shaders, MIntArray& indices) const;
};
