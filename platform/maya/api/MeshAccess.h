#pragma once
// What MFnMesh works on: a mesh shape node or a mesh data object.
#include <maya/MDagPath.h>
#include <maya/MObject.h>

#include "engine/MeshData.h"
#include "engine/Node.h"

#include <memory>
#include <string>

struct MeshTarget {
  mse::Node* node = nullptr;               // a mesh shape
  std::shared_ptr<mse::MeshData> data;     // or a mesh data object
  bool valid() const { return node || data; }
};

MeshTarget meshTarget(const MObject& o);
// The geometry as the graph sees it (history and tweaks applied); never null when valid.
std::shared_ptr<const mse::MeshData> meshRead(const MeshTarget& t);
// Edits: a copy of the stored mesh, and writing it back. Meshes driven by history cannot
// be edited (false).
// For queries made per face or per corner: the mesh an object names (null when it names
// none), without locking while it is the mesh last asked for and nothing changed. Valid
// until the next call for another mesh or the next change of the scene.
const mse::MeshData* meshPeek(const MObject& o);
bool meshEditable(const MeshTarget& t);
std::shared_ptr<mse::MeshData> meshCopyForEdit(const MeshTarget& t);
void meshCommit(const MeshTarget& t, const mse::MeshData& m);
// Outer-loop face-vertex offsets (face f's first corner in face order), cached per mesh.
const std::vector<int32_t>& outerOffsets(const std::shared_ptr<const mse::MeshData>& m);
