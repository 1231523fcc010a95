#pragma once
#include <maya/MFnComponent.h>
#include <maya/MIntArray.h>

class OPENMAYA_EXPORT MFnSingleIndexedComponent : public MFnComponent {
 public:
  MFnSingleIndexedComponent();
  MFnSingleIndexedComponent(const MObject& object, MStatus* status = NULL);
  ~MFnSingleIndexedComponent() override;
  MFn::Type type() const override;
  // A new empty component of a type (kMeshPolygonComponent, kMeshVertComponent ...).
  MObject create(MFn::Type compType, MStatus* status = NULL);
  MStatus addElement(int element);
  MStatus addElements(MIntArray& elements);
  int element(int index, MStatus* status = NULL) const;
  MStatus getElements(MIntArray& elements) const;
  MStatus setCompleteData(int numElements);
  MStatus getCompleteData(int& numElements) const;
};
