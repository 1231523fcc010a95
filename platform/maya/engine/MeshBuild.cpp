#include "MeshBuild.h"

#include "Node.h"

#include <cmath>

namespace mse {

namespace {
PlugPath top(const Node& n, const char* name) {
  PlugPath p;
  if (const AttrDef* a = n.findAttr(name)) p.push(a);
  return p;
}
std::string childString(const Node& n, PlugPath elem, const char* child) {
  const AttrDef* c = elem.attr() ? elem.attr()->findChild(child) : nullptr;
  if (!c) return {};
  Value v = n.getValue(elem.child(c));
  if (auto s = std::get_if<std::string>(&v)) return *s;
  return {};
}
int64_t childInt(const Node& n, PlugPath elem, const char* child, int64_t def) {
  const AttrDef* c = elem.attr() ? elem.attr()->findChild(child) : nullptr;
  if (!c) return def;
  int64_t i = def;
  valueAsInt(n.getValue(elem.child(c)), i);
  return i;
}
const DenseArray* childDense(const Node& n, PlugPath elem, const char* child) {
  const AttrDef* c = elem.attr() ? elem.attr()->findChild(child) : nullptr;
  return c ? n.denseArray(elem.child(c)) : nullptr;
}
}  // namespace

bool isMeshGeometryAttr(const AttrDef* a) {
  if (!a) return false;
  const std::string& s = a->shortName;
  return s == "vt" || s == "ed" || s == "fc" || s == "uvst" || s == "clst" || s == "n" || s == "cuvs" ||
         s == "ccls";
}

std::shared_ptr<PolyFacesData> meshFaceData(Node& shape, bool create) {
  const AttrDef* fc = shape.findAttr("fc");
  if (!fc) return nullptr;
  Slot* s = create ? &shape.store().getOrAdd(fc) : shape.store().find(fc);
  if (!s) return nullptr;
  auto p = std::get_if<DataPtr>(&s->value);
  if (p && *p && (*p)->kind == DataKind::PolyFaces) return std::static_pointer_cast<PolyFacesData>(*p);
  if (!create) return nullptr;
  auto pf = std::make_shared<PolyFacesData>();
  s->value = DataPtr(pf);
  shape.touched(fc);
  return pf;
}

std::shared_ptr<const PolyFacesData> meshFaceData(const Node& shape) {
  return meshFaceData(const_cast<Node&>(shape), false);
}

std::shared_ptr<MeshData> buildMeshFromAttributes(const Node& shape, Report* report) {
  auto mesh = std::make_shared<MeshData>();
  auto warn = [&](const std::string& m) {
    if (report) report->warn(shape.name() + ": " + m);
  };
  // Data the mesh cannot use: reported even when nobody collects a report.
  auto complain = [&](const std::string& m) {
    if (report) report->warn(shape.name() + ": " + m);
    else logWarning(shape.name() + ": " + m);
  };
  if (const DenseArray* vt = shape.denseArray(top(shape, "vt"))) {
    mesh->points.resize(vt->size());
    for (size_t i = 0; i < vt->size(); ++i)
      mesh->points[i] = {(float)vt->get(i, 0), (float)vt->get(i, 1), (float)vt->get(i, 2)};
  }
  const size_t nv = mesh->points.size();
  if (const DenseArray* ed = shape.denseArray(top(shape, "ed"))) {
    mesh->edges.resize(ed->size());
    for (size_t i = 0; i < ed->size(); ++i)
      mesh->edges[i] = {(int32_t)ed->get(i, 0), (int32_t)ed->get(i, 1), ed->get(i, 2) != 0};
  }
  auto pf = meshFaceData(shape);
  // UV and colour sets by logical index of their ".uvst"/".clst" element.
  std::vector<int32_t> uvLogical, clLogical;
  PlugPath uvst = top(shape, "uvst"), clst = top(shape, "clst");
  if (!uvst.empty())
    for (int32_t k : shape.existingIndices(uvst)) {
      PlugPath e = uvst.withIndex(k);
      MeshUVSet set;
      set.name = childString(shape, e, "uvsn");
      if (const DenseArray* d = childDense(shape, e, "uvsp")) {
        set.u.resize(d->size());
        set.v.resize(d->size());
        for (size_t i = 0; i < d->size(); ++i) {
          set.u[i] = (float)d->get(i, 0);
          set.v[i] = (float)d->get(i, 1);
        }
      }
      if (set.name.empty() && set.u.empty()) continue;
      if (set.name.empty()) set.name = k == 0 ? "map1" : "uvSet" + std::to_string(k);
      mesh->uvSets.push_back(std::move(set));
      uvLogical.push_back(k);
    }
  if (!clst.empty())
    for (int32_t k : shape.existingIndices(clst)) {
      PlugPath e = clst.withIndex(k);
      MeshColorSet set;
      set.name = childString(shape, e, "clsn");
      int64_t rep = childInt(shape, e, "rprt", 4);
      set.representation = rep == 1 ? ColorRep::Alpha : rep == 3 ? ColorRep::RGB : ColorRep::RGBA;
      set.clamped = childInt(shape, e, "clam", 0) != 0;
      if (const DenseArray* d = childDense(shape, e, "clsp")) {
        set.rgba.resize(d->size() * 4);
        for (size_t i = 0; i < d->size(); ++i)
          for (int c = 0; c < 4; ++c) set.rgba[i * 4 + c] = (float)d->get(i, c);
      }
      if (set.name.empty()) set.name = "colorSet" + std::to_string(k + 1);
      mesh->colorSets.push_back(std::move(set));
      clLogical.push_back(k);
    }

  if (pf) {
    const size_t ne = mesh->edges.size();
    std::vector<int32_t> loopVerts;
    for (size_t f = 0; f < pf->faceCount(); ++f) {
      bool ok = true;
      int32_t firstLoop = pf->faceLoops[f], endLoop = pf->faceLoops[f + 1];
      // Check the face first: every edge in range, loops closed.
      for (int32_t l = firstLoop; l < endLoop && ok; ++l) {
        int32_t s = pf->loopStarts[l], e = pf->loopStarts[l + 1];
        if (e - s < 1) ok = false;
        for (int32_t k = s; k < e && ok; ++k) {
          int32_t se = pf->edges[k];
          int64_t ei = se >= 0 ? se : -(int64_t)se - 1;
          if (ei >= (int64_t)ne) ok = false;
          else {
            const MeshEdge& ed = mesh->edges[ei];
            if (ed.v0 < 0 || ed.v1 < 0 || (size_t)ed.v0 >= nv || (size_t)ed.v1 >= nv) ok = false;
          }
        }
      }
      if (!ok) {
        warn("face " + std::to_string(f) + " refers to a missing edge or vertex; dropped");
        continue;
      }
      size_t fvBase = mesh->faceVerts.size();
      for (int32_t l = firstLoop; l < endLoop; ++l) {
        int32_t s = pf->loopStarts[l], e = pf->loopStarts[l + 1];
        loopVerts.clear();
        for (int32_t k = s; k < e; ++k) {
          int32_t se = pf->edges[k];
          int32_t ei = se >= 0 ? se : -se - 1;
          const MeshEdge& ed = mesh->edges[ei];
          loopVerts.push_back(se >= 0 ? ed.v0 : ed.v1);
          mesh->faceEdges.push_back(ei);
        }
        if (l == firstLoop) mesh->addFace(loopVerts.data(), (int32_t)loopVerts.size());
        else mesh->addHole(loopVerts.data(), (int32_t)loopVerts.size());
      }
      size_t fvEnd = mesh->faceVerts.size();
      size_t srcBase = (size_t)pf->loopStarts[firstLoop];
      auto copyIds = [&](const std::vector<PolyFacesData::IdChannel>& chans, const std::vector<int32_t>& logical,
                         auto& sets) {
        for (const auto& ch : chans) {
          size_t si = 0;
          while (si < logical.size() && logical[si] != ch.set) ++si;
          if (si >= logical.size()) continue;
          auto& ids = sets[si].ids;
          if (ids.size() < fvEnd) ids.resize(fvEnd, -1);
          for (size_t i = 0; i < fvEnd - fvBase; ++i) {
            size_t src = srcBase + i;
            ids[fvBase + i] = src < ch.ids.size() ? ch.ids[src] : -1;
          }
        }
      };
      copyIds(pf->uvs, uvLogical, mesh->uvSets);
      copyIds(pf->colors, clLogical, mesh->colorSets);
    }
  }
  size_t nfv = mesh->faceVerts.size();
  // Ids past a set's arrays leave those corners without data, as if unassigned; each set
  // with such ids is reported once.
  auto dropPastEnd = [&](std::vector<int32_t>& ids, size_t count, const std::string& what) {
    if (!ids.empty()) ids.resize(nfv, -1);
    size_t dropped = 0;
    for (auto& id : ids)
      if (id < -1 || id >= (int32_t)count) {
        id = -1;
        ++dropped;
      }
    if (dropped)
      complain(what + ": " + std::to_string(dropped) + " id(s) past its " + std::to_string(count) +
               " entries; those face corners have none");
  };
  for (auto& s : mesh->uvSets) dropPastEnd(s.ids, s.u.size(), "UV set " + s.name);
  for (auto& s : mesh->colorSets) dropPastEnd(s.ids, s.colorCount(), "colour set " + s.name);
  if (const DenseArray* n = shape.denseArray(top(shape, "n")); n && n->size() && nfv) {
    // A shorter array leaves the remaining face-vertices without user normals, as files
    // often do; entries past the face-vertices belong to none.
    if (n->size() > nfv)
      complain("normals: " + std::to_string(n->size()) + " user normals for " + std::to_string(nfv) +
               " face-vertices; the extra ones are ignored");
    mesh->userNormals.assign(nfv, {MeshData::kNoNormal, MeshData::kNoNormal, MeshData::kNoNormal});
    bool any = false;
    size_t notFinite = 0;
    for (size_t i = 0; i < nfv && i < n->size(); ++i) {
      Float3 v{(float)n->get(i, 0), (float)n->get(i, 1), (float)n->get(i, 2)};
      if (std::fabs(v.x) >= 1e19f || !n->exists(i)) continue;
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        ++notFinite;
        continue;
      }
      mesh->userNormals[i] = v;
      any = true;
    }
    if (notFinite)
      complain("normals: " + std::to_string(notFinite) +
               " user normal(s) that are not finite; those face-vertices keep their computed normals");
    if (!any) mesh->userNormals.clear();
  }
  Value cu = shape.getValue(top(shape, "cuvs"));
  if (auto s = std::get_if<std::string>(&cu)) mesh->currentUVSet = *s;
  Value cc = shape.getValue(top(shape, "ccls"));
  if (auto s = std::get_if<std::string>(&cc)) mesh->currentColorSet = *s;
  if (mesh->faceEdges.size() != mesh->faceVerts.size()) mesh->buildEdges(true);
  return mesh;
}

