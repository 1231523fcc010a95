#include "MeshAccess.h"

#include "ApiAccess.h"
#include "engine/Evaluate.h"
#include "engine/MeshBuild.h"

#include <mutex>

MeshTarget meshTarget(const MObject& o) {
  MeshTarget t;
  if (mse::Node* n = MApiAccess::node(o)) {
    if (n->type()->isA("mesh")) t.node = n;
    return t;
  }
  if (auto d = MApiAccess::data(o))
    if (d->kind == mse::DataKind::Mesh) t.data = std::static_pointer_cast<mse::MeshData>(d);
  return t;
}

std::shared_ptr<const mse::MeshData> meshRead(const MeshTarget& t) {
  if (t.data) return t.data;
  if (t.node) return mse::meshGeometry(*t.node->scene(), *t.node);
  return std::make_shared<mse::MeshData>();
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
