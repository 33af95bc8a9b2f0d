#pragma once
// Editable cubic Bézier paths: the authored shape behind course lines, road edges and rows of marks.
#include "engine/base/maths.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace cs {

/// A key point of a BezierPath. Handles are positions in the same space as the point, not offsets.
/// Paths that carry more per key point (zone marks, road widths) derive from this and make theirs in
/// BezierPath::MakeKeyPoint.
struct BezierKeyPoint {
  virtual ~BezierKeyPoint() = default;

  Vec3 position{0};
  Vec3 leftHandle{0};   // shapes the span arriving at this point
  Vec3 rightHandle{0};  // shapes the span leaving it
};

/// A span between two consecutive key points and a parameter along it.
struct BezierSegment {
  std::size_t start = 0;
  std::size_t end = 0;
  float t = 0;  // 0 at start, 1 at end; linear in the path's normalised time within the span
};

/// An ordered list of key points joined by cubic spans; closed paths also join the last point to the first.
/// Normalised time 0 … 1 runs over the whole path, split among the spans by their approximate lengths.
/// The path owns its key points.
class BezierPath {
 public:
  BezierPath() = default;
  virtual ~BezierPath() = default;
  BezierPath(const BezierPath&) = delete;
  BezierPath& operator=(const BezierPath&) = delete;

  std::size_t KeyCount() const { return keys_.size(); }
  const BezierKeyPoint& Key(std::size_t index) const { return *keys_.at(index); }
  /// For moving a point or its handles; the span lengths are measured again on the next lookup.
  BezierKeyPoint& EditKey(std::size_t index);
  /// The key point as the type this path's MakeKeyPoint creates; throws std::bad_cast for another type.
  template <class T>
  T& KeyAs(std::size_t index) {
    return dynamic_cast<T&>(EditKey(index));
  }
  template <class T>
  const T& KeyAs(std::size_t index) const {
    return dynamic_cast<const T&>(Key(index));
  }

  /// Adds a key point (made by MakeKeyPoint) at `position` with both handles on it, at the end or before
  /// `index`.
  BezierKeyPoint& CreatePoint(Vec3 position);
  BezierKeyPoint& InsertPoint(std::size_t index, Vec3 position);
  void RemovePoint(std::size_t index);

  /// Samples over the whole path; also sets how finely spans are measured.
  int SamplingCount() const { return samplingCount_; }
  void SetSamplingCount(int count);

  bool Closed() const { return closed_; }
  void SetClosed(bool closed);

  /// Height above the ground at which the path is drawn and from which it is projected down, metres.
  virtual float GroundOffset() const { return 0.5f; }

  /// Spans: key count − 1 when open, key count when closed, none below two key points.
  std::size_t SegmentCount() const;
  /// The span and parameter at a normalised time (clamped to 0 … 1); empty below two key points. A time on
  /// the border of two spans gives the earlier span at t = 1.
  std::optional<BezierSegment> SegmentAt(float normalisedTime) const;

  /// The cubic through the start point, its right handle, the end's left handle and the end point.
  Vec3 PointOnSegment(std::size_t start, std::size_t end, float t) const;
  /// Derivative of that cubic (not normalised).
  Vec3 TangentOnSegment(std::size_t start, std::size_t end, float t) const;

  /// Point, unit tangent and binormal at a normalised time. The binormal is world up × tangent, made unit:
  /// the right-hand side of the direction of travel. A path of fewer than two points gives its only point
  /// (or the origin) and zero directions.
  Vec3 PointAt(float normalisedTime) const;
  Vec3 TangentAt(float normalisedTime) const;
  Vec3 BinormalAt(float normalisedTime) const;

  /// Approximate length of one span (chords as set by SamplingCount) and of the whole path, metres.
  float SegmentLength(std::size_t segment) const;
  float Length() const;

 protected:
  /// Makes the object for a new key point; paths with their own key point type override it.
  virtual std::unique_ptr<BezierKeyPoint> MakeKeyPoint() { return std::make_unique<BezierKeyPoint>(); }

 private:
  std::size_t EndOf(std::size_t segment) const { return segment + 1 == keys_.size() ? 0 : segment + 1; }
  void Measure() const;

  std::vector<std::unique_ptr<BezierKeyPoint>> keys_;
  int samplingCount_ = 100;
  bool closed_ = false;
  mutable std::vector<float> lengths_;
  mutable bool measured_ = false;
};

}  // namespace cs
