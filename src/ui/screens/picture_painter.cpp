/*
 * Draws shapes straight into an RGBA byte image that the painter holds. Stroke and Ring build
 * polygons and pass them to the scanline Fill, which adds up how much of each pixel in a row is
 * covered; gradients, discs and the vignette work out colour or coverage per pixel themselves.
 * Both routes end in Blend, where pixels are written, so bounds checks and compositing sit there.
 * Each call composites over what is already in the image, so call order decides what lies on top.
 * Fill reuses one row buffer, so two fills cannot run on one painter at the same time.
 */
#include "ui/screens/picture_painter.h"
#include "engine/base/colour_byte.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {
namespace {

// Spans are measured exactly in x but sampled in y, so a level edge resolves to quarter-pixel
// steps.
constexpr int kSubRows = 4;  // vertical samples per pixel row
constexpr float kPi = std::numbers::pi_v<float>;

// A point where a sample line meets an outline edge; winding is 1 where the edge rises in y and -1
// where it falls.
struct Crossing {
  float x;
  int winding;
};

}  // namespace

PicturePainter::PicturePainter(int width, int height)
    : image_(width, height), coverage_(static_cast<std::size_t>(width) + 2, 0) {}

// Source-over blending with straight, not premultiplied, alpha. White at 0.5 over opaque black
// gives outA 1 and colour 0.5; over a fully transparent pixel the colour stays white and outA is
// 0.5, so the hidden colour beneath does not bleed in.
void PicturePainter::Blend(int x, int y, Vec4 colour, float coverage) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(y) * image_.width + x) * 4];
  const float dstA = p[3] / 255.0f;
  const float outA = a + dstA * (1 - a);
  for (int c = 0; c < 3; ++c) {
    const float dst = p[c] / 255.0f;
    const float src = colour[c];
    p[c] = UnitToByte(outA > 0 ? (src * a + dst * dstA * (1 - a)) / outA : 0);
  }
  p[3] = UnitToByte(outA);
}

void PicturePainter::Gradient(Vec4 bottom, Vec4 top) {
  Band(0, static_cast<float>(image_.height), bottom, top);
}

// A row touched only in part by a fractional bound is still painted at full coverage.
void PicturePainter::Band(float fromY, float toY, Vec4 bottom, Vec4 top) {
  const int y0 = std::max(0, static_cast<int>(std::floor(fromY)));
  const int y1 = std::min(image_.height, static_cast<int>(std::ceil(toY)));
  for (int y = y0; y < y1; ++y) {
    // Taken at the row's centre: a band from 0 to 4 gives t = 0.125, 0.375, 0.625 and 0.875, so
    // the end colours are approached but not reached. The test avoids dividing by zero for a band
    // of no height.
    const float t = toY > fromY ? std::clamp((y + 0.5f - fromY) / (toY - fromY), 0.0f, 1.0f) : 0;
    const Vec4 colour = bottom + (top - bottom) * t;
    for (int x = 0; x < image_.width; ++x) Blend(x, y, colour, 1);
  }
}

void PicturePainter::Fill(std::span<const Vec2> outline, Vec4 colour) {
  Fill(std::vector<std::vector<Vec2>>{std::vector<Vec2>(outline.begin(), outline.end())}, colour);
}

void PicturePainter::Fill(const std::vector<std::vector<Vec2>>& outlines, Vec4 colour) {
  // With no points these extremes leave y0 above y1, so nothing is drawn.
  float minY = 1e9f, maxY = -1e9f;
  for (const auto& outline : outlines) {
    for (const Vec2 p : outline) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(image_.height - 1, static_cast<int>(std::ceil(maxY)));
  std::vector<Crossing> crossings;
  const float width = static_cast<float>(image_.width);
  for (int y = y0; y <= y1; ++y) {
    std::fill(coverage_.begin(), coverage_.end(), 0.0f);
    // Starts as an empty range, so a row without spans blends nothing.
    int lo = image_.width, hi = -1;
    for (int sub = 0; sub < kSubRows; ++sub) {
      const float sy = y + (sub + 0.5f) / kSubRows;
      crossings.clear();
      for (const auto& outline : outlines) {
        const std::size_t n = outline.size();
        for (std::size_t i = 0; i < n; ++i) {
          const Vec2 a = outline[i], b = outline[(i + 1) % n];
          // The half-open test counts a vertex lying on the sample line once for its two edges,
          // and skips level edges, which keeps the division below away from zero.
          if ((a.y <= sy) == (b.y <= sy)) continue;
          const float t = (sy - a.y) / (b.y - a.y);
          crossings.push_back({a.x + t * (b.x - a.x), b.y > a.y ? 1 : -1});
        }
      }
      std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].winding;
        // Zero means outside or in a hole. Overlapping pieces wound alike give 2 or more and still
        // count as inside.
        if (winding == 0) continue;
        const float from = std::clamp(crossings[i].x, 0.0f, width);
        const float to = std::clamp(crossings[i + 1].x, 0.0f, width);
        if (to <= from) continue;
        // A span ending at the right border has to = width; the cap puts its end in the last
        // pixel, which then gets to - last = 1.
        const int first = static_cast<int>(from), last = std::min(static_cast<int>(to), image_.width - 1);
        lo = std::min(lo, first);
        hi = std::max(hi, last);
        const float weight = 1.0f / kSubRows;
        if (first == last) {
          coverage_[first] += (to - from) * weight;
          continue;
        }
        // A span from 2.25 to 5.5 gives pixel 2 a share of 0.75, pixels 3 and 4 a whole one and
        // pixel 5 a half, each times a quarter.
        coverage_[first] += (first + 1 - from) * weight;
        for (int x = first + 1; x < last; ++x) coverage_[x] += weight;
        coverage_[last] += (to - last) * weight;
      }
    }
    for (int x = lo; x <= hi; ++x) Blend(x, y, colour, std::min(coverage_[x], 1.0f));
  }
}

