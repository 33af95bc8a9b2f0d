#pragma once
// Counts heap allocations made through operator new, on every thread. The benchmark replaces the global
// operator new to do so; the game itself is untouched.
#include <cstdint>

namespace cs::bench {

/// Allocations through operator new since the program started.
std::uint64_t HeapAllocations();

}  // namespace cs::bench
