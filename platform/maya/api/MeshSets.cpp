// The sets a mesh instance belongs to, with the member faces.
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>

#include "ApiAccess.h"
#include "engine/ComponentList.h"
#include "engine/Evaluate.h"
#include "engine/MeshData.h"

namespace {
MObject facesComponent(const std::vector<int32_t>& faces) {
  auto c = std::make_shared<mse::ComponentData>();
  c->type = mse::ComponentType::Face;
  c->apiType = MFn::kMeshPolygonComponent;
  c->addElements(faces.data(), faces.size());
  return MApiAccess::object(mse::DataPtr(c));
}

std::shared_ptr<const mse::ComponentListData> listOf(const mse::Value& v) {
  if (auto p = std::get_if<mse::DataPtr>(&v))
    return mse::dataAs<mse::ComponentListData>(*p, mse::DataKind::ComponentList);
  return nullptr;
}

bool isRenderable(const mse::Node& set) {
  if (set.type()->isA("shadingEngine")) return true;
  mse::PlugPath ro;
  if (!resolvePlugName(set, "ro", ro)) return false;
  mse::Value v = set.getValue(ro);
  auto b = std::get_if<bool>(&v);
  return b && *b;
}

// Faces of object group og[k]: its gcl; with history, the group of that id the evaluated
// mesh carries (the history moves its faces through topology edits), else the faces of the
// groupParts that shares its groupId.
std::vector<int32_t> groupFaces(mse::Node& shape, const mse::PlugPath& og, const mse::MeshData* mesh,
                                int32_t faceCount) {
  auto& g = shape.scene()->connections();
  const mse::AttrDef* gcl = og.attr()->findChild("gcl");
  const mse::AttrDef* gid = og.attr()->findChild("gid");
  if (gcl && shape.hasStoredValue(og.child(gcl)))
    if (auto l = listOf(shape.getValue(og.child(gcl)))) return l->faces(faceCount);
  if (!gid) return {};
  if (mesh && !mesh->objectGroups.empty()) {
    int64_t id = 0;
    if (mse::valueAsInt(mse::evaluate(*shape.scene(), shape, og.child(gid)), id))
      for (const auto& group : mesh->objectGroups)
        if (group.id == id) {
          std::vector<int32_t> faces;
          for (int32_t f : group.faces)
            if (f >= 0 && f < faceCount) faces.push_back(f);
          return faces;
        }
  }
  const mse::PlugRef* src = g.sourceOf({&shape, og.child(gid)});
  if (!src) return {};
  for (const mse::PlugRef& d : g.destinationsOf(*src)) {
    if (!d.node->type()->isA("groupParts")) continue;
    mse::PlugPath ic;
    if (!resolvePlugName(*d.node, "ic", ic)) continue;
    if (auto l = listOf(d.node->getValue(ic))) return l->faces(faceCount);
  }
  return {};
}
}  // namespace

MStatus connectedSetsAndMembers(const MObject& object, unsigned int instance, MObjectArray& sets,
                                MObjectArray& comps, bool renderableOnly) {
  sets.clear();
  comps.clear();
  mse::Node* n = MApiAccess::node(object);
  if (!n || !n->type()->isDag()) return MS::kFailure;
  mse::PlugPath iog;
  if (!resolvePlugName(*n, "iog", iog)) return MS::kFailure;
  auto& g = n->scene()->connections();
  mse::PlugPath elem = iog.withIndex((int32_t)instance);
  int32_t faceCount = 0;
  std::shared_ptr<const mse::MeshData> mesh;
  if (n->type()->isA("mesh")) {
    mesh = mse::meshGeometry(*n->scene(), *n);
    faceCount = (int32_t)mesh->faceCount();
  }
  auto addSet = [&](mse::Node* set, const MObject& comp) {
    if (!set->type()->isA("objectSet")) return;
    if (renderableOnly && !isRenderable(*set)) return;
    sets.append(MApiAccess::object(set));
    comps.append(comp);
  };
  for (const mse::PlugRef& d : g.destinationsOf({n, elem})) addSet(d.node, MObject());
  const mse::AttrDef* og = iog.attr()->findChild("og");
  if (og)
    for (const auto& c : g.connectionsUnder({n, elem.child(og)})) {
      if (c.src.node != n || c.src.path.depth != 2 || c.src.path.attr() != og) continue;
      std::vector<int32_t> faces = groupFaces(*n, c.src.path, mesh.get(), faceCount);
      addSet(c.dst.node, facesComponent(faces));
    }
  return MS::kSuccess;
}

#if SKV_API_AT_LEAST(201500)
MStatus MFnDagNode::getConnectedSetsAndMembers(unsigned int instanceNumber, MObjectArray& sets, MObjectArray& comps,
                                               bool renderableSetsOnly) const {
  return connectedSetsAndMembers(m_object, instanceNumber, sets, comps, renderableSetsOnly);
}
#endif
#if SKV_API_BEFORE(201500)
MStatus MFnMesh::getConnectedSetsAndMembers(unsigned int instanceNumber, MObjectArray& sets, MObjectArray& comps,
                                            bool renderableSetsOnly) const {
  return connectedSetsAndMembers(m_object, instanceNumber, sets, comps, renderableSetsOnly);
}
#endif

MStatus MFnMesh::getConnectedShaders(unsigned int instanceNumber, MObjectArray& shaders, MIntArray& indices) const {
  MObjectArray sets, comps;
  MStatus st = connectedSetsAndMembers(m_object, instanceNumber, sets, comps, true);
  if (!st) return st;
  shaders.clear();
  int faces = numPolygons();
  indices.vec().assign((size_t)std::max(0, faces), -1);
  for (unsigned i = 0; i < sets.length(); ++i) {
    shaders.append(sets[i]);
    auto c = MApiAccess::data(comps[i]);
    if (!c) {
      for (auto& x : indices.vec()) x = (int)i;
      continue;
    }
    for (int32_t f : std::static_pointer_cast<mse::ComponentData>(c)->indices)
      if (f >= 0 && f < faces) indices[(unsigned)f] = (int)i;
  }
  return MS::kSuccess;
}
