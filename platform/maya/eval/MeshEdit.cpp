#include "eval/MeshEdit.h"

#include "eval/PinchedLoops.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace mse::eval {

namespace {

struct KeyHash {
  size_t operator()(const std::array<float, 4>& k) const {
    uint32_t w[4];
    std::memcpy(w, k.data(), sizeof w);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t x : w) h = (h ^ x) * 1099511628211ull;
    return size_t(h);
  }
};
}  // namespace

Float3 lerp3(const Float3& a, const Float3& b, double t) {
  return {float(a.x + (double(b.x) - a.x) * t), float(a.y + (double(b.y) - a.y) * t),
          float(a.z + (double(b.z) - a.z) * t)};
}

MeshEdit::MeshEdit(const MeshData& s) : src(s), points(s.points), edges(s.edges) {
  const size_t nf = s.faceCount();
  faces.resize(nf);
  for (size_t f = 0; f < nf; ++f) {
    EditFace& ef = faces[f];
    ef.origin = int32_t(f);
    for (int32_t l = s.faceLoops[f]; l < s.faceLoops[f + 1]; ++l) {
      std::vector<EditCorner>& loop = l == s.faceLoops[f] ? ef.corners : ef.holes.emplace_back();
      loop.reserve(size_t(s.loopStarts[size_t(l) + 1] - s.loopStarts[size_t(l)]));
      for (int32_t k = s.loopStarts[size_t(l)]; k < s.loopStarts[size_t(l) + 1]; ++k) loop.push_back(cornerOf(s, k));
    }
  }
  if (edges.empty() && s.faceVertexCount()) {
    MeshData tmp = s;
    tmp.buildEdges(true);
    edges = tmp.edges;
  }
}

int32_t MeshEdit::addPoint(const Float3& p) {
  points.push_back(p);
  return int32_t(points.size()) - 1;
}

int32_t MeshEdit::addEdge(int32_t a, int32_t b, bool smooth) {
  edges.push_back(MeshEdge{a, b, smooth});
  return int32_t(edges.size()) - 1;
}

int32_t MeshEdit::addFace(EditFace f) {
  faces.push_back(std::move(f));
  return int32_t(faces.size()) - 1;
}

EditCorner MeshEdit::blend(int32_t v, const EditCorner* parts, const float* weights, size_t n) {
  const size_t begin = blendFv.size();
  for (size_t i = 0; i < n; ++i) {
    const int32_t a = parts[i].attr;
    if (a == EditCorner::kNone) {
      blendFv.resize(begin);
      blendW.resize(begin);
      return EditCorner{v, EditCorner::kNone};
    }
    if (a >= 0) {
      blendFv.push_back(a);
      blendW.push_back(weights[i]);
      continue;
    }
    const size_t b = size_t(~a);
    for (int32_t k = blendStart[b]; k < blendStart[b + 1]; ++k) {
      blendFv.push_back(blendFv[size_t(k)]);
      blendW.push_back(blendW[size_t(k)] * weights[i]);
    }
  }
  blendStart.push_back(int32_t(blendFv.size()));
  return EditCorner{v, ~int32_t(blendStart.size() - 2)};
}

void MeshEdit::indexEdges() {
  edgeUseStart.assign(src.edges.size() + 1, 0);
  if (src.faceEdges.size() != src.faceVerts.size()) return;
  for (int32_t e : src.faceEdges)
    if (e >= 0 && size_t(e) < src.edges.size()) ++edgeUseStart[size_t(e) + 1];
  for (size_t e = 0; e < src.edges.size(); ++e) edgeUseStart[e + 1] += edgeUseStart[e];
  edgeUses.assign(size_t(edgeUseStart.back()), EdgeUse{});
  std::vector<int32_t> fill(edgeUseStart.begin(), edgeUseStart.end() - 1);
  const size_t nf = src.faceCount();
  for (size_t f = 0; f < nf; ++f) {
    const int32_t b = src.faceStart(f), n = src.faceSize(f);
    for (int32_t k = b; k < b + n; ++k) {
      const int32_t e = src.faceEdges[size_t(k)];
      if (e >= 0 && size_t(e) < src.edges.size()) edgeUses[size_t(fill[size_t(e)]++)] = EdgeUse{int32_t(f), k};
    }
  }
}

