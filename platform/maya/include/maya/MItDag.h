#pragma once
// Iteration over every DAG path below a root (an instanced subtree once per path).
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include <memory>

class OPENMAYA_EXPORT MItDag {
 public:
  enum TraversalType { kInvalidType = 0, kDepthFirst, kBreadthFirst };
  MItDag(TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid, MStatus* status = NULL);
  ~MItDag();
  MItDag(const MItDag&) = delete;
  MItDag& operator=(const MItDag&) = delete;

  MStatus reset();
  MStatus reset(const MObject& root, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);
  MStatus reset(const MDagPath& root, TraversalType type = kDepthFirst, MFn::Type filter = MFn::kInvalid);
  MStatus next();
  bool isDone(MStatus* status = NULL) const;
  MStatus prune();
  MObject currentItem(MStatus* status = NULL) const;
  MObject item(MStatus* status = NULL) const { return currentItem(status); }
  MStatus getPath(MDagPath& path) const;
  MString fullPathName(MStatus* status = NULL) const;
  MString partialPathName(MStatus* status = NULL) const;
  unsigned int depth(MStatus* status = NULL) const;
  MObject root(MStatus* status = NULL);
  TraversalType getType(MStatus* status = NULL) const;
  bool isInstanced(bool indirect = true, MStatus* status = NULL) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
