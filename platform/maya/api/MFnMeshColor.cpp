// MFnMesh colour sets. The face-vertex colour array runs over the corners of each
// polygon's outer loop, face after face.
#include <maya/MFnMesh.h>

#include "ApiAccess.h"
#include "MeshAccess.h"

std::string meshUniqueSetName(const mse::MeshData& m, const std::string& name, bool colour);
bool meshValidSetName(const std::string& s);

namespace {
const mse::MeshColorSet* findSet(const mse::MeshData& m, const MString* name) {
  if (!name) {
    // The current set; without a recorded one, the first set is current.
    int i = m.currentColorSet.empty() ? -1 : m.findColorSet(m.currentColorSet);
    if (i < 0 && !m.colorSets.empty()) i = 0;
    return i < 0 ? nullptr : &m.colorSets[(size_t)i];
  }
  int i = m.findColorSet(name->str());
  return i < 0 ? nullptr : &m.colorSets[(size_t)i];
}
mse::MeshColorSet* findSet(mse::MeshData& m, const MString* name) {
  return const_cast<mse::MeshColorSet*>(findSet(static_cast<const mse::MeshData&>(m), name));
}
MColor colorAt(const mse::MeshColorSet& s, int32_t id) {
  const float* c = &s.rgba[(size_t)id * 4];
  return MColor(c[0], c[1], c[2], c[3]);
}
// Corner k of face f as an index into the face-vertex table; -1 when out of range.
int32_t corner(const mse::MeshData& m, int f, int k) {
  if (f < 0 || (size_t)f >= m.faceCount() || k < 0 || k >= m.faceSize((size_t)f)) return -1;
  return m.faceStart((size_t)f) + k;
}
MStatus createSet(MFnMesh& fn, const MObject& obj, MString& name, bool clamped, MFnMesh::MColorRepresentation rep) {
  (void)fn;
  MeshTarget t = meshTarget(obj);
  auto m = meshCopyForEdit(t);
  if (!m || !meshValidSetName(name.str())) return MS::kFailure;
  mse::MeshColorSet s;
  s.name = meshUniqueSetName(*m, name.str(), true);
  s.clamped = clamped;
  s.representation = rep == MFnMesh::kAlpha ? mse::ColorRep::Alpha : rep == MFnMesh::kRGB ? mse::ColorRep::RGB
                                                                                           : mse::ColorRep::RGBA;
  name = MString(s.name);
  m->colorSets.push_back(std::move(s));
  meshCommit(t, *m);
  return MS::kSuccess;
}
}  // namespace

int MFnMesh::numColorSets(MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  SKV_SET_STATUS(status, t.valid() ? MS::kSuccess : MS::kFailure);
  return t.valid() ? (int)meshRead(t)->colorSets.size() : 0;
}

int MFnMesh::numColors(MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, nullptr);
  SKV_SET_STATUS(status, s ? MS::kSuccess : MS::kFailure);
  return s ? (int)s->colorCount() : 0;
}

int MFnMesh::numColors(const MString& colorSet, MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, &colorSet);
  SKV_SET_STATUS(status, s ? MS::kSuccess : MS::kInvalidParameter);
  return s ? (int)s->colorCount() : 0;
}

MStatus MFnMesh::getColorSetNames(MStringArray& setNames) const {
  setNames.clear();
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  for (const auto& s : meshRead(t)->colorSets) setNames.append(MString(s.name));
  return MS::kSuccess;
}

MString MFnMesh::currentColorSetName(int, MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MString();
  }
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, nullptr);
  SKV_SET_STATUS(status, MS::kSuccess);
  return s ? MString(s->name) : MString();
}

MStatus MFnMesh::getCurrentColorSetName(MString& setName, int instance) const {
  MStatus st;
  setName = currentColorSetName(instance, &st);
  return st;
}

MStatus MFnMesh::setCurrentColorSetName(const MString& colorSet, MDGModifier*, MSelectionList*) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  if (m->findColorSet(colorSet.str()) < 0) return MS::kInvalidParameter;
  m->currentColorSet = colorSet.str();
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::createColorSet(MString& colorSetName, MDGModifier*, MUintArray*) {
  return createSet(*this, m_object, colorSetName, false, kRGBA);
}

