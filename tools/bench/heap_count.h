#pragma once
// Counts heap allocations made through operator new, on every thread. The benchmark replaces the global
// operator new to do so; the game itself is untouched.
#include <cstdint>
#include <cstdio>

namespace cs::bench {

/// Allocations through operator new since the program started.
std::uint64_t HeapAllocations();

/// While tracing, every allocation also keeps its call chain (up to a fixed number of them, without allocating
/// itself), so that the places a steady frame allocates can be found.
void TraceAllocations(bool on);
/// Writes the traced call chains to `out`, most frequent first, each as a count and return addresses relative
/// to the module they lie in (ready for addr2line), then forgets them.
void WriteAllocationTraces(std::FILE* out, int most);

}  // namespace cs::bench
