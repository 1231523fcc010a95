// Segments are cubic Beziers in (input, value). Without weights their inner control
// points sit a third of the span from each key along the key's tangent (a Hermite
// curve); with weights they sit a third of the stored tangent vector from the key, and
// the value at an input is found by solving for the curve parameter.
//
// Computed tangents: linear points at the neighbour; spline takes the slope between the
// two neighbours (at an end key, towards its one neighbour); clamped is spline made flat
// where a neighbour has the same value; plateau and auto are flat at end keys and at
// extremes and otherwise spline limited so the span cannot overshoot its keys.
#include "eval/AnimCurveMath.h"

#include <algorithm>
#include <cmath>

namespace mse::eval::anim {

namespace {

constexpr double kMaxSlope = 1e12;  // a vertical stored tangent

bool sameValue(double a, double b) { return std::abs(a - b) <= 1e-9 * (1 + std::abs(a) + std::abs(b)); }

double clampSlope(double s) { return std::isfinite(s) ? std::clamp(s, -kMaxSlope, kMaxSlope) : 0.0; }

}  // namespace

Curve::Curve(std::vector<Key> keys, bool weighted, int pre, int post, double xScale)
    : m_weighted(weighted), m_pre(pre), m_post(post) {
  const size_t given = keys.size();
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [](const Key& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); }),
             keys.end());
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  for (const Key& k : keys) {
    if (!m_keys.empty() && m_keys.back().time == k.time) m_keys.back() = k;
    else m_keys.push_back(k);
  }
  m_dropped = given - m_keys.size();
  if (!std::isfinite(xScale) || xScale <= 0) xScale = 1;
  tangents(xScale);
}

void Curve::tangents(double xScale) {
  const size_t n = m_keys.size();
  m_tan.assign(n, Span{0, 0, 0, 0});
  for (size_t i = 0; i < n; ++i) {
    const Key& k = m_keys[i];
    const bool hasPrev = i > 0, hasNext = i + 1 < n;
    const double dtP = hasPrev ? k.time - m_keys[i - 1].time : 0, dtN = hasNext ? m_keys[i + 1].time - k.time : 0;
    const double sP = hasPrev ? (k.value - m_keys[i - 1].value) / dtP : 0;
    const double sN = hasNext ? (m_keys[i + 1].value - k.value) / dtN : 0;
    double spline = hasPrev && hasNext ? (m_keys[i + 1].value - m_keys[i - 1].value) / (dtP + dtN)
                    : hasPrev          ? sP
                                       : sN;
    auto slopeOf = [&](int type, bool in, double storedX, double storedY, bool stored) -> double {
      switch (type) {
        case kFixed:
          if (!stored) return 0;
          return clampSlope(storedX == 0 ? (storedY >= 0 ? kMaxSlope : -kMaxSlope) : storedY / (storedX * xScale));
        case kLinear: return in ? (hasPrev ? sP : sN) : (hasNext ? sN : sP);
        case kFlat: case kStep: case kStepNext: return 0;
        case kClamped:
          if ((hasPrev && sameValue(k.value, m_keys[i - 1].value)) || (hasNext && sameValue(k.value, m_keys[i + 1].value)))
            return 0;
          return spline;
        case kPlateau: case kAuto: {
          if (!hasPrev || !hasNext) return 0;
          const double a = m_keys[i - 1].value, b = m_keys[i + 1].value;
          if ((k.value >= a && k.value >= b) || (k.value <= a && k.value <= b)) return 0;
          const double limit = 3 * std::min(std::abs(sP), std::abs(sN));
          return std::clamp(spline, -limit, limit);
        }
        default: return spline;  // spline, smooth, slow, fast, global
      }
    };
    const double inSlope = slopeOf(k.inType, true, k.inX, k.inY, k.hasIn);
    const double outSlope = slopeOf(k.outType, false, k.outX, k.outY, k.hasOut);
    Span& s = m_tan[i];
    // Handle lengths: a third of the span, or of the stored weighted tangent.
    s.inDx = (hasPrev ? dtP : 1) / 3;
    s.outDx = (hasNext ? dtN : 1) / 3;
    if (m_weighted && k.hasIn && k.inType == kFixed && std::isfinite(k.inX) && std::isfinite(k.inY)) {
      s.inDx = std::max(0.0, k.inX * xScale / 3);
      s.inDy = k.inY / 3;
    } else {
      s.inDy = inSlope * s.inDx;
    }
    if (m_weighted && k.hasOut && k.outType == kFixed && std::isfinite(k.outX) && std::isfinite(k.outY)) {
      s.outDx = std::max(0.0, k.outX * xScale / 3);
      s.outDy = k.outY / 3;
    } else {
      s.outDy = outSlope * s.outDx;
    }
  }
}

