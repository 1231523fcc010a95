#pragma once
// Cutting faces along new edges, for the split operations: points on edges become
// vertices inserted into every face along the edge, and two vertices of one face become
// the ends of a new edge that cuts the face in two. The piece holding the face's first
// corner keeps the face's number; the other is appended.
#include "eval/MeshEdit.h"

#include <unordered_map>
#include <vector>

namespace mse::eval {

class FaceSplitter {
 public:
  explicit FaceSplitter(MeshEdit& edit);

  // The vertex at fraction t (0..1) from v0 to v1 of source edge e, made on first use;
  // near 0 or 1 it is the edge's end. -1 when e is not an edge of the source.
  int32_t pointOnEdge(int32_t e, double t);
  // A new edge from u to w across a face holding both; false when no face does (or they
  // are already joined by an edge of it).
  bool connect(int32_t u, int32_t w);
  // True once the corners scanned pass the work budget; every later call then fails.
  bool exhausted() const { return m_work > kMaxWork; }
  static constexpr size_t kMaxWork = size_t(64) << 20;

 private:
  void facesOf(int32_t v, std::vector<int32_t>& out) const;
  void addDescendants(std::vector<int32_t>& faces) const;

  MeshEdit& m;
  size_t m_work = 0;
  std::vector<int32_t> vfStart, vfFaces;                           // source vertex -> faces
  std::unordered_map<int32_t, std::vector<int32_t>> m_children;      // face -> faces cut off it
  std::unordered_map<int32_t, int32_t> m_edgeOfPoint;               // new vertex -> source edge
  struct Stop {
    double t;
    int32_t v, slot;  // slot of the piece from this stop to the next
  };
  std::unordered_map<int32_t, std::vector<Stop>> m_stops;  // source edge -> points along it
};

}  // namespace mse::eval
