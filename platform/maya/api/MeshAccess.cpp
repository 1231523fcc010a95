#include "MeshAccess.h"

#include "ApiAccess.h"
#include "engine/Evaluate.h"
#include "engine/MeshBuild.h"
#include "engine/Scene.h"

#include <mutex>

MeshTarget meshTarget(const MObject& o) {
  MeshTarget t;
  if (mse::Node* n = MApiAccess::node(o)) {
    if (n->type()->hasFn(MFn::kMesh)) t.node = n;
    return t;
  }
  if (auto d = MApiAccess::data(o))
    if (d->kind == mse::DataKind::Mesh) t.data = std::static_pointer_cast<mse::MeshData>(d);
  return t;
}

std::shared_ptr<const mse::MeshData> meshRead(const MeshTarget& t) {
  if (t.data) return t.data;
  if (!t.node) return std::make_shared<mse::MeshData>();
  // Readers ask per face and per corner; while the scene does not change, the last mesh
  // asked for is the answer again, without a walk through the graph.
  struct Last {
    const mse::Node* node = nullptr;
    const mse::Scene* scene = nullptr;
    uint64_t serial = 0, version = 0, change = 0;
    std::shared_ptr<const mse::MeshData> mesh;
  };
  static thread_local Last last;
  mse::Scene* scene = t.node->scene();
  if (last.mesh && last.node == t.node && last.scene == scene && last.serial == t.node->serial() &&
      last.version == t.node->version() && last.change == scene->changeCounter())
    return last.mesh;
  auto mesh = mse::meshGeometry(*scene, *t.node);
  last = {t.node, scene, t.node->serial(), t.node->version(), scene->changeCounter(), mesh};
  return mesh;
}

const mse::MeshData* meshPeek(const MObject& o) {
  struct Last {
    std::weak_ptr<mse::Node> ref;
    mse::Node* node = nullptr;
    const mse::Scene* scene = nullptr;
    uint64_t serial = 0, version = 0, change = 0;
    std::shared_ptr<const mse::MeshData> mesh;
  };
  static thread_local Last last;
  if (last.node && MApiAccess::sameNode(o, last.ref) && !last.ref.expired() && last.node->alive()) {
    const mse::Scene* scene = last.node->scene();
    if (scene == last.scene && last.serial == last.node->serial() && last.version == last.node->version() &&
        last.change == scene->changeCounter())
      return last.mesh.get();
  }
  MeshTarget t = meshTarget(o);
  if (!t.valid()) return nullptr;
  if (t.data) return t.data.get();  // the object holds it
  auto mesh = meshRead(t);
  mse::Scene* scene = t.node->scene();
  last = {MApiAccess::nodeRef(o), t.node, scene, t.node->serial(), t.node->version(), scene->changeCounter(), mesh};
  return last.mesh.get();
}

static bool hasHistory(const mse::Node& n) {
  mse::PlugPath p;
  if (!resolvePlugName(n, "i", p)) return false;
  return n.scene()->connections().sourceOf({const_cast<mse::Node*>(&n), p}) != nullptr;
}

bool meshEditable(const MeshTarget& t) { return t.data || (t.node && !hasHistory(*t.node)); }

std::shared_ptr<mse::MeshData> meshCopyForEdit(const MeshTarget& t) {
  if (t.data) return t.data;
  if (!t.node || hasHistory(*t.node)) return nullptr;
  if (t.node->meshCache && t.node->meshCacheVersion == t.node->version())
    return std::make_shared<mse::MeshData>(*t.node->meshCache);
  return mse::buildMeshFromAttributes(*t.node, nullptr);
}

void meshCommit(const MeshTarget& t, const mse::MeshData& m) {
  if (t.data) {
    if (t.data.get() != &m) *t.data = m;
    return;
  }
  if (t.node) mse::storeMeshInAttributes(*t.node, m);
}

const std::vector<int32_t>& outerOffsets(const std::shared_ptr<const mse::MeshData>& m) {
  struct Entry {
    std::weak_ptr<const mse::MeshData> mesh;
    const mse::MeshData* raw = nullptr;
    std::vector<int32_t> offsets;
  };
  static thread_local Entry cache;
  if (cache.raw != m.get() || cache.mesh.expired() || cache.offsets.size() != m->faceCount() + 1) {
    cache.mesh = m;
    cache.raw = m.get();
    cache.offsets.assign(m->faceCount() + 1, 0);
    for (size_t f = 0; f < m->faceCount(); ++f) cache.offsets[f + 1] = cache.offsets[f] + m->faceSize(f);
  }
  return cache.offsets;
}
