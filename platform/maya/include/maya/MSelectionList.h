#pragma once
#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <vector>

class OPENMAYA_EXPORT MSelectionList {
 public:
  enum MergeStrategy { kMergeNormal = 0, kXORWithList, kRemoveFromList };
  MSelectionList();
  MSelectionList(const MSelectionList& other);
  ~MSelectionList();
  MSelectionList& operator=(const MSelectionList& other);

  MStatus clear();
  bool isEmpty(MStatus* status = NULL) const;
  unsigned int length(MStatus* status = NULL) const;
#if SKV_API_AT_LEAST(201400)
  // A name, DAG path or pattern ("pCube*"); matches are added in creation order.
  MStatus add(const MString& matchString, const bool searchChildNamespacesToo = false);
#endif
#if SKV_API_BEFORE(201400)
  MStatus add(const MString& matchString);
#endif
  MStatus add(const MObject& object, const bool mergeWithExisting = false);
  MStatus add(const MDagPath& path, const MObject& component = MObject::kNullObj,
              const bool mergeWithExisting = false);
  MStatus add(const MPlug& plug, const bool mergeWithExisting = false);
  MStatus remove(unsigned int index);
  MStatus getDependNode(unsigned int index, MObject& depNode) const;
  MStatus getDagPath(unsigned int index, MDagPath& dagPath, MObject& component) const;
  MStatus getDagPath(unsigned int index, MDagPath& dagPath) const;
  MStatus getPlug(unsigned int index, MPlug& plug) const;
  MStatus getSelectionStrings(MStringArray& array) const;
  bool hasItem(const MObject& item, MStatus* status = NULL) const;

 private:
  friend struct MApiAccess;
  struct Item {
    MObject node;
    MDagPath path;
    MObject component;
    MPlug plug;
    bool isPlug = false;
  };
  std::vector<Item> m_items;
  MStatus addMatches(const MString& matchString);
};
