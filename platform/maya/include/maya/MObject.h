#pragma once
// A handle to a node, attribute, component or data object of the scene.
#include <maya/MFn.h>
#include <maya/MTypes.h>

#include <memory>

class OPENMAYA_EXPORT MObject {
 public:
  MObject();
  MObject(const MObject& other);
  MObject(MObject&& other) noexcept;
  ~MObject();
  MObject& operator=(const MObject& other);
  MObject& operator=(MObject&& other) noexcept;

  bool hasFn(MFn::Type fs) const;
  bool isNull() const;
  MFn::Type apiType() const;
  const char* apiTypeStr() const;
  bool operator==(const MObject& other) const;
  bool operator!=(const MObject& other) const;

  static const MObject kNullObj;

 private:
  friend struct MApiAccess;
  enum Kind : unsigned char { kNone, kNodeRef, kDataRef, kAttrRef };
  Kind m_kind = kNone;
  std::weak_ptr<mse::Node> m_node;         // node, or owner of a dynamic attribute
  std::shared_ptr<mse::TypedData> m_data;  // data and component objects
  const mse::AttrDef* m_attr = nullptr;
};
