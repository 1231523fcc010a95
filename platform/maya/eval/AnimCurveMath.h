#pragma once
// Animation curve evaluation apart from the node: keys with their tangent types and
// stored tangents, weighted or not, and the pre- and post-infinity modes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mse::eval::anim {

// Tangent types as files store them (kit, kot, tan).
enum Tangent : int {
  kGlobal = 0, kFixed = 1, kLinear = 2, kFlat = 3, kSmooth = 4, kStep = 5, kSlow = 6, kFast = 7,
  kSpline = 9, kClamped = 10, kPlateau = 16, kStepNext = 17, kAuto = 18
};
// Infinity modes (pre, pst).
enum Infinity : int { kConstant = 0, kLinearInf = 1, kCycle = 3, kCycleOffset = 4, kOscillate = 5 };

struct Key {
  double time = 0, value = 0;
  int inType = kAuto, outType = kAuto;
  // Stored tangents (fixed type, and the weights of weighted curves), x in the curve's
  // tangent units (seconds for time input), y in value units.
  bool hasIn = false, hasOut = false;
  double inX = 1, inY = 0, outX = 1, outY = 0;
};

class Curve {
 public:
  // Keys in any order; keys with a time or value that is not finite are dropped, of keys
  // at the same time the last one given stays. tangentXScale converts stored tangent x
  // to input units (frames per second for time curves, 1 for driven keys).
  Curve(std::vector<Key> keys, bool weighted, int pre, int post, double tangentXScale);
  double evaluate(double input) const;
  size_t size() const { return m_keys.size(); }
  size_t dropped() const { return m_dropped; }
  // Key i after sorting, and its in and out slopes (value per input unit).
  const Key& key(size_t i) const { return m_keys[i]; }
  double inSlope(size_t i) const { return m_tan[i].inDx > 0 ? m_tan[i].inDy / m_tan[i].inDx : 0; }
  double outSlope(size_t i) const { return m_tan[i].outDx > 0 ? m_tan[i].outDy / m_tan[i].outDx : 0; }

 private:
  struct Span {  // Bezier control offsets of a key's sides, in input and value units
    double inDx, inDy, outDx, outDy;
  };
  double inside(double t) const;
  double segment(size_t i, double t) const;
  void tangents(double xScale);
  std::vector<Key> m_keys;
  std::vector<Span> m_tan;
  bool m_weighted;
  int m_pre, m_post;
  size_t m_dropped = 0;
};

}  // namespace mse::eval::anim