void PicturePainter::Stroke(std::span<const Vec2> points, float width, Vec4 colour, bool closed) {
  // Also keeps n - 1 from wrapping round in the unsigned count below.
  if (points.empty()) return;
  // One shape of quads and joint discs, so that a translucent stroke does not darken where pieces overlap.
  std::vector<std::vector<Vec2>> pieces;
  const float half = width * 0.5f;
  const std::size_t n = points.size();
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % n];
    const Vec2 along = b - a;
    const float length = glm::length(along);
    // Coincident points have no direction to divide by; their discs are still drawn, so a single
    // point makes a dot.
    if (length < 1e-4f) continue;
    const Vec2 side = Vec2{-along.y, along.x} / length * half;
    // Wound the same way as the discs for a positive width, so overlaps add up instead of
    // cancelling into holes.
    pieces.push_back({a - side, b - side, b + side, a + side});
  }
  constexpr int kJointPoints = 16;
  for (const Vec2 p : points) {
    std::vector<Vec2> disc;
    for (int k = 0; k < kJointPoints; ++k) {
      const float angle = 2 * kPi * k / kJointPoints;
      disc.push_back(p + Vec2{std::cos(angle), std::sin(angle)} * half);
    }
    pieces.push_back(std::move(disc));
  }
  Fill(pieces, colour);
}

void PicturePainter::Disc(Vec2 centre, float radius, Vec4 colour, float softness) {
  softness = std::max(softness, 0.5f);
  const int x0 = std::max(0, static_cast<int>(centre.x - radius - 1));
  const int x1 = std::min(image_.width - 1, static_cast<int>(centre.x + radius + 1));
  const int y0 = std::max(0, static_cast<int>(centre.y - radius - 1));
  const int y1 = std::min(image_.height - 1, static_cast<int>(centre.y + radius + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = glm::length(Vec2{x + 0.5f, y + 0.5f} - centre);
      const float t = std::clamp((radius - d) / softness, 0.0f, 1.0f);
      // Smoothstep, fading inwards from the radius: with radius 10 and softness 4, distance 6 is
      // solid, 8 gives 0.5 and 10 gives nothing.
      if (t > 0) Blend(x, y, colour, t * t * (3 - 2 * t));
    }
  }
}

void PicturePainter::Ring(Vec2 centre, float radius, float width, Vec4 colour) {
  constexpr int kPoints = 64;
  std::vector<Vec2> outer, inner;
  for (int k = 0; k < kPoints; ++k) {
    const float angle = 2 * kPi * k / kPoints;
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    outer.push_back(centre + dir * (radius + width * 0.5f));
    inner.push_back(centre + dir * (radius - width * 0.5f));
  }
  // Turned the other way so that the windings sum to zero inside the inner circle and leave it
  // open.
  std::reverse(inner.begin(), inner.end());
  Fill({outer, inner}, colour);
}

void PicturePainter::Vignette(float strength) {
  const Vec2 mid{image_.width * 0.5f, image_.height * 0.5f};
  const float reach = glm::length(mid);
  for (int y = 0; y < image_.height; ++y) {
    for (int x = 0; x < image_.width; ++x) {
      const float d = glm::length(Vec2{x + 0.5f, y + 0.5f} - mid) / reach;
      // d is 0 in the middle and nears 1 in the corners; squared, halfway out gets a quarter of
      // the strength.
      Blend(x, y, {0, 0, 0, 1}, strength * d * d);
    }
  }
}

std::vector<Vec2> RoundedBox(Vec2 centre, Vec2 half, float degrees, float n, int points) {
  std::vector<Vec2> outline;
  const float turn = glm::radians(degrees);
  const float c = std::cos(turn), s = std::sin(turn);
  for (int k = 0; k < points; ++k) {
    const float angle = 2 * kPi * k / points;
    const float ca = std::cos(angle), sa = std::sin(angle);
    // The power is taken of the absolute value and the sign put back, because a negative base with
    // a fractional exponent gives NaN. For n = 4 the 45-degree point lies at 0.84 of each
    // half-size, against 0.71 on an ellipse.
    const Vec2 local{half.x * std::copysign(std::pow(std::abs(ca), 2 / n), ca),
                     half.y * std::copysign(std::pow(std::abs(sa), 2 / n), sa)};
    outline.push_back(centre + Vec2{local.x * c - local.y * s, local.x * s + local.y * c});
  }
  return outline;
}

}  // namespace cs
