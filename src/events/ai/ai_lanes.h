#pragma once
// Four floats worked side by side, for the AI's look-ahead, which steps its candidates together, one a lane.
// Every operation is the single float's, lane by lane (IEEE sums, products, quotients and roots are the same
// in a vector register), and a branch becomes a choice between both sides, so that each lane ends bit for bit
// where a step of its own would.
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace cs::ai_lanes {

constexpr int kWidth = 4;
using Lanes = float __attribute__((vector_size(16)));
using Mask = std::int32_t __attribute__((vector_size(16)));  // all bits set in a lane that holds

inline Lanes All(float x) {
  return Lanes{x, x, x, x};
}
inline Mask AllOf(std::int32_t x) {
  return Mask{x, x, x, x};
}
inline bool Any(Mask m) {
#if defined(__SSE__)
  return _mm_movemask_ps(std::bit_cast<__m128>(m)) != 0;
#else
  return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}
/// `yes` in the lanes where `m` holds, `no` in the others.
inline Lanes Pick(Mask m, Lanes yes, Lanes no) {
  return m ? yes : no;
}
inline Lanes Abs(Lanes x) {
  return std::bit_cast<Lanes>(std::bit_cast<Mask>(x) & AllOf(0x7fffffff));
}
inline Mask SignBit(Lanes x) {
  return std::bit_cast<Mask>(x) < AllOf(0);
}
/// std::min and std::max: the first unless the second is smaller (larger).
inline Lanes Min(Lanes a, Lanes b) {
  return Pick(b < a, b, a);
}
inline Lanes Max(Lanes a, Lanes b) {
  return Pick(a < b, b, a);
}
/// std::clamp.
inline Lanes Clamp(Lanes v, Lanes lo, Lanes hi) {
  return Pick(v < lo, lo, Pick(hi < v, hi, v));
}
/// Clamp01: NaN gives 0.
inline Lanes Clamp01(Lanes v) {
  return Pick(v >= All(0), Pick(v > All(1), All(1), v), All(0));
}
inline Lanes Sqrt(Lanes v) {
#if defined(__SSE__)
  return std::bit_cast<Lanes>(_mm_sqrt_ps(std::bit_cast<__m128>(v)));
#else
  return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

}  // namespace cs::ai_lanes
