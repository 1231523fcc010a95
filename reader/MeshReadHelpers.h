// Small pieces shared by the per-mesh readers.
#pragma once

#include "bindings/MayaApi.h"

class CMayaConverter;

// The mesh as messages name it: its full DAG path, else its node name.
MString MeshLabel(MFnMesh& mesh);

// True when the current path's world matrix mirrors (negative determinant) and the read
// is in world space: points then come out mirrored, so every face's corner order must be
// reversed to keep faces facing outwards.
bool ReadsMirrored(const CMayaConverter& converter);

// Reverses a face's corner order, keeping its first corner: (0, 1, 2, 3) -> (0, 3, 2, 1).
// Every list of one mesh goes through the same permutation, so corner k stays corner k.
void ReverseCorners(int* corners, unsigned int count);

// A UV or colour set name that can go back into Maya unchanged and be written to a
// scene file as a bare name: letters, digits and underscores, not starting with a digit.
bool IsPlainSetName(const MString& name);

// A name as it can be shown in a one-line message (control characters replaced).
MString PrintableName(const MString& name);
