// polyExtrudeFace: the selected faces leave their border behind. With keepFacesTogether
// a region of faces joined by edges moves as one, its inner vertices with it; apart,
// each face gets its own copies. New vertices are appended in the order the faces meet
// them, the side faces (per division, per border edge) after the existing faces. The
// moved part goes along the region's normal (local translate and offset), is scaled,
// twisted and tapered about its centre in its own frame, then moved in world space by
// translate/rotate/scale about the pivot.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"
#include "eval/ExtrudeMove.h"
#include "eval/Vec3.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace mse::eval {
namespace {

bool extrudeFaceOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string& why) {
  bool any = false;
  const std::vector<uint8_t> sel = selectedComponents(ctx, n, "ics", ComponentType::Face, in.faceCount(), &any);
  if (!any) {
    out = in;
    return true;
  }
  const MoveParams p = readMoveParams(ctx, n);
  MeshEdit edit(in);
  edit.indexEdges();
  const size_t nf = in.faceCount();

  // Regions: faces joined across edges both of whose faces are selected.
  std::vector<int32_t> region(nf, -1);
  std::vector<std::vector<int32_t>> regions;
  for (size_t f = 0; f < nf; ++f) {
    if (!sel[f] || region[f] >= 0) continue;
    const int32_t r = int32_t(regions.size());
    regions.emplace_back(1, int32_t(f));
    region[f] = r;
    if (!p.together) continue;
    for (size_t i = 0; i < regions.back().size(); ++i) {
      const size_t g = size_t(regions[size_t(r)][i]);
      for (int32_t k = in.faceStart(g); k < in.faceStart(g) + in.faceSize(g); ++k) {
        const int32_t e = in.faceEdges[size_t(k)];
        for (int32_t u = edit.edgeUseStart[size_t(e)]; u < edit.edgeUseStart[size_t(e) + 1]; ++u) {
          const int32_t h = edit.edgeUses[size_t(u)].face;
          if (sel[size_t(h)] && region[size_t(h)] < 0) {
            region[size_t(h)] = r;
            regions[size_t(r)].push_back(h);
          }
        }
      }
    }
    std::sort(regions[size_t(r)].begin(), regions[size_t(r)].end());
  }
  size_t budget = 0;
  for (const auto& r : regions)
    for (int32_t f : r) budget += size_t(in.faceSize(size_t(f))) * 3 * size_t(p.divisions);
  if (budget > kMaxCreatedElements) {
    why = "more than " + std::to_string(kMaxCreatedElements) + " new elements: stopped by the work budget";
    return false;
  }

  for (const auto& faces : regions) {
    // Frame of the region.
    RegionFrame fr;
    V3 nsum, csum;
    size_t cn = 0;
    for (int32_t f : faces) {
      const int32_t b = in.faceStart(size_t(f)), sz = in.faceSize(size_t(f));
      nsum += newell(size_t(sz), [&](size_t k) { return V3(in.points[size_t(in.faceVerts[size_t(b) + k])]); });
      for (int32_t k = 0; k < sz; ++k, ++cn) csum += V3(in.points[size_t(in.faceVerts[size_t(b + k)])]);
    }
    fr = makeFrame(cn ? csum * (1.0 / double(cn)) : V3{}, nsum);

    // Border edges run once through the region; their vertices get copies per level.
    auto border = [&](int32_t e) {
      int cnt = 0;
      for (int32_t u = edit.edgeUseStart[size_t(e)]; u < edit.edgeUseStart[size_t(e) + 1]; ++u) {
        const int32_t h = edit.edgeUses[size_t(u)].face;
        cnt += region[size_t(h)] == region[size_t(faces[0])];
      }
      return cnt == 1;
    };
    std::unordered_map<int32_t, std::vector<int32_t>> levels;  // border vertex -> vertex per level 1..dv
    std::unordered_map<int32_t, int32_t> inner;                 // inner vertex, moved in place
    for (int32_t f : faces) {
      const int32_t b = in.faceStart(size_t(f)), sz = in.faceSize(size_t(f));
      for (int32_t k = 0; k < sz; ++k) {
        const int32_t e0 = in.faceEdges[size_t(b + k)], e1 = in.faceEdges[size_t(b + (k + sz - 1) % sz)];
        const int32_t v = in.faceVerts[size_t(b + k)];
        if (border(e0) || border(e1)) {
          if (!levels.count(v)) levels[v] = {};
        } else {
          inner.emplace(v, v);
        }
      }
    }
    // Copies in the order the faces meet the vertices, level by level.
    std::vector<int32_t> order;
    for (int32_t f : faces) {
      const int32_t b = in.faceStart(size_t(f)), sz = in.faceSize(size_t(f));
      for (int32_t k = 0; k < sz; ++k) {
        const int32_t v = in.faceVerts[size_t(b + k)];
        auto it = levels.find(v);
        if (it != levels.end() && it->second.empty()) {
          it->second.push_back(-1);
          order.push_back(v);
        }
      }
    }
    for (int32_t v : order) levels[v].clear();
    // Thickness moves each vertex along its normal over the region's faces.
    std::unordered_map<int32_t, V3> normalAt;
    if (p.thickness != 0)
      for (int32_t f : faces) {
        const V3 fn(in.faceNormal(size_t(f)));
        for (int32_t k = in.faceStart(size_t(f)); k < in.faceStart(size_t(f)) + in.faceSize(size_t(f)); ++k)
          normalAt[in.faceVerts[size_t(k)]] += fn;
      }
    auto place = [&](int32_t v, double f) {
      auto it = normalAt.find(v);
      const V3 nv = it == normalAt.end() ? fr.normal : it->second.normalized();
      return moved(p, fr, V3(in.points[size_t(v)]), f, &nv).f();
    };
    for (int l = 1; l <= p.divisions; ++l)
      for (int32_t v : order) levels[v].push_back(edit.addPoint(place(v, double(l) / p.divisions)));
    for (auto& [v, same] : inner) edit.points[size_t(v)] = place(v, 1);
    auto top = [&](int32_t v) {
      auto it = levels.find(v);
      return it == levels.end() ? v : it->second.back();
    };
    // The region's faces move to the top copies; edges inside the region go with them
    // and keep their numbers.
    for (int32_t f : faces) {
      for (EditCorner& c : edit.faces[size_t(f)].corners) c.v = top(c.v);
      const int32_t b = in.faceStart(size_t(f)), sz = in.faceSize(size_t(f));
      for (int32_t k = 0; k < sz; ++k) {
        const int32_t e = in.faceEdges[size_t(b + k)];
        if (border(e)) continue;
        MeshEdge& slot = edit.edges[size_t(e)];
        slot.v0 = top(in.edges[size_t(e)].v0);
        slot.v1 = top(in.edges[size_t(e)].v1);
      }
    }
    // Side faces along the border, level by level.
    for (int l = 0; l < p.divisions; ++l)
      for (int32_t f : faces) {
        const int32_t b = in.faceStart(size_t(f)), sz = in.faceSize(size_t(f));
        for (int32_t k = 0; k < sz; ++k) {
          if (!border(in.faceEdges[size_t(b + k)])) continue;
          const int32_t ka = b + k, kb = b + (k + 1) % sz;
          const int32_t a = in.faceVerts[size_t(ka)], c = in.faceVerts[size_t(kb)];
          auto at = [&](int32_t v, int lev) { return lev == 0 ? v : levels[v][size_t(lev - 1)]; };
          EditFace side;
          side.origin = f;
          side.corners = {EditCorner{at(a, l), ka}, EditCorner{at(c, l), kb}, EditCorner{at(c, l + 1), kb},
                          EditCorner{at(a, l + 1), ka}};
          edit.addFace(std::move(side));
        }
      }
  }
  size_t firstNew = 0;
  out = edit.finish(false, &firstNew);
  smoothByAngle(out, firstNew, inDouble(ctx, n, "sma", 0.5235987755982988));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyExtrudeFace", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, extrudeFaceOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
