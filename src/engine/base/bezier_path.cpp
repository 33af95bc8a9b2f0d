/*
 * Evaluates a path of cubic Bezier spans between key points, addressed by a time from 0 to 1 that
 * stands for a share of the total length. Measure caches the length of each span, and every method
 * that changes the keys, the sampling or the closing clears its flag. SegmentAt turns a time into
 * a span and a curve parameter; PointAt and TangentAt build on it, and BinormalAt on TangentAt.
 */
#include "engine/base/bezier_path.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace cs {

BezierKeyPoint& BezierPath::EditKey(std::size_t index) {
  // The caller may change the key through the returned reference, so the lengths are dropped in
  // advance. Fetch the key again for edits made after a measurement, since writing through an old
  // reference does not clear the flag.
  measured_ = false;
  return *keys_.at(index);
}

BezierKeyPoint& BezierPath::CreatePoint(Vec3 position) {
  return InsertPoint(keys_.size(), position);
}

BezierKeyPoint& BezierPath::InsertPoint(std::size_t index, Vec3 position) {
  // An index equal to the number of keys is allowed and appends.
  if (index > keys_.size()) throw std::out_of_range("BezierPath::InsertPoint: index past the end");
  std::unique_ptr<BezierKeyPoint> key = MakeKeyPoint();
  // Both handles start on the point itself, so the curve's derivative is zero there until they are
  // moved.
  key->position = key->leftHandle = key->rightHandle = position;
  measured_ = false;
  // The list holds pointers, so the returned reference survives later inserts that shift the list.
  return **keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(index), std::move(key));
}

void BezierPath::RemovePoint(std::size_t index) {
  if (index >= keys_.size()) throw std::out_of_range("BezierPath::RemovePoint: no such key point");
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
  measured_ = false;
}

void BezierPath::SetSamplingCount(int count) {
  // At least one sample, so Measure never gets a chord count below 1.
  samplingCount_ = std::max(count, 1);
  measured_ = false;
}

void BezierPath::SetClosed(bool closed) {
  closed_ = closed;
  measured_ = false;
}

std::size_t BezierPath::SegmentCount() const {
  if (keys_.size() < 2) return 0;
  // Closing adds one span: 4 keys give 3 spans open and 4 closed.
  return closed_ ? keys_.size() : keys_.size() - 1;
}

// The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8. The curve meets its key
// points at t = 0 and 1, while the handles only pull on it.
Vec3 BezierPath::PointOnSegment(std::size_t start, std::size_t end, float t) const {
  const BezierKeyPoint& a = *keys_.at(start);
  const BezierKeyPoint& b = *keys_.at(end);
  const float u = 1 - t;
  return a.position * (u * u * u) + a.rightHandle * (3 * u * u * t) + b.leftHandle * (3 * u * t * t) +
         b.position * (t * t * t);
}

// The derivative by t, not of unit length; TangentAt normalises it.
Vec3 BezierPath::TangentOnSegment(std::size_t start, std::size_t end, float t) const {
  const BezierKeyPoint& a = *keys_.at(start);
  const BezierKeyPoint& b = *keys_.at(end);
  const float u = 1 - t;
  return (a.rightHandle - a.position) * (3 * u * u) + (b.leftHandle - a.rightHandle) * (6 * u * t) +
         (b.position - b.leftHandle) * (3 * t * t);
}

void BezierPath::Measure() const {
  // Runs the sampling once after a change, however many lookups follow.
  if (measured_) return;
  const std::size_t segments = SegmentCount();
  lengths_.assign(segments, 0.0f);
  if (segments > 0) {
    // Each span is measured with the same number of chords: its share of the samples, plus one.
    const int chords = samplingCount_ / static_cast<int>(segments) + 1;
    // With 100 samples and 3 spans, each span gets 34 chords. Their sum comes out slightly short
    // on a curved span.
    for (std::size_t s = 0; s < segments; ++s) {
      Vec3 previous = keys_[s]->position;
      float length = 0;
      for (int i = 1; i <= chords; ++i) {
        const Vec3 point = PointOnSegment(s, EndOf(s), static_cast<float>(i) / static_cast<float>(chords));
        length += glm::length(point - previous);
        previous = point;
      }
      lengths_[s] = length;
    }
  }
  measured_ = true;
}

