#pragma once
// A face loop that passes a vertex twice (vertices merged onto each other, a cut that
// closes on itself) is no polygon Maya accepts; it comes apart at that vertex into simple
// loops. The loop keeps the piece that starts where it started; the others follow in
// the order their first corner comes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace mse::eval {

// Splits `loop` (whose entries have vertex vertexOf(entry)) in place: it keeps the
// first piece, further pieces are appended to `more`. Pieces under three corners go.
template <class T, class V>
void splitPinchedLoop(std::vector<T>& loop, V&& vertexOf, std::vector<std::vector<T>>& more) {
  const size_t n = loop.size();
  if (n < 4) return;
  // Most faces are small: compare pairs there, sort only long loops.
  bool repeated = false;
  if (n <= 16) {
    for (size_t i = 0; i < n && !repeated; ++i)
      for (size_t j = i + 1; j < n; ++j)
        if (vertexOf(loop[i]) == vertexOf(loop[j])) {
          repeated = true;
          break;
        }
  } else {
    std::vector<int32_t> seen;
    seen.reserve(n);
    for (const T& t : loop) seen.push_back(vertexOf(t));
    std::sort(seen.begin(), seen.end());
    repeated = std::adjacent_find(seen.begin(), seen.end()) != seen.end();
  }
  if (!repeated) return;
  // Walk the loop; on meeting a vertex already on the stack, what lies between closes a piece.
  std::vector<T> stack;
  std::unordered_map<int32_t, size_t> onStack;  // vertex -> position in stack
  std::vector<std::vector<T>> pieces;
  for (const T& t : loop) {
    const int32_t v = vertexOf(t);
    auto it = onStack.find(v);
    if (it != onStack.end()) {
      const size_t at = it->second;
      std::vector<T> piece(stack.begin() + std::ptrdiff_t(at), stack.end());
      for (size_t k = at + 1; k < stack.size(); ++k) onStack.erase(vertexOf(stack[k]));
      stack.resize(at + 1);
      if (piece.size() >= 3) pieces.push_back(std::move(piece));
      continue;
    }
    onStack.emplace(v, stack.size());
    stack.push_back(t);
  }
  std::vector<std::vector<T>> all;
  if (stack.size() >= 3) all.push_back(std::move(stack));
  for (auto& p : pieces) all.push_back(std::move(p));
  if (all.empty()) {
    loop.clear();
    return;
  }
  loop = std::move(all.front());
  for (size_t i = 1; i < all.size(); ++i) more.push_back(std::move(all[i]));
}

}  // namespace mse::eval
