// The per-mesh writers after mesh creation. Each checks its own flag; their content comes
// with the UV set, colour set, normal and material writers.
#include "core/MayaConverter.h"

MStatus CMayaConverter::WriteUVSets(C3DGeomObject*, const MObject&) { return MS::kSuccess; }

MStatus CMayaConverter::WriteColorSets(C3DGeomObject*, const MObject&) { return MS::kSuccess; }

MStatus CMayaConverter::WriteNormals(C3DGeomObject*, const MObject&) { return MS::kSuccess; }

MStatus CMayaConverter::WriteFaceMaterials(C3DGeomObject*, const MObject&) { return MS::kSuccess; }
