#pragma once
// A mesh shape's attributes (vt, ed, fc, uvst, clst, n, pt, cuvs, ccls) and MeshData are
// two views of one mesh: the file readers fill the attributes, MFnMesh sees MeshData.
#include "MeshData.h"
#include "PolyFaces.h"
#include "AttrDef.h"
#include "Report.h"

#include <memory>

namespace mse {

class Node;

// Builds the mesh stored in the shape's attributes (no history, no tweaks). Problems
// (edge index out of range, broken loops) are reported and the faces concerned dropped.
std::shared_ptr<MeshData> buildMeshFromAttributes(const Node& shape, Report* report);
// Writes a mesh into the shape's attributes (replacing vt, ed, fc, uvst, clst, n) and
// installs it as the shape's cache.
void storeMeshInAttributes(Node& shape, const MeshData& mesh);
// Applies the shape's tweaks ("pt") to points in place.
void applyTweaks(const Node& shape, std::vector<Float3>& points);
// The faces stored in a mesh's ".fc": one PolyFacesData for the whole array, kept on the
// array plug (files write it in chunks "fc[0:499]", each appending faces in order).
std::shared_ptr<PolyFacesData> meshFaceData(Node& shape, bool create);
std::shared_ptr<const PolyFacesData> meshFaceData(const Node& shape);
// The attributes that make up a mesh's stored geometry.
bool isMeshGeometryAttr(const AttrDef* top);

}  // namespace mse
