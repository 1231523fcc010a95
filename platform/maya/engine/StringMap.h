#pragma once
// Hash maps keyed by std::string that are looked up with a string_view as it stands in
// the statement text: no string is built per lookup.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mse {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

}  // namespace mse
