/*
 * Builds curves from keys and evaluates them at a given time. The pair constructor and FromJson
 * both pass their keys through the sorting constructor, so Evaluate can rely on time order and
 * find its span by binary search. Between then does the interpolation.
 */
#include "engine/base/curve.h"

#include <fmt/format.h>

#include <algorithm>

namespace cs {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve::Curve(std::initializer_list<std::pair<float, float>> points) {
  std::vector<CurveKey> keys;
  keys.reserve(points.size());
  for (const auto& [time, value] : points) keys.push_back({.time = time, .value = value});
  *this = Curve(std::move(keys));
}

Status Curve::FromJson(const JsonValue& value, Curve& out) {
  if (!value.IsArray()) return Status::Failure(fmt::format("expected an array of keys, found {}", value.TypeName()));
  std::vector<CurveKey> keys;
  keys.reserve(value.Size());
  for (std::size_t i = 0; i < value.Size(); ++i) {
    const JsonValue& key = value.Items()[i];
    // all_of is true for an empty array, so the size test below is what rejects one.
    const bool numbers = key.IsArray() && std::all_of(key.Items().begin(), key.Items().end(),
                                                      [](const JsonValue& n) { return n.IsNumber(); });
    if (!numbers || (key.Size() != 2 && key.Size() != 4)) {
      return Status::Failure(fmt::format("key {}: expected [time, value] or [time, value, in, out]", i));
    }
    CurveKey parsed{.time = static_cast<float>(key.Items()[0].AsDouble()),
                    .value = static_cast<float>(key.Items()[1].AsDouble())};
    if (key.Size() == 4) {
      parsed.inTangent = static_cast<float>(key.Items()[2].AsDouble());
      parsed.outTangent = static_cast<float>(key.Items()[3].AsDouble());
      parsed.smooth = true;
    }
    keys.push_back(parsed);
  }
  // Assigned only after every key has parsed, so a failure leaves out as it was.
  out = Curve(std::move(keys));
  return Status::Success();
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (!(time > keys_.front().time)) return keys_.front().value;  // also catches NaN
  if (time >= keys_.back().time) return keys_.back().value;
  // First key after `time`: its predecessor starts the span.
  const auto after =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& key) { return t < key.time; });
  // The end checks above guarantee a key on each side, and the right one is strictly later, so the
  // span is never zero. With keys at 0, 1, 1 and 2, time 1 starts from the second key at 1.
  return Between(*(after - 1), *after, time);
}

}  // namespace cs