double Curve::segment(size_t i, double t) const {
  const Key &a = m_keys[i], &b = m_keys[i + 1];
  if (t <= a.time) return a.value;
  if (t >= b.time) return b.value;
  if (a.outType == kStep) return a.value;
  if (a.outType == kStepNext) return b.value;
  const double h = b.time - a.time;
  const Span &sa = m_tan[i], &sb = m_tan[i + 1];
  const double v0 = a.value, v3 = b.value;
  const double v1 = v0 + sa.outDy * (m_weighted ? 1 : h / (3 * sa.outDx));
  const double v2 = v3 - sb.inDy * (m_weighted ? 1 : h / (3 * sb.inDx));
  double s = (t - a.time) / h;
  if (m_weighted) {
    // x(s) is kept monotonic by holding the handles inside the span; bisection then
    // finds s in a fixed number of steps.
    const double x0 = a.time, x3 = b.time;
    const double x1 = std::min(x0 + sa.outDx, x3), x2 = std::max(x3 - sb.inDx, x0);
    double lo = 0, hi = 1;
    for (int it = 0; it < 60; ++it) {
      const double m = 0.5 * (lo + hi), u = 1 - m;
      const double x = u * u * u * x0 + 3 * u * u * m * x1 + 3 * u * m * m * x2 + m * m * m * x3;
      (x < t ? lo : hi) = m;
    }
    s = 0.5 * (lo + hi);
  }
  const double u = 1 - s;
  return u * u * u * v0 + 3 * u * u * s * v1 + 3 * u * s * s * v2 + s * s * s * v3;
}

double Curve::inside(double t) const {
  auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](double x, const Key& k) { return x < k.time; });
  if (it == m_keys.begin()) return m_keys.front().value;
  if (it == m_keys.end()) return m_keys.back().value;
  return segment(size_t(it - m_keys.begin()) - 1, t);
}

double Curve::evaluate(double t) const {
  if (m_keys.empty()) return 0;
  const Key &first = m_keys.front(), &last = m_keys.back();
  if (!std::isfinite(t)) return first.value;
  if (t >= first.time && t <= last.time) return inside(t);
  const bool before = t < first.time;
  const int mode = before ? m_pre : m_post;
  const double period = last.time - first.time;
  if (mode == kLinearInf) {
    if (before) {
      const Span& s = m_tan.front();
      const double slope = s.inDx > 0 ? s.inDy / s.inDx : 0;
      return first.value - (first.time - t) * slope;
    }
    if (last.outType == kStep || last.outType == kStepNext) return last.value;
    const Span& s = m_tan.back();
    const double slope = s.outDx > 0 ? s.outDy / s.outDx : 0;
    return last.value + (t - last.time) * slope;
  }
  if ((mode != kCycle && mode != kCycleOffset && mode != kOscillate) || !(period > 0))
    return before ? first.value : last.value;
  const double k = std::floor((t - first.time) / period);
  double local = t - first.time - k * period;  // in [0, period)
  local = std::clamp(local, 0.0, period);
  if (mode == kOscillate) {
    const bool odd = std::fmod(std::abs(k), 2.0) == 1.0;
    return inside(odd ? last.time - local : first.time + local);
  }
  const double v = inside(first.time + local);
  return mode == kCycleOffset ? v + k * (last.value - first.value) : v;
}

}  // namespace mse::eval::anim
