// MFnMesh UV sets.
#include <maya/MFnMesh.h>
#include <maya/MItDependencyGraph.h>

#include "ApiAccess.h"
#include "MeshAccess.h"

namespace {
const mse::MeshUVSet* findSet(const mse::MeshData& m, const MString* name) {
  if (!name) {
    int i = m.currentUVSet.empty() ? 0 : m.findUVSet(m.currentUVSet);
    if (i < 0) i = 0;
    return m.uvSets.empty() ? nullptr : &m.uvSets[(size_t)i];
  }
  int i = m.findUVSet(name->str());
  return i < 0 ? nullptr : &m.uvSets[(size_t)i];
}
mse::MeshUVSet* findSet(mse::MeshData& m, const MString* name) {
  return const_cast<mse::MeshUVSet*>(findSet(static_cast<const mse::MeshData&>(m), name));
}
bool validSetName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c == ' ' || c == '"' || c == '.' || c == '|' || c == '[' || c == ']' || (unsigned char)c < 0x20) return false;
  return true;
}
// "map1" -> "map2" ... until free.
std::string uniqueSetName(const mse::MeshData& m, std::string name, bool colour) {
  auto taken = [&](const std::string& n) { return colour ? m.findColorSet(n) >= 0 : m.findUVSet(n) >= 0; };
  if (!taken(name)) return name;
  size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  std::string base = name.substr(0, i);
  long long k = i < name.size() && name.size() - i < 15 ? std::stoll(name.substr(i)) + 1 : 1;
  for (;; ++k) {
    std::string c = base + std::to_string(k);
    if (!taken(c)) return c;
  }
}
}  // namespace

std::string meshUniqueSetName(const mse::MeshData& m, const std::string& name, bool colour) {
  return uniqueSetName(m, name, colour);
}
bool meshValidSetName(const std::string& s) { return validSetName(s); }

int MFnMesh::numUVSets(MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  SKV_SET_STATUS(status, t.valid() ? MS::kSuccess : MS::kFailure);
  return t.valid() ? (int)meshRead(t)->uvSets.size() : 0;
}

int MFnMesh::numUVs(MStatus* status) const { return numUVs(currentUVSetName(), status); }

int MFnMesh::numUVs(const MString& uvSet, MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  auto m = meshRead(t);
  const mse::MeshUVSet* s = findSet(*m, &uvSet);
  SKV_SET_STATUS(status, s ? MS::kSuccess : MS::kInvalidParameter);
  return s ? (int)s->u.size() : 0;
}

MStatus MFnMesh::getUVSetNames(MStringArray& setNames) const {
  setNames.clear();
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  for (const auto& s : meshRead(t)->uvSets) setNames.append(MString(s.name));
  return MS::kSuccess;
}

MString MFnMesh::currentUVSetName(MStatus* status, int) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MString();
  }
  auto m = meshRead(t);
  const mse::MeshUVSet* s = findSet(*m, nullptr);
  SKV_SET_STATUS(status, s ? MS::kSuccess : MS::kFailure);
  return s ? MString(s->name) : MString();
}

MStatus MFnMesh::getCurrentUVSetName(MString& setName, int instance) const {
  MStatus st;
  setName = currentUVSetName(&st, instance);
  return st;
}

MStatus MFnMesh::setCurrentUVSetName(const MString& setName, MDGModifier*, MSelectionList*) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  if (m->findUVSet(setName.str()) < 0) return MS::kInvalidParameter;
  m->currentUVSet = setName.str();
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::createUVSet(MString& uvSetName, MDGModifier*, MUintArray*) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m || !validSetName(uvSetName.str())) return MS::kFailure;
  mse::MeshUVSet s;
  s.name = uniqueSetName(*m, uvSetName.str(), false);
  uvSetName = MString(s.name);
  m->uvSets.push_back(std::move(s));
  if (m->currentUVSet.empty()) m->currentUVSet = m->uvSets.front().name;
  meshCommit(t, *m);
  return MS::kSuccess;
}

