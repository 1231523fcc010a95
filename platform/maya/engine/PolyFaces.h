#pragma once
// The polyFaces form of a mesh's faces, as files store it in ".fc": loops of signed
// edge indices with per-loop UV and colour ids. Kept flat: no allocation per face.
#include "TypedData.h"

#include <vector>

namespace mse {

struct PolyFacesData final : TypedData {
  PolyFacesData() : TypedData(DataKind::PolyFaces) {}

  // Per face: first loop (outer), then its holes. faceLoops has faces+1 entries.
  std::vector<int32_t> faceLoops{0};
  // Per loop: offset into `edges`. loopStarts has loops+1 entries.
  std::vector<int32_t> loopStarts{0};
  // Signed edges: e >= 0 traverses edge e forwards, e < 0 traverses edge -e-1 backwards.
  std::vector<int32_t> edges;

  // Ids per loop vertex for one UV set (index into ".uvst[]") or colour set (".clst[]");
  // same length as `edges`, -1 where the face-vertex has none.
  struct IdChannel {
    int32_t set = 0;
    std::vector<int32_t> ids;
  };
  std::vector<IdChannel> uvs;
  std::vector<IdChannel> colors;

  size_t faceCount() const { return faceLoops.size() - 1; }
  size_t loopCount() const { return loopStarts.size() - 1; }

  // Builders used by the parsers: begin a face, begin a hole of the current face,
  // append one signed edge to the current loop.
  void beginFace();
  void beginHole();
  void addEdge(int32_t e) { edges.push_back(e); loopStarts.back() = (int32_t)edges.size(); }
  // Ids for the current loop of set `set` (n values); false when n differs from its size.
  bool setLoopUVs(int32_t set, const int32_t* ids, size_t n);
  bool setLoopColors(int32_t set, const int32_t* ids, size_t n);
  IdChannel& uvChannel(int32_t set);
  IdChannel& colorChannel(int32_t set);

  DataPtr clone() const override { return std::make_shared<PolyFacesData>(*this); }
  bool equals(const TypedData& o) const override;
};

}  // namespace mse