float BezierPath::SegmentLength(std::size_t segment) const {
  Measure();
  return lengths_.at(segment);
}

float BezierPath::Length() const {
  Measure();
  float total = 0;
  for (float length : lengths_) total += length;
  return total;
}

std::optional<BezierSegment> BezierPath::SegmentAt(float normalisedTime) const {
  const std::size_t segments = SegmentCount();
  if (segments == 0) return std::nullopt;
  Measure();
  const float time = Clamp01(normalisedTime);
  const float total = Length();
  // Written as a negation so that a NaN total also lands here. With 4 spans, time 0.5 scales to 2
  // and gives span 1 at its end, t = 1; the maximum with 0 covers time 0.
  if (!(total > 0)) {
    // Every span has no length: share the time out evenly.
    const float scaled = time * static_cast<float>(segments);
    const std::size_t s = std::min(static_cast<std::size_t>(std::max(std::ceil(scaled) - 1, 0.0f)), segments - 1);
    return BezierSegment{s, EndOf(s), Clamp01(scaled - static_cast<float>(s))};
  }
  const float target = time * total;
  float before = 0;
  for (std::size_t s = 0; s < segments; ++s) {
    const float length = lengths_[s];
    // With lengths 10 and 30, time 0.5 aims at 20 and finds the second span at t = 1/3. A target
    // exactly on a joint belongs to the span that ends there. The last span is taken regardless,
    // in case rounding puts the target past the sum.
    if (target <= before + length || s + 1 == segments) {
      // The share of length is used directly as the curve parameter, so speed within a span still
      // varies with its handles. A span without length gives 0, avoiding a division by zero.
      const float t = length > 0 ? Clamp01((target - before) / length) : 0.0f;
      return BezierSegment{s, EndOf(s), t};
    }
    before += length;
  }
  return std::nullopt;
}

Vec3 BezierPath::PointAt(float normalisedTime) const {
  const std::optional<BezierSegment> segment = SegmentAt(normalisedTime);
  // A path of one key stays at that key, and an empty one at the origin.
  if (!segment) return keys_.empty() ? Vec3(0) : keys_.front()->position;
  return PointOnSegment(segment->start, segment->end, segment->t);
}

Vec3 BezierPath::TangentAt(float normalisedTime) const {
  const std::optional<BezierSegment> segment = SegmentAt(normalisedTime);
  if (!segment) return Vec3(0);
  Vec3 tangent = TangentOnSegment(segment->start, segment->end, segment->t);
  if (!(glm::length(tangent) > 1e-6f)) {
    // A handle lying on its point makes the derivative vanish there; the nearby chord still has a direction.
    constexpr float kStep = 1e-3f;
    // Clamping keeps both samples on this span, so at its ends the chord reaches to one side only.
    const float before = std::max(segment->t - kStep, 0.0f);
    const float after = std::min(segment->t + kStep, 1.0f);
    tangent =
        PointOnSegment(segment->start, segment->end, after) - PointOnSegment(segment->start, segment->end, before);
  }
  const float length = glm::length(tangent);
  // Zero means there is no direction, for example when all points of the span coincide.
  return length > 1e-6f ? tangent / length : Vec3(0);
}

Vec3 BezierPath::BinormalAt(float normalisedTime) const {
  // Horizontal and at right angles to the path. Where the path runs straight up or down, or has no
  // tangent, the cross product vanishes and the result is zero.
  const Vec3 side = glm::cross(kUp, TangentAt(normalisedTime));
  const float length = glm::length(side);
  return length > 1e-6f ? side / length : Vec3(0);
}

}  // namespace cs
