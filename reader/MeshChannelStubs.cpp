// The per-mesh readers after geometry. Each checks its own flag; their content comes with
// the UV set, colour set, normal and material readers.
#include "core/MayaConverter.h"

MStatus CMayaConverter::ReadUVSets(const MObject&, C3DGeomObject*) { return MS::kSuccess; }

MStatus CMayaConverter::ReadColorSets(const MObject&, C3DGeomObject*) { return MS::kSuccess; }

MStatus CMayaConverter::ReadNormals(const MObject&, C3DGeomObject*) { return MS::kSuccess; }

MStatus CMayaConverter::ReadMaterials(const MObject&, C3DGeomObject*) { return MS::kSuccess; }
