/*
 * Simulates handling responses step by step and draws each as a line across a rectangle. Most
 * plots clear `values`, advance their state by 1 / fps per step and let Plot log the final state
 * and place the points. TireFriction uses a fixed step count and constants of its own, and builds
 * its points itself.
 */
#include "ui/hud/ui_curve.h"

#include "core/math_utils.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "ui/hud/ui_line_renderer.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

/// `a` toward 0 by `step`, without crossing 0.
float TowardZero(float a, float step) {
  if (a > 0) return std::max(a - step, 0.0f);
  return std::min(a + step, 0.0f);
}

constexpr int kTirePoints = 1200;

}  // namespace

int UICurve::Steps() const {
  // Two seconds at 60 fps give 120. The loops include both ends, so they store 121 values.
  return MathUtils::RoundToInt(static_cast<double>(duration * static_cast<float>(fps)));
}

float UICurve::LerpDecel(float v, float m, float d) {
  // With m = 0.5 and d = 2, 10 becomes 5 and then 3, while 1 becomes 0.5 and then stops at 0.
  v += (0 - v) * Clamp01(m);
  return TowardZero(v, d);
}

void UICurve::Plot(float first, const char* logLabel, float last) {
  Log::Info("{}{}", logLabel, last);
  UILineRenderer* line = lineRenderer.TryGet();
  if (!line) return;
  const Vec2 size = ui::ElementOf(line->GetNode()).LocalRect().Size();
  const int n = static_cast<int>(values.size());
  std::vector<Vec2> points;
  points.reserve(values.size() + 1);
  // This extra point sits at the left edge; value i follows at (i + 1) / n of the width, so the
  // last value lands on the right edge. Without a line only the log entry is made.
  points.push_back({0, size.y * first});
  for (int i = 0; i < n; ++i)
    points.push_back({size.x * static_cast<float>(i + 1) / static_cast<float>(n), size.y * values[i]});
  line->SetPoints(std::move(points));
}

void UICurve::DriftSteer() {
  const int n = Steps();
  const float h = 1.0f / static_cast<float>(fps);
  float s = -1, t = 0;
  values.clear();
  for (int i = 0; i <= n; ++i) {
    t = std::min(t + h, 1.0f);
    s += dtMul * h * t;
    s += Clamp01(2 * h) * (0 - s);
    s = std::clamp(s, -1.0f, 1.0f);
    // Maps -1 … 1 to 0 … 1. The start of -1 maps to 0, the first value given to Plot; the log gets
    // the unmapped `s`.
    values.push_back(s * 0.5f + 0.5f);
  }
  Plot(0, "final steer : ", s);
}

void UICurve::LerpSteer() {
  const int n = Steps();
  const float h = 1.0f / static_cast<float>(fps);
  float g = 0, t = 0;
  values.clear();
  for (int i = 0; i <= n; ++i) {
    t = std::min(t + h, 1.0f);
    // `g` trails the one-second ramp `t`, closing 5 / 60 of the gap per step at the default
    // settings.
    g += (t - g) * Clamp01(dtMul * h);
    values.push_back(g);
  }
  Plot(0, "final steer : ", g);
}

void UICurve::LerpDrag() {
  const int n = Steps();
  const float h = 1.0f / static_cast<float>(fps);
  float f = 1;
  values.clear();
  for (int i = 0; i <= n; ++i) {
    f += (0 - f) * Clamp01(dtMul * h);
    values.push_back(f);
  }
  Plot(1, "final steer : ", f);
}

void UICurve::SpeedFactor() {
  const int n = Steps();
  const float h = 1.0f / static_cast<float>(fps);
  float e = 0, v = 0;
  values.clear();
  for (int i = 0; i <= n; ++i) {
    e += h;
    // The base is 0.4 per second of `e` and reaches 1 at 2.5 s, so the default two seconds end
    // near 0.34.
    v = std::min(std::pow(e * 20 * 0.02f, dtMul), 1.0f);
    values.push_back(v);
  }
  Plot(0, "final steer : ", v);
}

void UICurve::DriftAngle() {
  const int n = Steps();
  const float h = 1.0f / static_cast<float>(fps);
  float s = -1, a = 70, r = 360, t = 0;
  values.clear();
  for (int i = 0; i <= n; ++i) {
    a += (0 - a) * Clamp01(2 * h);
    t = std::min(t + h, 1.0f);
    s = std::clamp(s + dtMul * h * t, -1.0f, 1.0f);
    // `r` still holds the rate from the previous step's steering, since it is renewed only on the
    // next line. Its start of 360 is what s = -1 yields.
    a = std::clamp(r * h + TowardZero(a, 30 * h), -70.0f, 70.0f);
    r = std::clamp(-360 * s, -360.0f, 360.0f);
    values.push_back(a / 70 * 0.5f + 0.5f);
  }
  Plot(0, "final steer : ", a);
}

void UICurve::TireFriction() {
  float c = 0;
  values.clear();
  UILineRenderer* line = lineRenderer.TryGet();
  // Without a line the size is 0, yet the loop still fills `values` and the log.
  const Vec2 size = line ? ui::ElementOf(line->GetNode()).LocalRect().Size() : Vec2(0);
  std::vector<Vec2> points;
  points.reserve(kTirePoints + 1);
  for (int i = 0; i <= kTirePoints; ++i) {
    c *= 1 / (0.02f * 0.0334f + 1);
    c = c + 0.0013359999f / (c * c + 0.2f) - 0.00033399998f;
    values.push_back(c);
    points.push_back({size.x * static_cast<float>(i) / kTirePoints, size.y * c});
  }
  Log::Info("temp : {}", c);
  if (line) line->SetPoints(std::move(points));
}

}  // namespace cs
