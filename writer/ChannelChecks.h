// Checks of a host channel against its geometry before it is written, and the one message
// for a channel that is left out.
#pragma once

#include "bindings/HostApi.h"
#include "bindings/MayaApi.h"

// True when a face's flag word marks it as left out (bits 1 and 2).
inline bool IsFaceLeftOut(DWORD flags) { return (flags & 3u) != 0; }

// True when every face of the channel that has data (flags without bits 1 and 2) has as
// many corners as the geometry face of the same index, refers to points below
// pointCount, and the channel has one face per geometry face.
bool ChannelFacesMatch(const CFaceList& channel, const CFaceList& geometry, UINT pointCount);

// One error naming the mesh by its transform: "<path>: <what> left out: its faces do not match
// the mesh's."
void ReportChannelLeftOut(const MObject& mesh, const MString& what);
