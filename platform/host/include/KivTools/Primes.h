// Prime capacities for hashed containers.
#pragma once

#include <cstdint>

// Smallest prime not less than n (2 for n <= 2). Values above the largest 32-bit prime
// give that prime, so the result always fits.
uint32_t NextPrime(uint32_t n);
