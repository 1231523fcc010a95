// Custom-data identifiers the conversion stores on host objects.
#pragma once

#include <cstdint>

// A host node's full Maya DAG path ('MYDP').
inline constexpr std::uint32_t MYDP = 0x4D594450u;
// A channel's Maya UV set or colour set name ('MYCN').
inline constexpr std::uint32_t MYCN = 0x4D59434Eu;
