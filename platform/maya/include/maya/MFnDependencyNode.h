#pragma once
#include <maya/MFnBase.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MString.h>

class OPENMAYA_EXPORT MFnDependencyNode : public MFnBase {
 public:
  MFnDependencyNode();
  MFnDependencyNode(const MObject& object, MStatus* status = NULL);
  ~MFnDependencyNode() override;
  MFn::Type type() const override;
  MStatus setObject(MObject& object) override;
  MStatus setObject(const MObject& object) override;

  // Creates a node of a type by name; the name is "<type>1" (renamed on a clash).
  MObject create(const MString& type, MStatus* status = NULL);
  MObject create(const MString& type, const MString& name, MStatus* status = NULL);

  MString typeName(MStatus* status = NULL) const;
  MString name(MStatus* status = NULL) const;
  MString absoluteName(MStatus* status = NULL) const;
#if SKV_API_AT_LEAST(201400)
  // Returns the name actually assigned (clash renaming).
  MString setName(const MString& name, bool createNamespace = false, MStatus* status = NULL);
#endif
#if SKV_API_BEFORE(201400)
  MString setName(const MString& name, MStatus* status = NULL);
#endif
  MString uuidString(MStatus* status = NULL) const;

  // By long or short name; "attr[3].child" paths too. wantNetworkedPlug is accepted and
  // has no effect (every plug here is addressed by value).
  MPlug findPlug(const MString& attrName, bool wantNetworkedPlug, MStatus* status = NULL) const;
  MPlug findPlug(const MString& attrName, MStatus* status = NULL) const;
  MPlug findPlug(const MObject& attr, bool wantNetworkedPlug, MStatus* status = NULL) const;
  MPlug findPlug(const MObject& attr, MStatus* status = NULL) const;
  // Every plug of the node that has a connection.
  MStatus getConnections(MPlugArray& array) const;

  unsigned int attributeCount(MStatus* status = NULL) const;
  MObject attribute(unsigned int index, MStatus* status = NULL) const;
  MObject attribute(const MString& attrName, MStatus* status = NULL) const;
  bool hasAttribute(const MString& name, MStatus* status = NULL) const;
  bool isDefaultNode(MStatus* status = NULL) const;
  bool isShared(MStatus* status = NULL) const;
  bool isLocked(MStatus* status = NULL) const;
  MStatus setLocked(bool locked);
  bool isFromReferencedFile(MStatus* status = NULL) const;
};