void applyTweaks(const Node& shape, std::vector<Float3>& points) {
  const DenseArray* pt = shape.denseArray(top(shape, "pt"));
  if (!pt) return;
  size_t n = std::min(pt->size(), points.size());
  for (size_t i = 0; i < n; ++i) {
    if (!pt->exists(i)) continue;
    points[i].x += (float)pt->get(i, 0);
    points[i].y += (float)pt->get(i, 1);
    points[i].z += (float)pt->get(i, 2);
  }
}

void storeMeshInAttributes(Node& shape, const MeshData& mesh) {
  auto dense = [&](const char* name) -> DenseArray* {
    PlugPath p = top(shape, name);
    if (p.empty()) return nullptr;
    DenseArray* d = shape.denseArray(p, true);
    if (d) d->clear();
    return d;
  };
  if (DenseArray* vt = dense("vt")) {
    vt->resize(mesh.points.size());
    float* f = vt->data<float>();
    for (size_t i = 0; i < mesh.points.size(); ++i) {
      f[i * 3] = mesh.points[i].x;
      f[i * 3 + 1] = mesh.points[i].y;
      f[i * 3 + 2] = mesh.points[i].z;
    }
  }
  if (DenseArray* ed = dense("ed")) {
    ed->resize(mesh.edges.size());
    int32_t* e = ed->data<int32_t>();
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
      e[i * 3] = mesh.edges[i].v0;
      e[i * 3 + 1] = mesh.edges[i].v1;
      e[i * 3 + 2] = mesh.edges[i].smooth ? 1 : 0;
    }
  }
  auto pf = std::make_shared<PolyFacesData>();
  pf->edges.reserve(mesh.faceVerts.size());
  bool haveEdges = mesh.faceEdges.size() == mesh.faceVerts.size();
  for (size_t f = 0; f < mesh.faceCount(); ++f) {
    for (int32_t l = mesh.faceLoops[f]; l < mesh.faceLoops[f + 1]; ++l) {
      if (l == mesh.faceLoops[f]) pf->beginFace();
      else pf->beginHole();
      for (int32_t fv = mesh.loopStarts[l]; fv < mesh.loopStarts[l + 1]; ++fv) {
        int32_t e = haveEdges ? mesh.faceEdges[fv] : 0;
        bool fwd = (size_t)e < mesh.edges.size() && mesh.edges[e].v0 == mesh.faceVerts[fv];
        pf->addEdge(fwd ? e : -e - 1);
      }
    }
  }
  for (size_t k = 0; k < mesh.uvSets.size(); ++k)
    if (!mesh.uvSets[k].ids.empty()) pf->uvs.push_back({(int32_t)k, mesh.uvSets[k].ids});
  for (size_t k = 0; k < mesh.colorSets.size(); ++k)
    if (!mesh.colorSets[k].ids.empty()) pf->colors.push_back({(int32_t)k, mesh.colorSets[k].ids});
  if (const AttrDef* fc = shape.findAttr("fc")) {
    Slot& s = shape.store().getOrAdd(fc);
    s.value = DataPtr(pf);
  }
  // Sets: replace the whole uvst / clst arrays.
  auto resetArray = [&](const char* name) -> PlugPath {
    PlugPath p = top(shape, name);
    if (p.empty()) return p;
    if (Slot* s = shape.store().find(p.attr())) {
      s->sparse.reset();
      s->dense.reset();
    }
    return p;
  };
  PlugPath uvst = resetArray("uvst");
  if (!uvst.empty()) {
    const AttrDef* uvsn = uvst.attr()->findChild("uvsn");
    const AttrDef* uvsp = uvst.attr()->findChild("uvsp");
    for (size_t k = 0; k < mesh.uvSets.size(); ++k) {
      PlugPath e = uvst.withIndex((int32_t)k);
      shape.setValue(e.child(uvsn), mesh.uvSets[k].name);
      DenseArray* d = shape.denseArray(e.child(uvsp), true);
      if (!d) continue;
      d->clear();
      d->resize(mesh.uvSets[k].u.size());
      float* f = d->data<float>();
      for (size_t i = 0; i < mesh.uvSets[k].u.size(); ++i) {
        f[i * 2] = mesh.uvSets[k].u[i];
        f[i * 2 + 1] = i < mesh.uvSets[k].v.size() ? mesh.uvSets[k].v[i] : 0;
      }
    }
  }
  PlugPath clst = resetArray("clst");
  if (!clst.empty()) {
    const AttrDef* clsn = clst.attr()->findChild("clsn");
    const AttrDef* rprt = clst.attr()->findChild("rprt");
    const AttrDef* clam = clst.attr()->findChild("clam");
    const AttrDef* clsp = clst.attr()->findChild("clsp");
    for (size_t k = 0; k < mesh.colorSets.size(); ++k) {
      const auto& cs = mesh.colorSets[k];
      PlugPath e = clst.withIndex((int32_t)k);
      shape.setValue(e.child(clsn), cs.name);
      shape.setValue(e.child(rprt), (int64_t)cs.representation);
      shape.setValue(e.child(clam), cs.clamped);
      DenseArray* d = shape.denseArray(e.child(clsp), true);
      if (!d) continue;
      d->clear();
      d->resize(cs.colorCount());
      std::copy(cs.rgba.begin(), cs.rgba.begin() + cs.colorCount() * 4, d->data<float>());
    }
  }
  if (DenseArray* n = dense("n")) {
    if (!mesh.userNormals.empty()) {
      n->resize(mesh.userNormals.size());
      float* f = n->data<float>();
      for (size_t i = 0; i < mesh.userNormals.size(); ++i) {
        f[i * 3] = mesh.userNormals[i].x;
        f[i * 3 + 1] = mesh.userNormals[i].y;
        f[i * 3 + 2] = mesh.userNormals[i].z;
      }
    }
  }
  if (!mesh.currentUVSet.empty()) shape.setValue(top(shape, "cuvs"), mesh.currentUVSet);
  if (!mesh.currentColorSet.empty()) shape.setValue(top(shape, "ccls"), mesh.currentColorSet);
  shape.touched(nullptr);
  shape.meshCache = std::make_shared<MeshData>(mesh);
  shape.meshCacheVersion = shape.version();
}

}  // namespace mse
