#include "SetAttrElementRange.h"

#include "FileState.h"
#include "NumberScan.h"

#include "engine/AttrPathParse.h"
#include "engine/AttrStore.h"
#include "engine/Node.h"

#include <algorithm>
#include <charconv>

namespace mel {

namespace {

bool parseIndex(std::string_view s, int64_t& out) {
  if (s.empty() || s.size() > 10) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0 && out <= INT32_MAX;
}

}  // namespace

bool setElementRangeMulti(Context& ctx, mse::Node& node, std::string_view text, std::string_view values,
                          bool& stored, std::string* why) {
  stored = false;
  while (!text.empty() && text.front() == '.') text.remove_prefix(1);
  // head[a:b].child, the range on the last bracket before the child name.
  const size_t close = text.rfind("].");
  if (close == std::string_view::npos) return false;
  const size_t open = text.rfind('[', close);
  if (open == std::string_view::npos) return false;
  const std::string_view inner = text.substr(open + 1, close - open - 1);
  const size_t colon = inner.find(':');
  const std::string_view childName = text.substr(close + 2);
  if (colon == std::string_view::npos || childName.empty() ||
      childName.find_first_of(".[]") != std::string_view::npos)
    return false;
  int64_t first = 0, last = 0;
  if (!parseIndex(inner.substr(0, colon), first) || !parseIndex(inner.substr(colon + 1), last) || last < first)
    return false;
  mse::ParsedAttrPath head;
  if (!mse::parseAttrPath(node, text.substr(0, open), head, nullptr) || head.rangeFirst >= 0 || head.rangeAll)
    return false;
  const mse::AttrDef* array = head.path.attr();
  const mse::AttrDef* child = array ? array->findChild(childName) : nullptr;
  if (!array || !array->array || !child || !child->array || !mse::usesDenseStorage(*child)) return false;

  // Bounds from the input: every element takes at least one number, every weight two.
  const uint64_t budget = ctx.file ? ctx.file->fileSize : values.size();
  if (uint64_t(last - first + 1) > budget / 2 + 16) {
    *why = "index range [" + std::to_string(first) + ":" + std::to_string(last) + "] is past the input";
    return true;
  }
  // First the whole list is checked, so a malformed statement stores nothing. Each
  // element's multi is stored densely up to its highest index: their total is bounded by
  // the input's size, so a short statement cannot make the arrays huge.
  const uint64_t maxCells = budget * 16 + (uint64_t(1) << 20);
  uint64_t cells = 0;
  for (int pass = 0; pass < 2; ++pass) {
    NumberScan ns(values);
    for (int64_t e = first; e <= last; ++e) {
      int64_t highest = -1;
      int64_t count = 0;
      if (!ns.nextInt64(count) || count < 0 || uint64_t(count) > budget / 4 + 16) {
        *why = "bad element count in the sparse list of element " + std::to_string(e);
        return true;
      }
      mse::DenseArray* arr = nullptr;
      if (pass == 1 && count) {
        mse::PlugPath p = head.path.withIndex(int32_t(e));
        if (!p.push(child, -1) || !(arr = node.denseArray(p, true)) || arr->width() != 1) {
          *why = "'" + std::string(childName) + "' is not a multi of numbers";
          return true;
        }
      }
      for (int64_t k = 0; k < count; ++k) {
        int64_t index = 0;
        double v = 0;
        if (!ns.nextInt64(index) || !ns.nextDouble(v)) {
          *why = "sparse list of element " + std::to_string(e) + " is cut off";
          return true;
        }
        // An index far past what the input could fill would only allocate.
        if (index < 0 || uint64_t(index) >= mse::DenseArray::kMaxElements || uint64_t(index) > budget) {
          *why = "index " + std::to_string(index) + " is past the input";
          return true;
        }
        highest = std::max(highest, index);
        if (arr) {
          if (!arr->touch(size_t(index))) {
            *why = "array too large";
            return true;
          }
          arr->set(size_t(index), 0, v);
        }
      }
      cells += pass == 0 ? uint64_t(highest + 1) : 0;
      if (cells > maxCells) {
        *why = "the weights name indices past what the input can hold";
        return true;
      }
    }
    if (ns.more()) {
      *why = "more values than the elements take";
      return true;
    }
  }
  node.touched(head.path.steps[0].attr);
  stored = true;
  return true;
}

}  // namespace mel
