// The colour nodes. createColorSet adds an empty colour set and makes it current.
// polyColorPerVertex gives face-vertices colours in one set (colorSetName, else the
// current one): vertex v's colour on face f (vclr[v].vfcl[f]) wins over its colour on all
// faces (vclr[v]); alpha defaults to one. Other face-vertices keep their colour.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshChannels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace mse::eval {
namespace {

ColorRep representation(int64_t r) {
  return r == 1 ? ColorRep::Alpha : r == 3 ? ColorRep::RGB : ColorRep::RGBA;
}

// The colour set `name` (current, else a new "colorSet1", when empty), ids sized to the
// face-vertices and ids past the colours cleared.
int colorSetFor(MeshData& m, std::string name, bool create, ColorRep rep, bool clamped) {
  if (name.empty()) name = !m.currentColorSet.empty() ? m.currentColorSet : "colorSet1";
  int s = m.findColorSet(name);
  if (s < 0) {
    if (!create) return -1;
    MeshColorSet set;
    set.name = name;
    set.representation = rep;
    set.clamped = clamped;
    m.colorSets.push_back(std::move(set));
    s = int(m.colorSets.size()) - 1;
  }
  MeshColorSet& set = m.colorSets[size_t(s)];
  set.rgba.resize(set.colorCount() * 4);
  if (set.ids.size() != m.faceVerts.size()) set.ids.assign(m.faceVerts.size(), -1);
  for (int32_t& id : set.ids)
    if (id >= 0 && size_t(id) >= set.colorCount()) id = -1;
  return s;
}

bool createColorSet(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ig", -1}}));
  if (!in) return false;
  MeshData m = *in;
  std::string name = inString(ctx, n, "colos");
  if (name.empty()) name = "colorSet1";
  const int s = colorSetFor(m, name, true, representation(inInt(ctx, n, "rprt", 4)), inBool(ctx, n, "clam", false));
  m.currentColorSet = m.colorSets[size_t(s)].name;
  out = meshValue(std::move(m));
  return true;
}

// A colour compound (rgb child, alpha child) when any part of it is stored or connected.
bool readColor(EvalContext& ctx, Node& n, const PlugPath& rgb, const PlugPath& alpha, std::array<float, 4>& out) {
  auto present = [&](const PlugPath& p) {
    return !p.empty() && (n.hasStoredValue(p) || ctx.scene().connections().sourceOf(PlugRef{&n, p}));
  };
  const bool haveRgb = present(rgb), haveAlpha = present(alpha);
  if (!haveRgb && !haveAlpha) return false;
  out = {1, 1, 1, 1};
  if (haveRgb) {
    const Value v = ctx.input(n, rgb);
    if (const Tuple* t = std::get_if<Tuple>(&v); t && t->n >= 3)
      for (int i = 0; i < 3; ++i) out[size_t(i)] = std::isfinite(t->v[i]) ? float(t->v[i]) : 0.0f;
  }
  if (haveAlpha) {
    double a = 1;
    if (valueAsDouble(ctx.input(n, alpha), a) && std::isfinite(a)) out[3] = float(a);
  }
  return true;
}

bool polyColorPerVertex(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  MeshData m = *in;
  const ColorRep rep = representation(inInt(ctx, n, "rprt", 4));
  const int s = colorSetFor(m, inString(ctx, n, "cn"), true, rep, inBool(ctx, n, "clam", false));
  MeshColorSet& set = m.colorSets[size_t(s)];
  if (m.currentColorSet.empty()) m.currentColorSet = set.name;
  const bool clamp = set.clamped;
  const size_t nfv = m.faceVerts.size(), nv = m.points.size();
  std::vector<int32_t> faceOf(nfv, 0);
  for (size_t f = 0; f < m.faceCount(); ++f)
    for (int32_t k = m.loopStarts[size_t(m.faceLoops[f])]; k < m.loopStarts[size_t(m.faceLoops[f + 1])]; ++k)
      faceOf[size_t(k)] = int32_t(f);
  std::vector<int32_t> first(nv + 1, 0), order(nfv);
  for (int32_t v : m.faceVerts) ++first[size_t(v) + 1];
  for (size_t v = 0; v < nv; ++v) first[v + 1] += first[v];
  std::vector<int32_t> fill(first.begin(), first.end() - 1);
  for (size_t k = 0; k < nfv; ++k) order[size_t(fill[size_t(m.faceVerts[k])]++)] = int32_t(k);

  const PlugPath vclr = plugPath(n, {{"vclr", -1}});
  size_t bad = 0;
  // One colour per distinct value at a vertex, so that a vertex of one colour shares it.
  std::map<std::array<float, 4>, int32_t> ofValue;
  for (int32_t v : vclr.empty() ? std::vector<int32_t>{} : usedIndices(ctx.scene(), n, vclr)) {
    if (size_t(v) >= nv) {
      ++bad;
      continue;
    }
    std::array<float, 4> all;
    const bool haveAll = readColor(ctx, n, plugPath(n, {{"vclr", v}, {"vrgb", -1}}), plugPath(n, {{"vclr", v}, {"vxal", -1}}), all);
    const PlugPath vfcl = plugPath(n, {{"vclr", v}, {"vfcl", -1}});
    std::map<int32_t, std::array<float, 4>> perFace;
    for (int32_t f : vfcl.empty() ? std::vector<int32_t>{} : usedIndices(ctx.scene(), n, vfcl)) {
      std::array<float, 4> c;
      if (readColor(ctx, n, plugPath(n, {{"vclr", v}, {"vfcl", f}, {"frgb", -1}}),
                    plugPath(n, {{"vclr", v}, {"vfcl", f}, {"vfal", -1}}), c))
        perFace[f] = c;
    }
    ofValue.clear();
    size_t matched = 0;
    for (int32_t k = first[size_t(v)]; k < first[size_t(v) + 1]; ++k) {
      const int32_t fv = order[size_t(k)];
      auto it = perFace.find(faceOf[size_t(fv)]);
      if (it == perFace.end() && !haveAll) continue;
      matched += it != perFace.end();
      std::array<float, 4> c = it != perFace.end() ? it->second : all;
      if (clamp)
        for (float& x : c) x = std::clamp(x, 0.0f, 1.0f);
      auto [slot, added] = ofValue.emplace(c, int32_t(set.colorCount()));
      if (added) set.rgba.insert(set.rgba.end(), c.begin(), c.end());
      set.ids[size_t(fv)] = slot->second;
    }
    bad += perFace.size() - matched;
  }
  if (bad)
    warnOnce(ctx.scene(), "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " colours name vertices or faces the mesh does not have; they are ignored.");
  // Colours the edit replaced are dropped; the rest keep their order.
  std::vector<int32_t> remap(set.colorCount(), -1);
  for (int32_t id : set.ids)
    if (id >= 0) remap[size_t(id)] = 0;
  int32_t next = 0;
  for (size_t i = 0; i < remap.size(); ++i)
    if (remap[i] == 0) {
      std::copy_n(set.rgba.begin() + std::ptrdiff_t(i * 4), 4, set.rgba.begin() + std::ptrdiff_t(next) * 4);
      remap[i] = next++;
    }
  set.rgba.resize(size_t(next) * 4);
  for (int32_t& id : set.ids)
    if (id >= 0) id = remap[size_t(id)];
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("createColorSet", createColorSet);
  registerCompute("polyColorPerVertex", polyColorPerVertex);
  return true;
}();

}  // namespace
}  // namespace mse::eval
