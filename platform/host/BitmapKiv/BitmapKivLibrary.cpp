#include <BitmapKiv/BitmapKivLibrary.h>

#include <atomic>

namespace {
std::atomic<int> g_initCount{0};
}

BOOL InitBitmapKiv(UINT flags) {
  ++g_initCount;
  return TRUE;
}

void CloseBitmapKiv(UINT flags) {
  int count = g_initCount.load();
  while (count > 0 && !g_initCount.compare_exchange_weak(count, count - 1)) {
  }
}

BOOL IsBitmapKivInitialized() { return g_initCount.load() > 0; }
