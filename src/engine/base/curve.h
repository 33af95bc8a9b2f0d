#pragma once
// Response curves of tuned data and authored easing: values keyed by time.
#include "engine/base/json_value.h"
#include "engine/base/status.h"

#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace cs {

/// One key of a Curve. Tangents are slopes (value per unit of time) and count only when `smooth` is set.
struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  bool smooth = false;
};

/// A curve through keys sorted by time. Between two keys it is a straight line, or a cubic Hermite span
/// when both keys are smooth (the left key's out tangent, the right key's in tangent); before the first key
/// and after the last it holds their values. An empty curve reads 0. Evaluating allocates nothing.
class Curve {
 public:
  Curve() = default;
  /// Keys in any order; equal times keep their given order, making a step.
  explicit Curve(std::vector<CurveKey> keys);
  /// Piecewise-linear curve from (time, value) pairs, as tuned data gives them.
  Curve(std::initializer_list<std::pair<float, float>> points);

  /// Reads the pair-list form [[time, value], ...]; a key of four numbers [time, value, in, out] is smooth.
  static Status FromJson(const JsonValue& value, Curve& out);

  float Evaluate(float time) const;
  /// The curve between two neighbouring keys at `time` (left.time <= time < right.time): a line, or the Hermite
  /// span when both are smooth. Inline, for callers that find the span themselves.
  static float Between(const CurveKey& left, const CurveKey& right, float time) {
    const float span = right.time - left.time;
    const float s = (time - left.time) / span;
    if (!(left.smooth && right.smooth)) return left.value + (right.value - left.value) * s;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * left.value + h10 * span * left.outTangent + h01 * right.value + h11 * span * right.inTangent;
  }

  std::span<const CurveKey> Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace cs
