#pragma once
// A face loop that passes a vertex twice (vertices merged onto each other, a cut that
// closes on itself) is no polygon Maya accepts; it comes apart at that vertex into simple
// loops. The loop keeps the piece that starts where it started; the others follow in
// the order their first corner comes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mse::eval {

// Splits `loop` (whose entries have vertex vertexOf(entry)) in place: it keeps the
// first piece, further pieces are appended to `more`. Pieces under three corners go.
template <class T, class V>
void splitPinchedLoop(std::vector<T>& loop, V&& vertexOf, std::vector<std::vector<T>>& more) {
  if (loop.size() < 4) return;
  std::vector<std::pair<int32_t, int32_t>> seen;  // (vertex, position)
  seen.reserve(loop.size());
  for (size_t k = 0; k < loop.size(); ++k) seen.emplace_back(vertexOf(loop[k]), int32_t(k));
  std::sort(seen.begin(), seen.end());
  if (std::adjacent_find(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.first == b.first; }) == seen.end())
    return;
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