MeshData MeshEdit::finish(bool dropUnused, size_t* firstNewEdge) const {
  MeshData out;
  out.currentUVSet = src.currentUVSet;
  out.currentColorSet = src.currentColorSet;

  // Faces after collapsing repeated corners.
  std::vector<EditCorner> kept;
  std::vector<int32_t> faceOrigin;
  std::vector<EditCorner> loop;
  auto clean = [&](const std::vector<EditCorner>& in) {
    loop.clear();
    for (const EditCorner& c : in) {
      if (c.v < 0 || size_t(c.v) >= points.size()) continue;
      if (!loop.empty() && loop.back().v == c.v) continue;
      loop.push_back(c);
    }
    while (loop.size() > 1 && loop.back().v == loop.front().v) loop.pop_back();
    return loop.size() >= 3;
  };
  auto emit = [&](bool hole) {
    out.loopStarts.push_back(out.loopStarts.back());
    if (!hole) out.faceLoops.push_back(int32_t(out.loopStarts.size()) - 1);
    else out.faceLoops.back() = int32_t(out.loopStarts.size()) - 1;
    for (const EditCorner& c : loop) {
      kept.push_back(c);
      out.faceVerts.push_back(c.v);
    }
    out.loopStarts.back() = int32_t(out.faceVerts.size());
  };
  std::vector<std::vector<EditCorner>> pinched;
  auto vertexOf = [](const EditCorner& c) { return c.v; };
  for (const EditFace& f : faces) {
    if (!f.alive || !clean(f.corners)) continue;
    pinched.clear();
    if (f.holes.empty()) splitPinchedLoop(loop, vertexOf, pinched);
    if (loop.size() < 3) continue;
    emit(false);
    faceOrigin.push_back(f.origin);
    for (const auto& h : f.holes)
      if (clean(h)) emit(true);
    for (auto& p : pinched) {
      loop = std::move(p);
      emit(false);
      faceOrigin.push_back(f.origin);
    }
  }

  // Vertices.
  std::vector<int32_t> remap(points.size(), dropUnused ? -1 : 0);
  for (int32_t v : out.faceVerts) remap[size_t(v)] = 0;
  int32_t next = 0;
  out.points.reserve(points.size());
  for (size_t v = 0; v < points.size(); ++v)
    if (remap[v] == 0) {
      remap[v] = next++;
      out.points.push_back(points[v]);
    }
  for (int32_t& v : out.faceVerts) v = remap[size_t(v)];

  // Channels.
  const size_t srcFv = src.faceVerts.size();
  auto expand = [&](const EditCorner& c, auto&& visit) {
    if (c.attr >= 0) return size_t(c.attr) < srcFv && visit(c.attr, 1.0f);
    if (c.attr == EditCorner::kNone) return false;
    const size_t b = size_t(~c.attr);
    if (b + 1 >= blendStart.size()) return false;
    for (int32_t k = blendStart[b]; k < blendStart[b + 1]; ++k)
      if (!visit(blendFv[size_t(k)], blendW[size_t(k)])) return false;
    return true;
  };
  out.uvSets.resize(src.uvSets.size());
  for (size_t s = 0; s < src.uvSets.size(); ++s) {
    const MeshUVSet& in = src.uvSets[s];
    MeshUVSet& o = out.uvSets[s];
    o.name = in.name;
    o.u = in.u;
    o.v = in.v;
    if (in.ids.size() != srcFv) continue;
    std::unordered_map<std::array<float, 4>, int32_t, KeyHash> made;
    o.ids.reserve(kept.size());
    for (const EditCorner& c : kept) {
      if (c.attr >= 0) {
        o.ids.push_back(size_t(c.attr) < srcFv ? in.ids[size_t(c.attr)] : -1);
        continue;
      }
      double u = 0, v = 0;
      const bool ok = expand(c, [&](int32_t fv, float w) {
        const int32_t id = in.ids[size_t(fv)];
        if (id < 0 || size_t(id) >= in.u.size()) return false;
        u += w * in.u[size_t(id)];
        v += w * in.v[size_t(id)];
        return true;
      });
      if (!ok) {
        o.ids.push_back(-1);
        continue;
      }
      const std::array<float, 4> key{float(u), float(v), 0, 0};
      auto [it, fresh] = made.emplace(key, int32_t(o.u.size()));
      if (fresh) {
        o.u.push_back(key[0]);
        o.v.push_back(key[1]);
      }
      o.ids.push_back(it->second);
    }
  }
  out.colorSets.resize(src.colorSets.size());
  for (size_t s = 0; s < src.colorSets.size(); ++s) {
    const MeshColorSet& in = src.colorSets[s];
    MeshColorSet& o = out.colorSets[s];
    o.name = in.name;
    o.representation = in.representation;
    o.clamped = in.clamped;
    o.rgba = in.rgba;
    if (in.ids.size() != srcFv) continue;
    std::unordered_map<std::array<float, 4>, int32_t, KeyHash> made;
    o.ids.reserve(kept.size());
    for (const EditCorner& c : kept) {
      if (c.attr >= 0) {
        o.ids.push_back(size_t(c.attr) < srcFv ? in.ids[size_t(c.attr)] : -1);
        continue;
      }
      double acc[4] = {0, 0, 0, 0};
      const bool ok = expand(c, [&](int32_t fv, float w) {
        const int32_t id = in.ids[size_t(fv)];
        if (id < 0 || size_t(id) >= in.colorCount()) return false;
        for (int i = 0; i < 4; ++i) acc[i] += w * in.rgba[size_t(id) * 4 + size_t(i)];
        return true;
      });
      if (!ok) {
        o.ids.push_back(-1);
        continue;
      }
      const std::array<float, 4> key{float(acc[0]), float(acc[1]), float(acc[2]), float(acc[3])};
      auto [it, fresh] = made.emplace(key, int32_t(o.colorCount()));
      if (fresh) o.rgba.insert(o.rgba.end(), key.begin(), key.end());
      o.ids.push_back(it->second);
    }
  }
  if (src.userNormals.size() == srcFv && srcFv) {
    out.userNormals.reserve(kept.size());
    for (const EditCorner& c : kept)
      out.userNormals.push_back(c.attr >= 0 && size_t(c.attr) < srcFv ? src.userNormals[size_t(c.attr)]
                                                                     : Float3{MeshData::kNoNormal, MeshData::kNoNormal,
                                                                              MeshData::kNoNormal});
  }

  // Edges: the numbered slots the faces use, in slot order, then pairs no slot names.
  // Slots are found through lists per lower vertex (a vertex has few edges).
  std::vector<MeshEdge> slots = edges;
  std::vector<int32_t> head(points.size(), -1), nextSlot(slots.size(), -1);
  auto link = [&](size_t i) {
    const int32_t lo = std::min(slots[i].v0, slots[i].v1);
    if (lo < 0 || size_t(lo) >= head.size()) return;
    nextSlot[i] = head[size_t(lo)];
    head[size_t(lo)] = int32_t(i);
  };
  // Earlier slots win a pair named twice: link from the back.
  for (size_t i = slots.size(); i-- > 0;) link(i);
  auto find = [&](int32_t a, int32_t b) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    for (int32_t i = head[size_t(lo)]; i >= 0; i = nextSlot[size_t(i)])
      if (std::max(slots[size_t(i)].v0, slots[size_t(i)].v1) == hi) return i;
    return int32_t(-1);
  };
  std::vector<int32_t> slotOfFv(out.faceVerts.size());
  std::vector<uint8_t> used(slots.size(), 0);
  for (size_t l = 0; l + 1 < out.loopStarts.size(); ++l) {
    const int32_t b = out.loopStarts[l], e = out.loopStarts[l + 1];
    for (int32_t k = b; k < e; ++k) {
      const int32_t a = kept[size_t(k)].v, c = kept[size_t(k + 1 == e ? b : k + 1)].v;
      int32_t s = find(a, c);
      if (s < 0) {
        s = int32_t(slots.size());
        slots.push_back(MeshEdge{a, c, true});
        used.push_back(0);
        nextSlot.push_back(-1);
        // New pairs go to the end of their list so that earlier slots stay first.
        const int32_t lo = std::min(a, c);
        int32_t* tail = &head[size_t(lo)];
        while (*tail >= 0) tail = &nextSlot[size_t(*tail)];
        *tail = s;
      }
      used[size_t(s)] = 1;
      slotOfFv[size_t(k)] = s;
    }
  }
  std::vector<int32_t> slotRemap(slots.size(), -1);
  out.edges.reserve(slots.size());
  if (firstNewEdge) *firstNewEdge = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!used[i]) continue;
    if (firstNewEdge && i < src.edges.size()) ++*firstNewEdge;
    slotRemap[i] = int32_t(out.edges.size());
    MeshEdge e = slots[i];
    e.v0 = remap[size_t(e.v0)];
    e.v1 = remap[size_t(e.v1)];
    out.edges.push_back(e);
  }
  out.faceEdges.resize(slotOfFv.size());
  for (size_t k = 0; k < slotOfFv.size(); ++k) out.faceEdges[k] = slotRemap[size_t(slotOfFv[k])];

  // Object groups follow the faces' origins.
  const size_t srcFaces = src.faceCount();
  if (!src.objectGroups.empty()) {
    std::vector<int32_t> first(srcFaces + 1, 0), newFaces(faceOrigin.size());
    for (int32_t o : faceOrigin)
      if (o >= 0 && size_t(o) < srcFaces) ++first[size_t(o) + 1];
    for (size_t f = 0; f < srcFaces; ++f) first[f + 1] += first[f];
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (size_t f = 0; f < faceOrigin.size(); ++f) {
      const int32_t o = faceOrigin[f];
      if (o >= 0 && size_t(o) < srcFaces) newFaces[size_t(fill[size_t(o)]++)] = int32_t(f);
    }
    for (const MeshData::ObjectGroup& g : src.objectGroups) {
      MeshData::ObjectGroup ng;
      ng.id = g.id;
      for (int32_t f : g.faces)
        if (f >= 0 && size_t(f) < srcFaces)
          ng.faces.insert(ng.faces.end(), newFaces.begin() + first[size_t(f)], newFaces.begin() + first[size_t(f) + 1]);
      std::sort(ng.faces.begin(), ng.faces.end());
      ng.faces.erase(std::unique(ng.faces.begin(), ng.faces.end()), ng.faces.end());
      out.objectGroups.push_back(std::move(ng));
    }
  }
  return out;
}

}  // namespace mse::eval
