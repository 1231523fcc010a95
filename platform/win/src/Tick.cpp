// GetTickCount: milliseconds of the monotonic clock, as a 32-bit counter that wraps.
#include <skwin/Platform.h>

#include "Env.h"

#include <atomic>
#include <charconv>
#include <ctime>

namespace {

DWORD OffsetFromEnvironment() {
  const std::string v = skwin::Env("SKARVEL_TICK_OFFSET");
  if (v.empty()) return 0;
  long long value = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec != std::errc() || end != v.data() + v.size()) return 0;
  return static_cast<DWORD>(value);  // negative offsets count back from the wrap
}

std::atomic<DWORD>& Offset() {
  static std::atomic<DWORD> offset{OffsetFromEnvironment()};
  return offset;
}

}  // namespace

void SkvSetTickOffset(DWORD offset) { Offset().store(offset); }

DWORD GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const unsigned long long ms =
      static_cast<unsigned long long>(ts.tv_sec) * 1000ull + static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull;
  return static_cast<DWORD>(ms) + Offset().load();
}