MString MFnMesh::createUVSetWithName(const MString& uvSetName, MDGModifier* mod, MUintArray* inst, MStatus* status) {
  MString n = uvSetName;
  MStatus st = createUVSet(n, mod, inst);
  SKV_SET_STATUS(status, st);
  return st ? n : MString();
}

MStatus MFnMesh::createUVSetDataMesh(MString& uvSetName) { return createUVSet(uvSetName); }

MString MFnMesh::createUVSetDataMeshWithName(const MString& uvSetName, MStatus* status) {
  return createUVSetWithName(uvSetName, nullptr, nullptr, status);
}

MStatus MFnMesh::deleteUVSet(const MString& setName, MDGModifier*, MSelectionList*) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  int i = m->findUVSet(setName.str());
  if (i < 0) return MS::kInvalidParameter;
  m->uvSets.erase(m->uvSets.begin() + i);
  if (m->currentUVSet == setName.str()) m->currentUVSet = m->uvSets.empty() ? "" : m->uvSets[0].name;
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::renameUVSet(const MString& origName, const MString& newName, MDGModifier*) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  int i = m->findUVSet(origName.str());
  if (i < 0 || !validSetName(newName.str()) || m->findUVSet(newName.str()) >= 0) return MS::kInvalidParameter;
  if (m->currentUVSet == origName.str()) m->currentUVSet = newName.str();
  m->uvSets[(size_t)i].name = newName.str();
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto m = meshRead(t);
  const mse::MeshUVSet* s = findSet(*m, uvSet);
  if (!s) return MS::kInvalidParameter;
  uArray.vec() = s->u;
  vArray.vec() = s->v;
  return MS::kSuccess;
}

MStatus MFnMesh::setUVs(const MFloatArray& uArray, const MFloatArray& vArray, const MString* uvSet) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  if (uArray.length() != vArray.length()) return MS::kInvalidParameter;
  mse::MeshUVSet* s = findSet(*m, uvSet);
  if (!s) return MS::kInvalidParameter;
  s->u = uArray.vec();
  s->v = vArray.vec();
  for (auto& id : s->ids)
    if (id >= (int32_t)s->u.size()) id = -1;
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::getUV(int uvId, float& u, float& v, const MString* uvSet) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto m = meshRead(t);
  const mse::MeshUVSet* s = findSet(*m, uvSet);
  if (!s || uvId < 0 || (size_t)uvId >= s->u.size()) return MS::kInvalidParameter;
  u = s->u[(size_t)uvId];
  v = s->v[(size_t)uvId];
  return MS::kSuccess;
}

MStatus MFnMesh::getAssignedUVs(MIntArray& uvCounts, MIntArray& uvIds, const MString* uvSet) const {
  uvCounts.clear();
  uvIds.clear();
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto m = meshRead(t);
  const mse::MeshUVSet* s = findSet(*m, uvSet);
  if (!s) return MS::kInvalidParameter;
  for (size_t f = 0; f < m->faceCount(); ++f) {
    int32_t st = m->faceStart(f), n = m->faceSize(f);
    bool all = !s->ids.empty();
    for (int32_t k = 0; k < n && all; ++k) all = s->ids[st + k] >= 0;
    uvCounts.append(all ? n : 0);
    if (all)
      for (int32_t k = 0; k < n; ++k) uvIds.append(s->ids[st + k]);
  }
  return MS::kSuccess;
}

