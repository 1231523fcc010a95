// Objects that scene nodes carry. Polygon geometry is C3DGeomObject (GeomObject.h).
#pragma once

#include <3DKiv/3DKivLibrary.h>
#include <KivTools/InstanciatedObject.h>

class C3DBaseObject : public CInstanciatedObject {
 public:
  // One of the KIV_OBJECT_* kinds: 1 polygonal, 8 group, ...
  virtual DWORD GetKindOf() const = 0;
};

// Groups only group; their node's children carry the content.
class C3DGroupObject : public C3DBaseObject {
 public:
  DWORD GetKindOf() const override { return KIV_OBJECT_GROUP; }
};

// Kinds the exchange carries through without content of their own: camera, light,
// curve, patch, dummy.
class C3DKindObject : public C3DBaseObject {
 public:
  explicit C3DKindObject(DWORD kind) : m_kind(kind) {}
  DWORD GetKindOf() const override { return m_kind; }

 private:
  DWORD m_kind;
};
