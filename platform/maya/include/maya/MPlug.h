#pragma once
// A plug: one attribute (with logical indices) of one node.
#include <maya/MDGContext.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <memory>

class MPlugArray;
class MIntArray;

class OPENMAYA_EXPORT MPlug {
 public:
  MPlug();
  MPlug(const MObject& node, const MObject& attribute);
  MPlug(const MPlug& other);
  ~MPlug();
  MPlug& operator=(const MPlug& other);

  MStatus setAttribute(MObject& attribute);
  MObject attribute(MStatus* status = NULL) const;
  MObject node(MStatus* status = NULL) const;
  MString name(MStatus* status = NULL) const;
  MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                      bool includeInstancedIndices = false, bool useAlias = false,
                      bool useFullAttributePath = false, bool useLongNames = false,
                      MStatus* status = NULL) const;
  MString info(MStatus* status = NULL) const;

  bool isNull(MStatus* status = NULL) const;
  bool isArray(MStatus* status = NULL) const;
  bool isElement(MStatus* status = NULL) const;
  bool isCompound(MStatus* status = NULL) const;
  bool isChild(MStatus* status = NULL) const;
  bool isDynamic(MStatus* status = NULL) const;
  bool isNetworked(MStatus* status = NULL) const;
  bool isConnected(MStatus* status = NULL) const;
  bool isSource(MStatus* status = NULL) const;
  bool isDestination(MStatus* status = NULL) const;
  bool isLocked(MStatus* status = NULL) const;
  bool isKeyable(MStatus* status = NULL) const;

  // Arrays
  unsigned int logicalIndex(MStatus* status = NULL) const;
  MPlug elementByLogicalIndex(unsigned int logicalIndex, MStatus* status = NULL) const;
  MPlug elementByPhysicalIndex(unsigned int physicalIndex, MStatus* status = NULL) const;
  unsigned int numElements(MStatus* status = NULL) const;
  unsigned int evaluateNumElements(MStatus* status = NULL) const;
  int getExistingArrayAttributeIndices(MIntArray& indices, MStatus* status = NULL) const;
  unsigned int numConnectedElements(MStatus* status = NULL) const;
  MStatus setNumElements(unsigned int n);
  MPlug operator[](unsigned int logicalIndex) const;
  MPlug array(MStatus* status = NULL) const;

  // Compounds
  unsigned int numChildren(MStatus* status = NULL) const;
  unsigned int numConnectedChildren(MStatus* status = NULL) const;
  MPlug child(unsigned int index, MStatus* status = NULL) const;
  MPlug child(const MObject& attr, MStatus* status = NULL) const;
  MPlug parent(MStatus* status = NULL) const;

  // Connections
  bool connectedTo(MPlugArray& array, bool asDst, bool asSrc, MStatus* status = NULL) const;
  MPlug source(MStatus* status = NULL) const;
  bool destinations(MPlugArray& array, MStatus* status = NULL) const;

  // Values
  MStatus getValue(bool& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(char& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(short& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(int& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(float& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(double& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(MString& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(MObject& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus setValue(bool value);
  MStatus setValue(char value);
  MStatus setValue(short value);
  MStatus setValue(int value);
  MStatus setValue(float value);
  MStatus setValue(double value);
  MStatus setValue(const MString& value);
  MStatus setValue(const char* value);
  MStatus setValue(MObject& value);
  MStatus setValue(const MObject& value);

  bool asBool(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  bool asBool(MStatus* status) const;
  char asChar(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  short asShort(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  short asShort(MStatus* status) const;
  int asInt(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  int asInt(MStatus* status) const;
  float asFloat(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  float asFloat(MStatus* status) const;
  double asDouble(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  double asDouble(MStatus* status) const;
  MString asString(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  MString asString(MStatus* status) const;
  MObject asMObject(const MDGContext& ctx = MDGContext::fsNormal, MStatus* status = NULL) const;
  MObject asMObject(MStatus* status) const;

  bool operator==(const MPlug& other) const;
  bool operator!=(const MPlug& other) const { return !(*this == other); }

  enum { kMaxDepth = 6 };

 private:
  friend struct MApiAccess;
  std::weak_ptr<mse::Node> m_node;
  const mse::AttrDef* m_attrs[kMaxDepth] = {};
  int m_indices[kMaxDepth] = {-1, -1, -1, -1, -1, -1};
  unsigned char m_depth = 0;
};
