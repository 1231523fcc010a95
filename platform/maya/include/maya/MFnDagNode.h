#pragma once
#include <maya/MDagPath.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>
#include <maya/MObjectArray.h>

class OPENMAYA_EXPORT MFnDagNode : public MFnDependencyNode {
 public:
  enum { kNextPos = 0xff };
  MFnDagNode();
  MFnDagNode(const MObject& object, MStatus* status = NULL);
  MFnDagNode(const MDagPath& path, MStatus* status = NULL);
  ~MFnDagNode() override;
  MFn::Type type() const override;
  MStatus setObject(MObject& object) override;
  MStatus setObject(const MObject& object) override;
  virtual MStatus setObject(const MDagPath& path);

  MObject create(const MString& type, const MObject& parent = MObject::kNullObj, MStatus* status = NULL);
  MObject create(const MString& type, const MString& name, const MObject& parent = MObject::kNullObj,
                 MStatus* status = NULL);

  unsigned int parentCount(MStatus* status = NULL) const;
  MObject parent(unsigned int i, MStatus* status = NULL) const;
  unsigned int childCount(MStatus* status = NULL) const;
  MObject child(unsigned int i, MStatus* status = NULL) const;
  MStatus addChild(MObject& child, unsigned int index = kNextPos, bool keepExistingParents = false);
  MStatus removeChild(MObject& child);
  MStatus removeChildAt(unsigned int index);
  bool hasParent(const MObject& node, MStatus* status = NULL) const;
  bool hasChild(const MObject& node, MStatus* status = NULL) const;
  bool isChildOf(const MObject& node, MStatus* status = NULL) const;
  bool isParentOf(const MObject& node, MStatus* status = NULL) const;

  bool isIntermediateObject(MStatus* status = NULL) const;
  MStatus setIntermediateObject(bool isIntermediate);
  bool inUnderWorld(MStatus* = NULL) const { return false; }

  // The attached path, or the first path to the node when attached by object.
  MString fullPathName(MStatus* status = NULL) const;
  MString partialPathName(MStatus* status = NULL) const;
  MStatus getPath(MDagPath& path) const;
  MDagPath dagPath(MStatus* status = NULL) const;
  MStatus getAllPaths(MDagPathArray& paths) const;
  bool isInstanced(bool indirect = true, MStatus* status = NULL) const;
  unsigned int instanceCount(bool total, MStatus* status = NULL) const;
  MMatrix transformationMatrix(MStatus* status = NULL) const;

#if SKV_API_AT_LEAST(201500)
  // Sets the instance belongs to, with the member components (null = whole object).
  MStatus getConnectedSetsAndMembers(unsigned int instanceNumber, MObjectArray& sets,
                                     MObjectArray& comps, bool renderableSetsOnly) const;
#endif

 protected:
  friend struct MApiAccess;
  MDagPath m_path;  // set when attached through a path
};
