#pragma once
// Object sets and shading groups.
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MSelectionList.h>

class OPENMAYA_EXPORT MFnSet : public MFnDependencyNode {
 public:
  enum Restriction { kNone, kVerticesOnly, kEdgesOnly, kFacetsOnly, kEditPointsOnly, kRenderableOnly };
  MFnSet();
  MFnSet(const MObject& object, MStatus* status = NULL);
  ~MFnSet() override;
  MFn::Type type() const override;

  MObject create(const MSelectionList& members, Restriction restriction = kNone,
                 MStatus* status = NULL);
  MStatus getMembers(MSelectionList& members, bool flatten) const;
  bool isMember(const MObject& object, MStatus* status = NULL) const;
  bool isMember(const MDagPath& path, const MObject& component = MObject::kNullObj,
                MStatus* status = NULL) const;
  MStatus addMember(const MObject& object);
  MStatus addMember(const MDagPath& path, const MObject& component = MObject::kNullObj);
  MStatus removeMember(const MObject& object);
  MStatus clear();
  Restriction restriction(MStatus* status = NULL) const;
};
