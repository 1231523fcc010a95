#include <3DKiv/ObjectCreator.h>

#include <new>

C3DBaseObject* C3DObjectCreator::GetNewGroupObject() { return new (std::nothrow) C3DGroupObject; }

C3DGeomObject* C3DObjectCreator::GetNewPolygonalObject() { return new (std::nothrow) C3DGeomObject; }

C3DBaseObject* C3DObjectCreator::GetNewObject(DWORD kind) {
  switch (kind) {
    case KIV_OBJECT_POLYGONAL:
      return GetNewPolygonalObject();
    case KIV_OBJECT_GROUP:
      return GetNewGroupObject();
    case KIV_OBJECT_PATCH:
    case KIV_OBJECT_CURVE:
    case KIV_OBJECT_CAMERA:
    case KIV_OBJECT_LIGHT:
    case KIV_OBJECT_DUMMY:
      return new (std::nothrow) C3DKindObject(kind);
    default:
      return nullptr;
  }
}