MStatus MFnMesh::createColorSet(MString& colorSetName, MDGModifier*, bool clamped, MColorRepresentation rep,
                                MUintArray*) {
  return createSet(*this, m_object, colorSetName, clamped, rep);
}

MString MFnMesh::createColorSetWithName(const MString& colorSetName, MDGModifier*, MUintArray*, MStatus* status) {
  MString n = colorSetName;
  MStatus st = createSet(*this, m_object, n, false, kRGBA);
  SKV_SET_STATUS(status, st);
  return st ? n : MString();
}

#if SKV_API_AT_LEAST(201600)
MStatus MFnMesh::createColorSetDataMesh(MString& colorSetName, bool clamped, MColorRepresentation rep) {
  return createSet(*this, m_object, colorSetName, clamped, rep);
}
#endif
#if SKV_API_BEFORE(201600)
MStatus MFnMesh::createColorSetDataMesh(MString& colorSetName) {
  return createSet(*this, m_object, colorSetName, false, kRGBA);
}
#endif

MStatus MFnMesh::deleteColorSet(const MString& colorSetName, MDGModifier*, MSelectionList*) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  int i = m->findColorSet(colorSetName.str());
  if (i < 0) return MS::kInvalidParameter;
  m->colorSets.erase(m->colorSets.begin() + i);
  if (m->currentColorSet == colorSetName.str()) m->currentColorSet.clear();
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::getColors(MColorArray& colors, const MString* colorSet, const MColor*) const {
  colors.clear();
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, colorSet);
  if (!s) return MS::kInvalidParameter;
  for (size_t i = 0; i < s->colorCount(); ++i) colors.append(colorAt(*s, (int32_t)i));
  return MS::kSuccess;
}

MStatus MFnMesh::getFaceVertexColors(MColorArray& colors, const MString* colorSet, const MColor* defaultUnset) const {
  colors.clear();
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, colorSet);
  if (!s) return MS::kInvalidParameter;
  MColor unset = defaultUnset ? *defaultUnset : MColor(-1, -1, -1, -1);
  auto& v = colors.vec();
  v.reserve(m->faceVerts.size());
  for (size_t f = 0; f < m->faceCount(); ++f) {
    int32_t st = m->faceStart(f), n = m->faceSize(f);
    for (int32_t k = 0; k < n; ++k) {
      int32_t id = s->ids.empty() ? -1 : s->ids[st + k];
      v.push_back(id >= 0 && (size_t)id < s->colorCount() ? colorAt(*s, id) : unset);
    }
  }
  return MS::kSuccess;
}

