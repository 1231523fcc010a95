#pragma once
// Iteration over the nodes upstream or downstream of a node or plug.
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <memory>

class OPENMAYA_EXPORT MItDependencyGraph {
 public:
  enum Direction { kDownstream, kUpstream };
  enum Traversal { kDepthFirst, kBreadthFirst };
  enum Level { kNodeLevel, kPlugLevel };

  MItDependencyGraph(MObject& rootNode, MFn::Type filter = MFn::kInvalid,
                     Direction direction = kDownstream, Traversal traversal = kDepthFirst,
                     Level level = kNodeLevel, MStatus* status = NULL);
  MItDependencyGraph(MPlug& rootPlug, MFn::Type filter = MFn::kInvalid,
                     Direction direction = kDownstream, Traversal traversal = kDepthFirst,
                     Level level = kNodeLevel, MStatus* status = NULL);
  ~MItDependencyGraph();
  MItDependencyGraph(const MItDependencyGraph&) = delete;
  MItDependencyGraph& operator=(const MItDependencyGraph&) = delete;

  MStatus reset();
  MStatus next();
  bool isDone(MStatus* status = NULL) const;
  MStatus prune();
  MObject thisNode(MStatus* status = NULL) const;
  MObject currentItem(MStatus* status = NULL) const { return thisNode(status); }
  MPlug thisPlug(MStatus* status = NULL) const;
  MObject rootNode(MStatus* status = NULL) const;
  void disablePruningOnFilter();
  void enablePruningOnFilter();
  bool isPruningOnFilter(MStatus* status = NULL) const;
  MStatus setCurrentFilter(MFn::Type filter);
  MFn::Type currentFilter(MStatus* status = NULL) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
