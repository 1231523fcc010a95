#pragma once
// Iteration over the polygons of a mesh (all, or those of a face component).
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

#include <memory>
#include <vector>

class OPENMAYA_EXPORT MItMeshPolygon {
 public:
  MItMeshPolygon(const MObject& polyObject, MStatus* status = NULL);
  MItMeshPolygon(const MDagPath& polyObject, const MObject& component = MObject::kNullObj,
                 MStatus* status = NULL);
  ~MItMeshPolygon();
  MItMeshPolygon(const MItMeshPolygon&) = delete;
  MItMeshPolygon& operator=(const MItMeshPolygon&) = delete;

  bool isDone(MStatus* status = NULL);
  MStatus next();
  MStatus reset();
  unsigned int count(MStatus* status = NULL);
  unsigned int index(MStatus* status = NULL);
  MStatus setIndex(int index, int& prevIndex);
  unsigned int polygonVertexCount(MStatus* status = NULL);
  int vertexIndex(int index, MStatus* status = NULL);
  MStatus getVertices(MIntArray& vertices);
  MStatus getPoints(MPointArray& points, MSpace::Space space = MSpace::kObject);
  MObject polygon(MStatus* status = NULL);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
