#include "PolyFaces.h"

namespace mse {

void PolyFacesData::beginFace() {
  if (!edges.empty() || faceLoops.back() != 0 || loopStarts.size() > 1) {
    // close nothing: loops end where the next begins
  }
  loopStarts.push_back((int32_t)edges.size());
  faceLoops.push_back((int32_t)loopStarts.size() - 1);
}

void PolyFacesData::beginHole() {
  if (faceLoops.size() < 2) {
    beginFace();
    return;
  }
  loopStarts.push_back((int32_t)edges.size());
  faceLoops.back() = (int32_t)loopStarts.size() - 1;
}

PolyFacesData::IdChannel& PolyFacesData::uvChannel(int32_t set) {
  for (auto& c : uvs)
    if (c.set == set) return c;
  uvs.push_back({set, {}});
  return uvs.back();
}

PolyFacesData::IdChannel& PolyFacesData::colorChannel(int32_t set) {
  for (auto& c : colors)
    if (c.set == set) return c;
  colors.push_back({set, {}});
  return colors.back();
}

static bool setLoopIds(PolyFacesData& pf, PolyFacesData::IdChannel& ch, const int32_t* ids, size_t n) {
  if (pf.loopStarts.size() < 2) return false;
  size_t a = (size_t)pf.loopStarts[pf.loopStarts.size() - 2];
  size_t b = (size_t)pf.loopStarts.back();
  if (b - a != n) return false;
  if (ch.ids.size() < pf.edges.size()) ch.ids.resize(pf.edges.size(), -1);
  for (size_t i = 0; i < n; ++i) ch.ids[a + i] = ids[i];
  return true;
}

bool PolyFacesData::setLoopUVs(int32_t set, const int32_t* ids, size_t n) {
  return setLoopIds(*this, uvChannel(set), ids, n);
}
bool PolyFacesData::setLoopColors(int32_t set, const int32_t* ids, size_t n) {
  return setLoopIds(*this, colorChannel(set), ids, n);
}

bool PolyFacesData::equals(const TypedData& o) const {
  auto& b = static_cast<const PolyFacesData&>(o);
  if (faceLoops != b.faceLoops || loopStarts != b.loopStarts || edges != b.edges) return false;
  auto norm = [&](const std::vector<IdChannel>& a, const std::vector<IdChannel>& c) {
    if (a.size() != c.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].set != c[i].set) return false;
      size_t n = edges.size();
      for (size_t k = 0; k < n; ++k) {
        int32_t x = k < a[i].ids.size() ? a[i].ids[k] : -1;
        int32_t y = k < c[i].ids.size() ? c[i].ids[k] : -1;
        if (x != y) return false;
      }
    }
    return true;
  };
  return norm(uvs, b.uvs) && norm(colors, b.colors);
}

}  // namespace mse
