#pragma once
// A path from the world to a DAG node; one per instance of an instanced node.
#include <maya/MFn.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>
#include <vector>

class MDagPathArray;

class OPENMAYA_EXPORT MDagPath {
 public:
  MDagPath();
  MDagPath(const MDagPath& other);
  ~MDagPath();
  MDagPath& operator=(const MDagPath& other);
  bool operator==(const MDagPath& other) const;
  bool operator!=(const MDagPath& other) const { return !(*this == other); }

  static MStatus getAPathTo(const MObject& node, MDagPath& path);
  static MStatus getAllPathsTo(const MObject& node, MDagPathArray& paths);

  bool hasFn(MFn::Type type, MStatus* status = NULL) const;
  MFn::Type apiType(MStatus* status = NULL) const;
  bool isValid(MStatus* status = NULL) const;
  MObject node(MStatus* status = NULL) const;
  MObject transform(MStatus* status = NULL) const;
  unsigned int length(MStatus* status = NULL) const;
  MStatus extendToShape();
  MStatus extendToShapeDirectlyBelow(unsigned int index);
  MStatus numberOfShapesDirectlyBelow(unsigned int& count) const;
  unsigned int childCount(MStatus* status = NULL) const;
  MObject child(unsigned int index, MStatus* status = NULL) const;
  MStatus push(const MObject& child);
  MStatus pop(unsigned int count = 1);
  MStatus set(const MDagPath& src);
  MStatus getPath(MDagPath& path, unsigned int index = 0) const;

  MMatrix inclusiveMatrix(MStatus* status = NULL) const;
  MMatrix exclusiveMatrix(MStatus* status = NULL) const;
  MMatrix inclusiveMatrixInverse(MStatus* status = NULL) const;
  MMatrix exclusiveMatrixInverse(MStatus* status = NULL) const;

  MString fullPathName(MStatus* status = NULL) const;
  MString partialPathName(MStatus* status = NULL) const;
  bool isInstanced(bool indirect = true, MStatus* status = NULL) const;
  unsigned int instanceNumber(MStatus* status = NULL) const;

 private:
  friend struct MApiAccess;
  bool m_set = false;                           // false = empty path (invalid)
  std::vector<std::weak_ptr<mse::Node>> m_chain; // root-most first, world excluded
};
