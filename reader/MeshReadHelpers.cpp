#include "reader/MeshReadHelpers.h"

#include <string>

#include "bindings/MayaReadApi.h"
#include "core/MayaConverter.h"

MString MeshLabel(MFnMesh& mesh) {
  MStatus status;
  MString name = mesh.fullPathName(&status);
  if (status != MS::kSuccess || name.length() == 0) name = mesh.name();
  return name;
}

bool ReadsMirrored(const CMayaConverter& converter) {
  if (!(converter.m_nFlags & CF_WORLD_SPACE)) return false;
  const MDagPath path = converter.GetCurrentPath();
  if (!path.isValid()) return false;
  MStatus status;
  const MMatrix matrix = path.inclusiveMatrix(&status);
  return status == MS::kSuccess && matrix.det3x3() < 0.0;
}

void ReverseCorners(int* corners, unsigned int count) {
  if (corners == nullptr || count < 3) return;
  for (unsigned int a = 1, b = count - 1; a < b; ++a, --b) {
    const int t = corners[a];
    corners[a] = corners[b];
    corners[b] = t;
  }
}

bool IsPlainSetName(const MString& name) {
  const std::string text = name.asUTF8();
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
  }
  return true;
}

MString PrintableName(const MString& name) {
  std::string text = name.asUTF8();
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return MString(text.c_str());
}