MStatus MFnMesh::assignUVs(const MIntArray& uvCounts, const MIntArray& uvIds, const MString* uvSet) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  mse::MeshUVSet* s = findSet(*m, uvSet);
  if (!s) return MS::kInvalidParameter;
  if (uvCounts.length() != m->faceCount()) return MS::kInvalidParameter;
  size_t total = 0;
  for (size_t f = 0; f < m->faceCount(); ++f) {
    int c = uvCounts[(unsigned)f];
    if (c != 0 && c != m->faceSize(f)) return MS::kInvalidParameter;
    total += (size_t)c;
  }
  if (total != uvIds.length()) return MS::kInvalidParameter;
  for (unsigned i = 0; i < uvIds.length(); ++i)
    if (uvIds[i] < 0 || (size_t)uvIds[i] >= s->u.size()) return MS::kInvalidParameter;
  s->ids.assign(m->faceVerts.size(), -1);
  size_t pos = 0;
  for (size_t f = 0; f < m->faceCount(); ++f) {
    int c = uvCounts[(unsigned)f];
    int32_t st = m->faceStart(f);
    for (int k = 0; k < c; ++k) s->ids[st + k] = uvIds[(unsigned)pos++];
  }
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::clearUVs(const MString* uvSet) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  mse::MeshUVSet* s = findSet(*m, uvSet);
  if (!s) return MS::kInvalidParameter;
  s->u.clear();
  s->v.clear();
  s->ids.clear();
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::getPolygonUVid(int polygonId, int vertexIndex, int& uvId, const MString* uvSet) const {
  const mse::MeshData* m = meshPeek(m_object);
  if (!m) return MS::kFailure;
  const mse::MeshUVSet* s = findSet(*m, uvSet);
  if (!s || polygonId < 0 || (size_t)polygonId >= m->faceCount()) return MS::kInvalidParameter;
  if (vertexIndex < 0 || vertexIndex >= m->faceSize((size_t)polygonId)) return MS::kInvalidParameter;
  if (s->ids.empty()) return MS::kFailure;
  int32_t id = s->ids[(size_t)(m->faceStart((size_t)polygonId) + vertexIndex)];
  if (id < 0) return MS::kFailure;
  uvId = id;
  return MS::kSuccess;
}

MStatus MFnMesh::getPolygonUV(int polygonId, int vertexIndex, float& u, float& v, const MString* uvSet) const {
  int id;
  MStatus st = getPolygonUVid(polygonId, vertexIndex, id, uvSet);
  if (!st) return st;
  return getUV(id, u, v, uvSet);
}

MStatus MFnMesh::getAssociatedUVSetTextures(const MString uvSetName, MObjectArray& textures) const {
  textures.clear();
  mse::Node* n = MApiAccess::node(m_object);
  if (!n || !n->type()->isA("mesh")) return MS::kFailure;
  mse::PlugPath uvst;
  if (!resolvePlugName(*n, "uvst", uvst)) return MS::kFailure;
  const mse::AttrDef* uvsn = uvst.attr()->findChild("uvsn");
  auto& g = n->scene()->connections();
  std::vector<mse::Node*> found;
  for (int32_t k : n->existingIndices(uvst)) {
    mse::PlugPath namePlug = uvst.withIndex(k).child(uvsn);
    mse::Value v = n->getValue(namePlug);
    auto s = std::get_if<std::string>(&v);
    if (!s || *s != uvSetName.str()) continue;
    // The set's name feeds uvChoosers; the textures are downstream of them.
    for (const mse::PlugRef& d : g.destinationsOf({n, namePlug})) {
      MObject chooser = MApiAccess::object(d.node);
      MStatus st;
      MItDependencyGraph it(chooser, MFn::kTexture2d, MItDependencyGraph::kDownstream,
                            MItDependencyGraph::kBreadthFirst, MItDependencyGraph::kNodeLevel, &st);
      if (!st) continue;
      it.disablePruningOnFilter();
      for (; !it.isDone(); it.next()) {
        mse::Node* tex = MApiAccess::node(it.thisNode());
        if (tex && std::find(found.begin(), found.end(), tex) == found.end()) {
          found.push_back(tex);
          textures.append(MApiAccess::object(tex));
        }
      }
    }
  }
  return MS::kSuccess;
}
