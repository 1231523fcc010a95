#include "ComponentList.h"

#include <algorithm>
#include <charconv>

namespace mse {

bool ComponentData::equals(const TypedData& o) const {
  auto& b = static_cast<const ComponentData&>(o);
  return type == b.type && indices == b.indices && complete == b.complete;
}

void ComponentData::addElements(const int32_t* idx, size_t n) {
  bool sorted = true;
  for (size_t i = 0; i < n; ++i) {
    if (idx[i] < 0) continue;
    if (!indices.empty() && idx[i] <= indices.back()) sorted = false;
    indices.push_back(idx[i]);
  }
  if (!sorted) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  }
}

bool ComponentData::contains(int32_t i) const {
  return complete || std::binary_search(indices.begin(), indices.end(), i);
}

bool ComponentListData::equals(const TypedData& o) const {
  auto& b = static_cast<const ComponentListData&>(o);
  if (ranges.size() != b.ranges.size()) return false;
  for (size_t i = 0; i < ranges.size(); ++i) {
    const auto &x = ranges[i], &y = b.ranges[i];
    if (x.type != y.type || x.first != y.first || x.last != y.last || x.all != y.all || x.text != y.text)
      return false;
  }
  return true;
}

static bool parseInt(std::string_view s, int32_t& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ComponentListData::parseRange(std::string_view s, ComponentRange& out) {
  out = ComponentRange();
  size_t lb = s.find('[');
  if (lb == std::string_view::npos || s.back() != ']') {
    out.type = ComponentType::Other;
    out.text = s;
    return true;
  }
  std::string_view prefix = s.substr(0, lb);
  std::string_view inner = s.substr(lb + 1, s.size() - lb - 2);
  if (prefix == "f") out.type = ComponentType::Face;
  else if (prefix == "e") out.type = ComponentType::Edge;
  else if (prefix == "vtx") out.type = ComponentType::Vertex;
  else if (prefix == "map") out.type = ComponentType::UV;
  else {
    out.type = ComponentType::Other;
    out.text = s;
    return true;
  }
  if (inner == "*" || inner.empty()) {
    out.all = true;
    return true;
  }
  size_t colon = inner.find(':');
  if (colon == std::string_view::npos) {
    if (!parseInt(inner, out.first)) return false;
    out.last = out.first;
  } else {
    if (!parseInt(inner.substr(0, colon), out.first) || !parseInt(inner.substr(colon + 1), out.last))
      return false;
  }
  if (out.first < 0 || out.last < out.first) return false;
  return true;
}

std::string ComponentListData::formatRange(const ComponentRange& r) {
  if (r.type == ComponentType::Other) return r.text;
  const char* p = r.type == ComponentType::Face ? "f" : r.type == ComponentType::Edge ? "e"
                : r.type == ComponentType::Vertex ? "vtx" : "map";
  std::string s = p;
  if (r.all) return s + "[*]";
  s += '[';
  s += std::to_string(r.first);
  if (r.last != r.first) {
    s += ':';
    s += std::to_string(r.last);
  }
  s += ']';
  return s;
}

static ComponentType rangeTypeOf(const ComponentData& c) { return c.type; }

void ComponentListData::add(const ComponentData& c) {
  if (c.complete) {
    ComponentRange r;
    r.type = rangeTypeOf(c);
    r.all = true;
    ranges.push_back(r);
    return;
  }
  size_t i = 0;
  while (i < c.indices.size()) {
    size_t j = i;
    while (j + 1 < c.indices.size() && c.indices[j + 1] == c.indices[j] + 1) ++j;
    ComponentRange r;
    r.type = rangeTypeOf(c);
    r.first = c.indices[i];
    r.last = c.indices[j];
    ranges.push_back(r);
    i = j + 1;
  }
}

bool ComponentListData::has(const ComponentData& c) const {
  for (int32_t idx : c.indices) {
    bool found = false;
    for (const auto& r : ranges)
      if (r.type == c.type && (r.all || (idx >= r.first && idx <= r.last))) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return !c.indices.empty() || c.complete;
}

std::vector<int32_t> ComponentListData::faces(int32_t faceCount) const {
  std::vector<int32_t> out;
  bool sorted = true;
  for (const auto& r : ranges) {
    if (r.type != ComponentType::Face) continue;
    int32_t a = r.all ? 0 : r.first;
    int32_t b = r.all ? faceCount - 1 : std::min(r.last, faceCount - 1);
    for (int32_t i = a; i <= b; ++i) {
      if (!out.empty() && i <= out.back()) sorted = false;
      out.push_back(i);
    }
  }
  if (!sorted) {
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  return out;
}

}  // namespace mse
