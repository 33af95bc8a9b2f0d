/*
 * Replaces the global operator new and delete so that each allocation made through them is counted
 * and, while tracing is on, has its call chain stored in a fixed table. All forms of new go
 * through Allocate or AllocateAligned, which count first and then call Record.
 * WriteAllocationTraces later sorts the table, merges equal chains and empties it. The bookkeeping
 * takes its own memory from malloc and calloc, so that it does not show up in its own figures.
 */
#include "heap_count.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocations{0};

constexpr int kTraceDepth = 14;
constexpr std::size_t kMaxTraces = 1 << 16;
struct Trace {
  int depth = 0;
  std::array<void*, kTraceDepth> frames{};
};
std::atomic<bool> tracing{false};
std::atomic<std::size_t> traceCount{0};
Trace* traces = nullptr;  // kMaxTraces of them, made with malloc when tracing starts
// Set while this thread is inside backtrace, so that an allocation made there is counted but does
// not enter Record's tracing again.
thread_local bool inTrace = false;

void Record() {
  if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
  // Each thread gets a slot of its own without a lock. The counter keeps rising once the table is
  // full, so readers must clamp it to kMaxTraces.
  const std::size_t slot = traceCount.fetch_add(1, std::memory_order_relaxed);
  if (slot >= kMaxTraces) return;
  inTrace = true;
  Trace& trace = traces[slot];
  trace.depth = backtrace(trace.frames.data(), kTraceDepth);
  inTrace = false;
}

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  // malloc(0) may return null, which would look like a failure, while operator new must return a
  // real pointer even for size 0.
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  // Size 20 at alignment 16 was rounded to 35 / 16 * 16 = 32. Size 0 stays 0 and is raised to one
  // full alignment.
  if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
  throw std::bad_alloc();
}

}  // namespace

std::uint64_t cs::bench::HeapAllocations() {
  // Relaxed order is enough for a plain total; it says nothing about other memory the threads
  // share.
  return allocations.load(std::memory_order_relaxed);
}

void cs::bench::TraceAllocations(bool on) {
  if (on && !traces) {
    // Zeroed memory gives every slot depth 0, as a fresh Trace has. The table is never freed, and
    // a later start uses it again.
    traces = static_cast<Trace*>(std::calloc(kMaxTraces, sizeof(Trace)));
    if (!traces) throw std::bad_alloc();
    void* warm[2];
    backtrace(warm, 2);  // the unwinder loads itself on first use, which allocates
  }
  // Stored last, so that the warm-up call is not traced. Switching off leaves the stored chains in
  // place for WriteAllocationTraces.
  tracing.store(on && traces, std::memory_order_relaxed);
}

void cs::bench::WriteAllocationTraces(std::FILE* out, int most) {
  // Printing may itself allocate, so tracing pauses here and its earlier state comes back at the
  // end.
  const bool wasTracing = tracing.exchange(false);
  const std::size_t count = std::min(traceCount.load(), kMaxTraces);
  // Group equal chains (skipping this file's own two frames) without allocating through operator new.
  auto* order = static_cast<std::size_t*>(std::malloc(sizeof(std::size_t) * (count + 1)));
  if (!order) return;
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  // Raising the depth to at least 2 turns a very short trace into an empty range instead of one
  // that ends before it begins.
  const auto less = [](std::size_t a, std::size_t b) {
    const Trace &x = traces[a], &y = traces[b];
    return std::lexicographical_compare(x.frames.begin() + 2, x.frames.begin() + std::max(x.depth, 2),
                                        y.frames.begin() + 2, y.frames.begin() + std::max(y.depth, 2));
  };
  std::sort(order, order + count, less);
  struct Run {
    std::size_t first, length;
  };
  // There can be no more runs than traces; the extra element keeps the request above zero bytes
  // when nothing was traced.
  auto* runs = static_cast<Run*>(std::malloc(sizeof(Run) * (count + 1)));
  std::size_t runCount = 0;
  for (std::size_t i = 0; i < count;) {
    // Equal chains are neighbours after the sort, so "not less" means equal here. Chains A, A, B
    // give a run of 2 and a run of 1.
    std::size_t j = i + 1;
    while (j < count && !less(order[i], order[j])) ++j;
    runs[runCount++] = {order[i], j - i};
    i = j;
  }
  std::sort(runs, runs + runCount, [](const Run& a, const Run& b) { return a.length > b.length; });
  std::fprintf(out, "%zu allocations traced, %zu call chains\n", count, runCount);
  for (std::size_t r = 0; r < runCount && r < static_cast<std::size_t>(most); ++r) {
    const Trace& trace = traces[runs[r].first];
    std::fprintf(out, "%zu", runs[r].length);
    for (int f = 2; f < trace.depth; ++f) {
      Dl_info info{};
      const auto address = reinterpret_cast<std::uintptr_t>(trace.frames[f]);
      // A return address points after its call; one byte back lies inside it.
      if (dladdr(trace.frames[f], &info) && info.dli_fname)
        std::fprintf(out, " %s+0x%zx", info.dli_fname, address - 1 - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
      else
        std::fprintf(out, " 0x%zx", address);
    }
    std::fprintf(out, "\n");
  }
  std::free(runs);
  std::free(order);
  // Only the counter is reset; new traces overwrite the old slots from the start.
  traceCount.store(0);
  tracing.store(wasTracing);
}

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// This form reports failure by returning null. It is noexcept, so a bad_alloc that got out would
// end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}

// Every form of delete can use free, because both malloc and aligned_alloc memory is released that
// way; the size and alignment arguments are not needed. A new form of operator new must keep to
// those two sources.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
