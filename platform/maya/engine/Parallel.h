#pragma once
// Runs fn(0) .. fn(n-1) on up to n threads and waits for all of them. Each call must touch
// only its own part of the data; callers merge the parts in index order afterwards, so
// the outcome never depends on how the threads were scheduled. Falls back to running the
// calls one after another when no thread can be started.
#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace mse {

// How many pieces work of `bytes` is worth cutting into: one per core, none under minPiece.
inline size_t parallelPieces(size_t bytes, size_t minPiece) {
  static const size_t cores = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
  return std::clamp<size_t>(bytes / std::max<size_t>(minPiece, 1), 1, cores);
}

template <class Fn>
void parallelFor(size_t n, Fn&& fn) {
  std::vector<std::thread> threads;
  size_t started = 1;
  try {
    threads.reserve(n ? n - 1 : 0);
    for (; started < n; ++started) threads.emplace_back([&fn, started] { fn(started); });
  } catch (const std::system_error&) {
  }
  if (n) fn(0);
  for (auto& t : threads) t.join();
  for (size_t i = started; i < n; ++i) fn(i);
}

}  // namespace mse
