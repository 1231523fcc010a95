#include <KivTools/Primes.h>

#include <initializer_list>

namespace {

// Deterministic Miller-Rabin for 32-bit values: bases 2, 7 and 61 suffice.
uint32_t PowMod(uint64_t base, uint32_t exp, uint32_t mod) {
  uint64_t result = 1;
  base %= mod;
  while (exp) {
    if (exp & 1) result = result * base % mod;
    base = base * base % mod;
    exp >>= 1;
  }
  return static_cast<uint32_t>(result);
}

bool IsPrime(uint32_t n) {
  if (n < 2) return false;
  for (uint32_t p : {2u, 3u, 5u, 7u, 11u, 13u, 61u})
    if (n % p == 0) return n == p;
  uint32_t d = n - 1;
  int r = 0;
  while ((d & 1) == 0) {
    d >>= 1;
    ++r;
  }
  for (uint32_t a : {2u, 7u, 61u}) {
    uint64_t x = PowMod(a, d, n);
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    for (int i = 1; i < r; ++i) {
      x = x * x % n;
      if (x == n - 1) {
        composite = false;
        break;
      }
    }
    if (composite) return false;
  }
  return true;
}

}  // namespace

uint32_t NextPrime(uint32_t n) {
  constexpr uint32_t kLargest = 0xFFFFFFFBu;
  if (n <= 2) return 2;
  if (n >= kLargest) return kLargest;
  if ((n & 1) == 0) ++n;
  while (!IsPrime(n)) n += 2;
  return n;
}