MStatus MFnMesh::setColors(MColorArray& colors, const MString* colorSet, MColorRepresentation) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  mse::MeshColorSet* s = findSet(*m, colorSet);
  if (!s) return MS::kInvalidParameter;
  s->rgba.resize((size_t)colors.length() * 4);
  for (unsigned i = 0; i < colors.length(); ++i) {
    s->rgba[i * 4] = colors[i].r;
    s->rgba[i * 4 + 1] = colors[i].g;
    s->rgba[i * 4 + 2] = colors[i].b;
    s->rgba[i * 4 + 3] = colors[i].a;
  }
  for (auto& id : s->ids)
    if (id >= (int32_t)s->colorCount()) id = -1;
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::assignColors(const MIntArray& colorIds, const MString* colorSet) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  mse::MeshColorSet* s = findSet(*m, colorSet);
  if (!s) return MS::kInvalidParameter;
  size_t corners = 0;
  for (size_t f = 0; f < m->faceCount(); ++f) corners += (size_t)m->faceSize(f);
  if (colorIds.length() != corners) return MS::kInvalidParameter;
  for (unsigned i = 0; i < colorIds.length(); ++i)
    if (colorIds[i] < -1 || (colorIds[i] >= 0 && (size_t)colorIds[i] >= s->colorCount())) return MS::kInvalidParameter;
  s->ids.assign(m->faceVerts.size(), -1);
  size_t pos = 0;
  for (size_t f = 0; f < m->faceCount(); ++f) {
    int32_t st = m->faceStart(f), n = m->faceSize(f);
    for (int32_t k = 0; k < n; ++k) s->ids[st + k] = colorIds[(unsigned)pos++];
  }
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::clearColors(const MString* colorSet) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  mse::MeshColorSet* s = findSet(*m, colorSet);
  if (!s) return MS::kInvalidParameter;
  s->rgba.clear();
  s->ids.clear();
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::getFaceVertexColorIndex(int faceIndex, int localVertexIndex, int& colorIndex,
                                         const MString* colorSet) const {
  const mse::MeshData* m = meshPeek(m_object);
  if (!m) return MS::kFailure;
  if (!findSet(*m, colorSet)) return MS::kInvalidParameter;
  if (corner(*m, faceIndex, localVertexIndex) < 0) return MS::kInvalidParameter;
  // Faces without holes sit at their outer offset; otherwise count the outer loops before.
  if (m->loopStarts.size() == m->faceLoops.size()) {
    colorIndex = m->faceStart((size_t)faceIndex) + localVertexIndex;
    return MS::kSuccess;
  }
  MeshTarget t = meshTarget(m_object);
  colorIndex = outerOffsets(meshRead(t))[(size_t)faceIndex] + localVertexIndex;
  return MS::kSuccess;
}

MStatus MFnMesh::getColorIndex(int faceIndex, int localVertexIndex, int& colorIndex, const MString* colorSet) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, colorSet);
  int32_t c = corner(*m, faceIndex, localVertexIndex);
  if (!s || c < 0) return MS::kInvalidParameter;
  int32_t id = s->ids.empty() ? -1 : s->ids[(size_t)c];
  if (id < 0) return MS::kFailure;
  colorIndex = id;
  return MS::kSuccess;
}

MFnMesh::MColorRepresentation MFnMesh::getColorRepresentation(const MString& colorSet, MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return kRGBA;
  }
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, &colorSet);
  SKV_SET_STATUS(status, s ? MS::kSuccess : MS::kInvalidParameter);
  if (!s) return kRGBA;
  return s->representation == mse::ColorRep::Alpha ? kAlpha : s->representation == mse::ColorRep::RGB ? kRGB : kRGBA;
}

bool MFnMesh::isColorClamped(const MString& colorSet, MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return false;
  }
  auto m = meshRead(t);
  const mse::MeshColorSet* s = findSet(*m, &colorSet);
  SKV_SET_STATUS(status, s ? MS::kSuccess : MS::kInvalidParameter);
  return s && s->clamped;
}

// Colours one face in the current colour set; a mesh without colour sets gets "colorSet1"
// (made current) first, as Maya does.
MStatus MFnMesh::setFaceColor(const MColor& color, int faceIndex, MColorRepresentation rep) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  if (faceIndex < 0 || (size_t)faceIndex >= m->faceCount()) return MS::kInvalidParameter;
  mse::MeshColorSet* s = findSet(*m, nullptr);
  if (!s) {
    {
      mse::MeshColorSet cs;
      cs.name = "colorSet1";
      cs.representation = rep == kAlpha ? mse::ColorRep::Alpha : rep == kRGB ? mse::ColorRep::RGB : mse::ColorRep::RGBA;
      m->colorSets.push_back(std::move(cs));
      m->currentColorSet = "colorSet1";
    }
    s = findSet(*m, nullptr);
  }
  int32_t id = (int32_t)s->colorCount();
  s->rgba.insert(s->rgba.end(), {color.r, color.g, color.b, color.a});
  if (s->ids.size() != m->faceVerts.size()) s->ids.assign(m->faceVerts.size(), -1);
  int32_t st = m->faceStart((size_t)faceIndex), n = m->faceSize((size_t)faceIndex);
  for (int32_t k = 0; k < n; ++k) s->ids[st + k] = id;
  meshCommit(t, *m);
  return MS::kSuccess;
}
