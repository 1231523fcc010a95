// The read and write requests: open, convert, save and clear Maya scenes around one
// conversion.
#pragma once

#include "bindings/MayaApi.h"
#include "bindings/WinApi.h"

class C3DScene;

// Opens the Maya file and converts it; the caller owns the returned scene. Null when the
// file does not open or holds nothing convertible.
C3DScene* ReadMayaFile(const CString& path);

// Builds a Maya scene from `scene` (which the caller keeps) and saves it: Maya binary when
// the path contains ".mb", else Maya ASCII.
MStatus WriteMayaFile(const CString& path, C3DScene* scene);

// The file type saveAs gets for a path (already with forward slashes).
const char* MayaFileTypeForPath(const CString& path);
