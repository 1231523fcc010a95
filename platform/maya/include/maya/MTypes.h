#pragma once
// Basic types and version selection of the Maya API stand-in.
#include <cstddef>

#ifndef MAYA_API_VERSION
#define MAYA_API_VERSION 201600
#endif

// Per-version declarations: a build sees the signatures of its own Maya version; the
// library itself (SKV_MAYA_ALL_VERSIONS) sees and provides every variant.
#if defined(SKV_MAYA_ALL_VERSIONS)
#define SKV_API_AT_LEAST(v) 1
#define SKV_API_BEFORE(v) 1
#else
#define SKV_API_AT_LEAST(v) (MAYA_API_VERSION >= (v))
#define SKV_API_BEFORE(v) (MAYA_API_VERSION < (v))
#endif

#ifndef NULL
#define NULL nullptr
#endif

#define OPENMAYA_EXPORT __attribute__((visibility("default")))

class MString;
class MStatus;
class MObject;
class MPlug;

class MSpace {
 public:
  enum Space { kInvalid = 0, kTransform = 1, kPreTransform = 2, kPostTransform = 3, kWorld = 4,
               kObject = kPreTransform, kLast = 5 };
};

namespace mse {
class Node;
struct AttrDef;
struct TypedData;
}  // namespace mse
