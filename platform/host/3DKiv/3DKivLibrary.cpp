#include <3DKiv/3DKivLibrary.h>

#include <atomic>

namespace {
std::atomic<int> g_initCount{0};
}

BOOL Init3DKiv(UINT flags) {
  ++g_initCount;
  return TRUE;
}

void Close3DKiv(UINT flags) {
  int count = g_initCount.load();
  while (count > 0 && !g_initCount.compare_exchange_weak(count, count - 1)) {
  }
}

BOOL Is3DKivInitialized() { return g_initCount.load() > 0; }
