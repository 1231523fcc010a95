#include "writer/ChannelChecks.h"

bool ChannelFacesMatch(const CFaceList& channel, const CFaceList& geometry, UINT pointCount) {
  const UINT count = channel.GetCount();
  if (count != geometry.GetCount()) return false;
  for (UINT k = 0; k < count; ++k) {
    if (IsFaceLeftOut(channel.GetFaceFlags(k))) continue;
    const unsigned short size = channel.GetFaceSize(k);
    if (size != geometry.GetFaceSize(k)) return false;
    const int* indexes = channel.GetIndexes(k);
    if (size > 0 && indexes == nullptr) return false;
    for (unsigned short i = 0; i < size; ++i)
      if (indexes[i] < 0 || static_cast<UINT>(indexes[i]) >= pointCount) return false;
  }
  return true;
}

void ReportChannelLeftOut(const MObject& mesh, const MString& what) {
  // The shape gets its name only after its writers ran; its transform already has it.
  MFnDagNode dag(mesh);
  MFnDagNode named(dag.parentCount() > 0 ? dag.parent(0) : mesh);
  MGlobal::displayError(named.fullPathName() + ": " + what + " left out: its faces do not match the mesh's.");
}
