// Factory of new, empty host objects.
#pragma once

#include <3DKiv/GeomObject.h>
#include <3DKiv/Objects.h>

class C3DObjectCreator {
 public:
  C3DObjectCreator() = default;
  virtual ~C3DObjectCreator() = default;

  virtual C3DBaseObject* GetNewGroupObject();
  virtual C3DGeomObject* GetNewPolygonalObject();
  // Any kind; null for a kind the host does not know.
  virtual C3DBaseObject* GetNewObject(DWORD kind);
};
