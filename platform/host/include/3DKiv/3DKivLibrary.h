// Life cycle of the scene library and the constants shared by its model.
#pragma once

#include <windows.h>

BOOL Init3DKiv(UINT flags);
void Close3DKiv(UINT flags);
BOOL Is3DKivInitialized();

// Identifier meaning "none" (no material, no channel, no id chosen yet).
constexpr DWORD KIV_NONE = 0xFFFFFFFF;

// Object kinds (C3DBaseObject::GetKindOf); bit values so that masks select several.
enum : DWORD {
  KIV_OBJECT_POLYGONAL = 1,
  KIV_OBJECT_PATCH = 2,
  KIV_OBJECT_CURVE = 4,
  KIV_OBJECT_GROUP = 8,
  KIV_OBJECT_CAMERA = 16,
  KIV_OBJECT_LIGHT = 32,
  KIV_OBJECT_DUMMY = 64,
  KIV_OBJECT_ALL = 0xFFFFFFFF,
};

// Channel kinds (CChannel::GetKind), bit values for masks.
enum : DWORD {
  KIV_CHANNEL_UVW = 1,
  KIV_CHANNEL_NORMAL = 2,
  KIV_CHANNEL_VC = 4,
  KIV_CHANNEL_ALL = 0xFFFFFFFF,
};

// Flag words.
enum : DWORD {
  KIV_NODE_HIDDEN = 1,        // scene node not shown
  KIV_FACE_EXCLUDED = 1,      // geometry face left out
  KIV_FACE_NO_DATA = 2,       // channel face without data
  KIV_ELEMENT_UNDEFINED = 4,  // point, vector or colour without a usable value
};

// Material map types (C3DMaterial::AddMaterialMap).
enum : DWORD {
  KIV_MAP_DIFFUSE = 1,
  KIV_MAP_SPECULAR = 2,
  KIV_MAP_BUMP = 4,
  KIV_MAP_OPACITY = 8,
};
