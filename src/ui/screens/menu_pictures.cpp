/*
 * Paints the menu's mode cards, tutorial pages and track cards in code and registers them as
 * sprites. Registration only hands callables to Resources; when one runs, it picks a painter by
 * mode, page or track name, gets an Image back and turns it into a texture. Painters put down a
 * background first, then roads, smoke and cars, and a vignette last; later shapes lie over earlier
 * ones, so the order of calls is the layering. Coordinates are pixels with y upwards, and angles
 * are degrees counter-clockwise from the right. A track card draws the course itself when its
 * points load, and stylised hills otherwise.
 */
#include "ui/screens/menu_pictures.h"

#include "engine/render/texture.h"
#include "engine/scene/resources.h"
#include "engine/ui/sprite.h"
#include "engine/ui/theme.h"
#include "events/course/path_point.h"
#include "ui/screens/picture_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace cs {
namespace {

// Width and height share one scale to the card, about 1.9 px a unit (512 / 272 and 344 / 184), so
// changing one side alone would stretch the picture on its card.
constexpr int kModeWidth = 512, kModeHeight = 344;    // px, for cards about 272 × 184 units
constexpr int kTrackWidth = 512, kTrackHeight = 496;  // px, for cards about 288 × 280 units
constexpr float kCarLength = 4.4f, kCarWidth = 1.8f;  // m
constexpr float kPi = std::numbers::pi_v<float>;

// The cards' palette: the theme's night-blue panels, asphalt, the two accents and a few car colours.
constexpr Vec4 kNight{0.035f, 0.045f, 0.075f, 1};
constexpr Vec4 kDusk{0.10f, 0.13f, 0.22f, 1};
constexpr Vec4 kHorizon{0.55f, 0.32f, 0.22f, 1};
constexpr Vec4 kGround{0.12f, 0.13f, 0.15f, 1};
constexpr Vec4 kAsphalt{0.24f, 0.25f, 0.28f, 1};
// Slightly see-through, so the asphalt under the racing line still tints it.
constexpr Vec4 kRubber{0.16f, 0.165f, 0.18f, 0.85f};
constexpr Vec4 kLine{0.92f, 0.92f, 0.90f, 1};
constexpr Vec4 kSmoke{0.90f, 0.92f, 0.96f, 1};
constexpr Vec4 kOrange = theme::kAccent;
constexpr Vec4 kCyan = theme::kCool;
constexpr Vec4 kRed{0.86f, 0.10f, 0.08f, 1};
constexpr Vec4 kWhiteCar{0.88f, 0.89f, 0.90f, 1};
constexpr Vec4 kGold{1.0f, 0.80f, 0.20f, 1};

// Scales the colour's own alpha instead of replacing it: kRubber at 0.9 ends up at 0.85 × 0.9 =
// 0.765.
Vec4 Alpha(Vec4 colour, float a) {
  return {colour.r, colour.g, colour.b, colour.a * a};
}

Vec2 Dir(float degrees) {
  const float r = glm::radians(degrees);
  return {std::cos(r), std::sin(r)};
}

/// Points along a circular arc, counter-clockwise for a positive sweep.
std::vector<Vec2> Arc(Vec2 centre, float radius, float fromDegrees, float sweepDegrees, int points = 48) {
  std::vector<Vec2> arc;
  arc.reserve(points);
  for (int i = 0; i < points; ++i) {
    // Dividing by points - 1 puts a point on both ends of the sweep, so neighbouring arcs and
    // straights join exactly. It also means that `points` must be at least 2.
    arc.push_back(centre + Dir(fromDegrees + sweepDegrees * i / (points - 1)) * radius);
  }
  return arc;
}

/// A road along `centre`: painted edges, asphalt and a darker rubbered line.
void Road(PicturePainter& p, std::span<const Vec2> centre, float width, bool closed = false) {
  // Four strokes of falling width leave the borders showing: at width 104 they are 114, 109, 104
  // and 36.4 px, which gives 2.5 px of white line and 2.5 px of dark rim on each side.
  p.Stroke(centre, width + 10, Alpha(kNight, 0.6f), closed);
  p.Stroke(centre, width + 5, kLine, closed);
  p.Stroke(centre, width, kAsphalt, closed);
  p.Stroke(centre, width * 0.35f, kRubber, closed);
}

/// A car seen from above, `pixelsPerMetre` to scale, heading in degrees (0 faces right).
void Car(PicturePainter& p, Vec2 at, float heading, Vec4 paint, float pixelsPerMetre) {
  const float s = pixelsPerMetre;
  const Vec2 forward = Dir(heading), side = Dir(heading + 90);
  // Places a part in the car's own frame: offset.x is metres towards the nose, offset.y metres to
  // the left, and `half` holds half sizes. The part turns with the heading.
  auto box = [&](Vec2 offset, Vec2 half, float n = 4) {
    return RoundedBox(at + forward * offset.x * s + side * offset.y * s, half * s, heading, n);
  };
  // The shadow's offset is not turned with the car, so it falls to the lower right at every
  // heading, as the cones' shadows do.
  p.Fill(RoundedBox(at + Vec2{0.35f, -0.45f} * s, Vec2{kCarLength * 0.54f, kCarWidth * 0.58f} * s, heading),
         {0, 0, 0, 0.45f});
  // The wheels go under the body. They reach 1.0 m from the centre line and the body 0.9 m, so a
  // 0.1 m strip of tyre shows on each side.
  for (const float x : {1.35f, -1.25f}) {
    for (const float y : {0.86f, -0.86f}) p.Fill(box({x, y}, {0.34f, 0.14f}, 6), {0.03f, 0.03f, 0.03f, 1});
  }
  p.Fill(box({0, 0}, {kCarLength * 0.5f, kCarWidth * 0.5f}), paint);
  p.Fill(box({0.35f, 0}, {kCarLength * 0.48f, kCarWidth * 0.32f}, 3), Alpha({1, 1, 1, 1}, 0.10f));
  // The dark cabin goes down first, then the windscreen, then a smaller roof in the body colour.
  // What the roof leaves uncovered, 0.10 m along each side, reads as the windows.
  p.Fill(box({-0.25f, 0}, {1.05f, 0.74f}), {0.05f, 0.07f, 0.10f, 1});
  p.Fill(box({0.42f, 0}, {0.22f, 0.66f}, 3), {0.35f, 0.55f, 0.70f, 0.8f});
  p.Fill(box({-0.35f, 0}, {0.62f, 0.64f}), paint);
  for (const float y : {0.58f, -0.58f}) {
    p.Fill(box({2.12f, y}, {0.10f, 0.24f}, 3), {1, 0.97f, 0.85f, 1});
    p.Fill(box({-2.14f, y}, {0.08f, 0.26f}, 3), {0.9f, 0.08f, 0.05f, 1});
  }
}

/// Tyre smoke trailing from the rear of a car along `trail` (newest first), billowing as it ages.
void Smoke(PicturePainter& p, std::span<const Vec2> trail, float startRadius, float growth) {
  const std::size_t n = trail.size();
  // Runs from the oldest puff to the newest, so the dense fresh smoke lies on top. The test
  // decrements after comparing, which lets an unsigned index reach 0 and stop, and skips an empty
  // trail.
  for (std::size_t i = n; i-- > 0;) {
    // Age goes from 0 at the newest puff to 1 at the oldest. The lower bound of 1 keeps a single
    // puff from dividing by zero.
    const float age = static_cast<float>(i) / std::max<std::size_t>(1, n - 1);
    const float radius = startRadius * (1 + growth * age);
    // Opacity falls from 0.63 at the newest puff to 0.08 at the oldest, so the tail of the trail
    // stays faintly visible.
    p.Disc(trail[i], radius, Alpha(kSmoke, 0.55f * (1 - age) + 0.08f), radius * 0.65f);
  }
}

/// A curved arrow along a circle round `centre`, its head at the sweep's end.
void CurvedArrow(PicturePainter& p, Vec2 centre, float radius, float fromDegrees, float sweepDegrees, Vec4 colour) {
  // The sign of the sweep sets the direction: a negative one runs clockwise. The head is a disc,
  // so it needs no heading of its own.
  p.Stroke(Arc(centre, radius, fromDegrees, sweepDegrees, 16), 6, colour);
  p.Disc(centre + Dir(fromDegrees + sweepDegrees) * radius, 8, colour);
}

/// Where a painted car stands and which way it points, at `scale` pixels a metre.
struct CarPose {
  Vec2 at;
  float heading;
  float scale;
  /// Its nose's and tail's ends, where the arrows showing the steering and the swinging tail start.
  Vec2 Nose() const { return at + Dir(heading) * (kNoseToCentre * scale); }
  Vec2 Tail() const { return at - Dir(heading) * (kNoseToCentre * scale); }
  static constexpr float kNoseToCentre = 2.6f;  // m, a little beyond the body's half length
};

/// A car drifting along an arc at `degrees`, its nose turned in by `angle`, with smoke behind it.
CarPose DriftOnArc(PicturePainter& p, Vec2 centre, float radius, float degrees, bool counterClockwise, float angle,
                   Vec4 paint, float scale, int smokePuffs = 14) {
  // Travel is the tangent of the arc, a quarter turn from the radius. Adding the drift angle in
  // the same sense turns the nose towards the centre: at 48° counter-clockwise with an angle of
  // 38° the heading is 48 + 90 + 38 = 176°, almost straight left.
  const float travel = counterClockwise ? 90.0f : -90.0f;
  const float heading = degrees + travel + (counterClockwise ? angle : -angle);
  const Vec2 at = centre + Dir(degrees) * radius;
  std::vector<Vec2> trail;
  // Puffs step back 3° at a time against the direction of travel, which gives the newest-first
  // order that Smoke expects. The number of puffs therefore sets how far back the trail reaches:
  // 14 puffs cover 42°.
  const float step = (counterClockwise ? -1.0f : 1.0f) * 3.0f;
  for (int i = 0; i < smokePuffs; ++i) {
    const float a = degrees + step * (i + 1);
    // Older puffs sit further out from the centre, as if the smoke were carried to the outside of
    // the bend. The shift of 1.6 m against the heading starts the trail at the rear wheels.
    const float drift = radius + 0.6f * scale + i * 0.15f * scale;
    trail.push_back(centre + Dir(a) * drift - Dir(heading) * 1.6f * scale);
  }
  // Smoke before the car, so that the body covers the newest puffs.
  Smoke(p, trail, 1.1f * scale, 1.6f);
  Car(p, at, heading, paint, scale);
  return {at, heading, scale};
}

// A cone seen from above: an offset shadow, then an orange base, a white band and an orange tip,
// all round the same centre.
void Cone(PicturePainter& p, Vec2 at, float size) {
  p.Disc(at + Vec2{size * 0.25f, -size * 0.25f}, size * 0.75f, {0, 0, 0, 0.4f}, size * 0.4f);
  p.Disc(at, size * 0.7f, kOrange, 1);
  p.Ring(at, size * 0.42f, size * 0.2f, kLine);
  p.Disc(at, size * 0.18f, kOrange, 1);
}

// Three wavy silhouettes from far to near, each darker and on average 41 px lower than the one
// before: with baseY 170 they centre on 200, 159 and 118. The seed moves just the long wave's
// phase, which is enough to give another skyline.
void Ridges(PicturePainter& p, float baseY, int seed) {
  const float w = static_cast<float>(p.Width());
  const std::array<Vec4, 3> shades{Vec4{0.16f, 0.17f, 0.27f, 1}, Vec4{0.11f, 0.12f, 0.19f, 1},
                                   Vec4{0.07f, 0.08f, 0.12f, 1}};
  for (int layer = 0; layer < 3; ++layer) {
    // The outline starts and ends at y = 0, so each polygon is filled down to the picture's bottom
    // edge.
    std::vector<Vec2> ridge{{0, 0}};
    const float height = baseY - layer * 26.0f;
    for (int i = 0; i <= 32; ++i) {
      const float x = w * i / 32.0f;
      const float wave = std::sin(x * 0.013f + seed + layer * 1.7f) * 26 + std::sin(x * 0.037f + layer * 2.9f) * 11;
      ridge.push_back({x, height + wave + 30.0f * (2 - layer) * 0.5f});
    }
    ridge.push_back({w, 0});
    p.Fill(ridge, shades[static_cast<std::size_t>(layer)]);
  }
}

// The glow starts 40 px below the horizon, over a plain night fill. Both callers put their ridges'
// base 20 px below the horizon, and the far ridge dips at most 7 px under that base, so it hides
// the seam. Moving either height alone can uncover it.
void Sky(PicturePainter& p, float horizonY) {
  p.Gradient(kNight, kNight);
  p.Band(horizonY - 40, static_cast<float>(p.Height()), kHorizon, kDusk);
  p.Disc({p.Width() * 0.78f, horizonY + 28}, 22, {1.0f, 0.78f, 0.50f, 0.9f}, 6);
  p.Disc({p.Width() * 0.78f, horizonY + 28}, 60, {1.0f, 0.55f, 0.30f, 0.18f}, 50);
}

/// Tarmac seen from above with a faint painted grid, as under every top-down picture.
void Tarmac(PicturePainter& p) {
  // Covers the whole picture, so it has to come before everything else.
  p.Gradient(kGround, {0.16f, 0.17f, 0.20f, 1});
  for (int x = 0; x < p.Width(); x += 64) {
    const std::array<Vec2, 2> line{Vec2{float(x), 0}, Vec2{float(x), float(p.Height())}};
    p.Stroke(line, 1.5f, Alpha(kLine, 0.05f));
  }
  for (int y = 0; y < p.Height(); y += 64) {
    const std::array<Vec2, 2> line{Vec2{0, float(y)}, Vec2{float(p.Width()), float(y)}};
    p.Stroke(line, 1.5f, Alpha(kLine, 0.05f));
  }
}

/// Red and white kerb blocks along the outside of an arc.
void Kerb(PicturePainter& p, Vec2 centre, float radius, float from, float sweep, int blocks) {
  for (int i = 0; i < blocks; ++i) {
    // Each block starts at the angle where the last one ended, so the kerb has no gaps; even
    // blocks are red and odd ones white. With 28 blocks over 130° a block spans about 4.6°.
    const auto piece = Arc(centre, radius, from + sweep * i / blocks, sweep / blocks, 4);
    p.Stroke(piece, 7, i % 2 ? kLine : kRed);
  }
}

Image PaintSolo() {
  PicturePainter p(kModeWidth, kModeHeight);
  Tarmac(p);
  // The arc's centre lies below the picture, so just the upper part of the bend is in view.
  const Vec2 centre{150, -60};
  Road(p, Arc(centre, 270, -20, 150), 104);
  // The kerb's radius follows from the road: 270 + 104 / 2 = 322 is the asphalt's outer edge, and
  // a 7 px kerb at 326 starts right there. Change the radius or width above and this must follow.
  Kerb(p, centre, 326, -10, 130, 28);
  DriftOnArc(p, centre, 262, 48, true, 38, kOrange, 20, 18);
  p.Vignette(0.45f);
  // The painter is a local that ends here, so its picture can be moved out instead of copied.
  return std::move(p.Picture());
}

Image PaintBattle() {
  PicturePainter p(kModeWidth, kModeHeight);
  Tarmac(p);
  const Vec2 centre{130, -70};
  Road(p, Arc(centre, 290, -20, 150), 118);
  Kerb(p, centre, 352, -10, 130, 28);
  // Both cars run counter-clockwise, so the one at 64° leads. The chaser is painted second, and
  // its smoke and body lie over the leader's trail.
  DriftOnArc(p, centre, 278, 64, true, 36, kWhiteCar, 17, 12);
  DriftOnArc(p, centre, 296, 38, true, 40, kOrange, 17, 14);
  p.Vignette(0.45f);
  return std::move(p.Picture());
}

Image PaintTouge() {
  PicturePainter p(kModeWidth, kModeHeight);
  Sky(p, 190);
  Ridges(p, 170, 2);
  std::vector<Vec2> road;
  for (int i = 0; i <= 40; ++i) {
    const float t = i / 40.0f;
    // The weave narrows to nothing as the road climbs, which suggests distance. The first point is
    // 20 px below the picture, so the road's end is out of sight.
    road.push_back({60 + 400 * t + std::sin(t * 7.5f) * 70 * (1 - t), -20 + 200 * t});
  }
  std::vector<Vec2> rail;
  rail.reserve(road.size());
  // An offset of 26 px clears the 22 px half width of the road.
  for (const Vec2 v : road) rail.push_back(v + Vec2{26, -8});
  Road(p, road, 44);
  p.Stroke(rail, 3, Alpha(kLine, 0.7f));
  for (int i = 3; i < 40; i += 4) p.Disc(rail[static_cast<std::size_t>(i)], 2.2f, {1, 0.85f, 0.3f, 0.9f});
  const Vec2 at = road[9];
  // The direction at point 9 comes from its two neighbours, which is smoother than a single
  // segment; 30° on top turns the nose into the slide.
  const Vec2 along = road[10] - road[8];
  const float heading = glm::degrees(std::atan2(along.y, along.x)) + 30;
  std::vector<Vec2> trail;
  // Walks back down the road from the car, points 8 to 1. The clamp at 0 matters only if the trail
  // is made longer than the road behind the car.
  for (int i = 1; i <= 8; ++i) trail.push_back(road[static_cast<std::size_t>(std::max(0, 9 - i))] + Vec2{0, 4});
  Smoke(p, trail, 9, 1.8f);
  Car(p, at, heading, kOrange, 9);
  p.Vignette(0.35f);
  return std::move(p.Picture());
}

Image PaintGymkhana() {
  PicturePainter p(kModeWidth, kModeHeight);
  Tarmac(p);
  const Vec2 donut{360, 170};
  p.Ring(donut, 90, 6, Alpha(kLine, 0.8f));
  p.Ring(donut, 70, 26, Alpha(kRubber, 0.9f));
  for (int i = 0; i < 5; ++i) Cone(p, {50.0f + i * 62, 70.0f + (i % 2) * 60}, 10);
  Cone(p, donut, 12);
  std::vector<Vec2> ring;
  // The trail starts 12° behind the car and covers 264° of the circle, widening from 70.6 to 83.2
  // px.
  for (int i = 1; i <= 22; ++i) ring.push_back(donut + Dir(60 - i * 12.0f) * (70 + i * 0.6f));
  Smoke(p, ring, 14, 1.4f);
  // The car sits on the circle at 60°; 60 + 90 is its direction of travel and 55° more is the
  // drift angle.
  Car(p, donut + Dir(60) * 70.0f, 60 + 90 + 55, kCyan, 14);
  p.Vignette(0.45f);
  return std::move(p.Picture());
}

Image PaintPractice() {
  PicturePainter p(kModeWidth, kModeHeight);
  Tarmac(p);
  std::vector<Vec2> loop;
  // Stops before the full turn: the closed stroke joins the last point to the first, and a
  // repeated point would add a segment of no length.
  for (int i = 0; i < 72; ++i) {
    const float a = 2 * kPi * i / 72;
    loop.push_back({256 + std::cos(a) * 200, 160 + std::sin(a) * 95 + std::sin(2 * a) * 18});
  }
  Road(p, loop, 54, true);
  // Indices into the loop. The code below reads from index - 7 to index + 1 without wrapping, so a
  // car's index has to stay between 7 and 70.
  const std::array<std::pair<int, Vec4>, 3> cars{std::pair{8, kOrange}, std::pair{30, kWhiteCar}, std::pair{52, kCyan}};
  for (const auto& [index, paint] : cars) {
    const Vec2 at = loop[static_cast<std::size_t>(index)];
    const Vec2 along = loop[static_cast<std::size_t>(index) + 1] - loop[static_cast<std::size_t>(index) - 1];
    const float heading = glm::degrees(std::atan2(along.y, along.x)) + 28;
    std::vector<Vec2> trail;
    for (int i = 1; i <= 7; ++i) trail.push_back(loop[static_cast<std::size_t>(index - i)]);
    Smoke(p, trail, 6, 1.2f);
    Car(p, at, heading, paint, 8);
  }
  p.Vignette(0.45f);
  return std::move(p.Picture());
}

Image PaintChampionship() {
  PicturePainter p(kModeWidth, kModeHeight);
  p.Gradient(kNight, kDusk);
  const Vec2 c{256, 150};
  p.Disc(c + Vec2{0, 20}, 130, Alpha(kGold, 0.10f), 110);
  const std::vector<Vec2> cup{{c.x - 58, c.y + 100}, {c.x + 58, c.y + 100}, {c.x + 48, c.y + 40}, {c.x + 14, c.y + 6},
                              {c.x + 10, c.y - 30},  {c.x + 36, c.y - 48},  {c.x - 36, c.y - 48}, {c.x - 10, c.y - 30},
                              {c.x - 14, c.y + 6},   {c.x - 48, c.y + 40}};
  // The handles go before the cup, which then covers their inner halves.
  p.Ring(c + Vec2{-58, 70}, 22, 9, kGold);
  p.Ring(c + Vec2{58, 70}, 22, 9, kGold);
  p.Fill(cup, kGold);
  // The base is 24 px high and centred 60 px below c, so its top edge meets the cup's foot at c.y
  // - 48.
  p.Fill(RoundedBox(c + Vec2{0, -60}, {56, 12}, 0, 8), {0.75f, 0.55f, 0.12f, 1});
  p.Fill(RoundedBox(c + Vec2{-18, 70}, {10, 26}, 0, 3), {1, 1, 1, 0.35f});
  for (const Vec2 star : {Vec2{120, 240}, Vec2{400, 220}, Vec2{90, 90}, Vec2{430, 80}}) {
    p.Disc(star, 4, kLine, 1);
    p.Disc(star, 14, Alpha(kLine, 0.15f), 12);
  }
  p.Vignette(0.4f);
  return std::move(p.Picture());
}

Image PaintMultiplayer() {
  PicturePainter p(kModeWidth, kModeHeight);
  Tarmac(p);
  std::vector<Vec2> eight;
  for (int i = 0; i < 96; ++i) {
    const float a = 2 * kPi * i / 96;
    eight.push_back({256 + std::sin(a) * 200, 160 + std::sin(2 * a) * 95});
  }
  Road(p, eight, 46, true);
  // Trails reach back six points without wrapping, so 6 is the lowest index that works here; it
  // reads down to point 0, the crossing of the eight.
  const std::array<std::pair<int, Vec4>, 4> cars{std::pair{6, kOrange}, std::pair{30, kCyan}, std::pair{55, kWhiteCar},
                                                 std::pair{80, kRed}};
  for (const auto& [index, paint] : cars) {
    const Vec2 at = eight[static_cast<std::size_t>(index)];
    const Vec2 along = eight[static_cast<std::size_t>(index) + 1] - eight[static_cast<std::size_t>(index) - 1];
    const float heading = glm::degrees(std::atan2(along.y, along.x)) + 25;
    std::vector<Vec2> trail;
    for (int i = 1; i <= 6; ++i) trail.push_back(eight[static_cast<std::size_t>(index - i)]);
    Smoke(p, trail, 5, 1.2f);
    Car(p, at, heading, paint, 7);
    // A signal arc above each car: the others are players on the same server.
    for (int k = 1; k <= 2; ++k) p.Stroke(Arc(at + Vec2{0, 14}, 8.0f * k, 45, 90, 10), 2.5f, Alpha(kCyan, 0.9f));
  }
  p.Vignette(0.45f);
  return std::move(p.Picture());
}

Image PaintTutorial() {
  PicturePainter p(kModeWidth, kModeHeight);
  Tarmac(p);
  const Vec2 centre{60, -120};
  const auto line = Arc(centre, 330, 10, 75, 60);
  Road(p, line, 120);
  // Strokes one segment in four, which makes the dashes. The bound keeps the two-point span inside
  // the line.
  for (std::size_t i = 0; i + 1 < line.size(); i += 4) {
    p.Stroke(std::span(line).subspan(i, 2), 4, Alpha(kCyan, 0.85f));
  }
  constexpr float kAt = 42;
  // The pose is built by hand because this car has no smoke; otherwise it follows DriftOnArc, with
  // a heading of 42 + 90 + 40 = 172°.
  const CarPose car{centre + Dir(kAt) * 330.0f, kAt + 90 + 40, 17};
  Car(p, car.at, car.heading, kOrange, car.scale);
  // The front wheels point against the slide; the tail swings out.
  CurvedArrow(p, car.Nose(), 34, car.heading - 130, -70, kCyan);
  CurvedArrow(p, car.Tail(), 38, car.heading + 120, 70, kOrange);
  p.Vignette(0.4f);
  return std::move(p.Picture());
}

constexpr int kPageWidth = 780, kPageHeight = 300;  // px, for the tutorial's pictures of about 468 × 180 units

/// Start the slide: a straight run-up, braking marks at the turn-in, and the car stepping its tail out.
Image PaintTutorialSlide() {
  PicturePainter p(kPageWidth, kPageHeight);
  Tarmac(p);
  // The arc's lowest point is at y = 290 - 200 = 90, where its tangent is level, so the straight
  // at y = 90 runs into it without a kink. The run-up's dashes and braking marks use the same 90
  // and must move with it.
  const Vec2 centre{380, 290};
  constexpr float kRadius = 200;
  std::vector<Vec2> road{{-40, 90}};
  for (const Vec2& point : Arc(centre, kRadius, -90, 80, 40)) road.push_back(point);
  // The arc ends at -10°, where travel points to 80°, so the exit straight carries on along the
  // tangent.
  road.push_back(road.back() + Dir(80) * 160.0f);
  Road(p, road, 74);
  const std::array<Vec2, 2> runUp{Vec2{-40, 90}, Vec2{300, 90}};
  for (float x = runUp[0].x; x < runUp[1].x; x += 36) {
    const std::array<Vec2, 2> dash{Vec2{x, 90}, Vec2{x + 18, 90}};
    p.Stroke(dash, 4, Alpha(kCyan, 0.85f));
  }
  for (const float y : {78.0f, 102.0f}) {
    // The marks spread slightly towards the turn-in: the lower goes from 78 to 75.6 and the upper
    // from 102 to 104.4.
    const std::array<Vec2, 2> mark{Vec2{230, y}, Vec2{330, y + (y - 90) * 0.2f}};
    p.Stroke(mark, 6, Alpha({0.02f, 0.02f, 0.03f, 1}, 0.7f));
  }
  constexpr float kAt = -38, kAngle = 36, kScale = 18;
  // Twelve puffs reach back to -74°, so the smoke stays on the bend, which begins at -90°.
  const CarPose car = DriftOnArc(p, centre, kRadius, kAt, true, kAngle, kOrange, kScale, 12);
  CurvedArrow(p, car.Tail(), 40, car.heading + 110, 80, kOrange);
  p.Vignette(0.4f);
  return std::move(p.Picture());
}

/// Hold the angle: a long steady drift, the angle between travel and the car drawn in gold, and the front wheels
/// turned against the slide.
Image PaintTutorialAngle() {
  PicturePainter p(kPageWidth, kPageHeight);
  Tarmac(p);
  const Vec2 centre{390, -560};
  constexpr float kRadius = 740;
  // From 55° to 125° the arc's ends lie at x = 814 and -34, just outside the 780 px page, so the
  // road crosses the full width.
  Road(p, Arc(centre, kRadius, 55, 70, 60), 96);
  constexpr float kAt = 84, kAngle = 38, kScale = 18;
  const CarPose car = DriftOnArc(p, centre, kRadius, kAt, true, kAngle, kOrange, kScale, 22);
  const float travel = kAt + 90;
  const std::array<Vec2, 2> along{car.at, car.at + Dir(travel) * 150.0f};
  const std::array<Vec2, 2> axis{car.at, car.at + Dir(car.heading) * 150.0f};
  p.Stroke(along, 3, Alpha(kGold, 0.9f));
  p.Stroke(axis, 3, Alpha(kGold, 0.9f));
  // Sweeping by kAngle from the direction of travel ends exactly on the car's axis, so the angle
  // drawn is the angle the car is set to. At radius 126 the arc crosses both 150 px lines near
  // their ends.
  p.Stroke(Arc(car.at, 126, travel, kAngle, 12), 4, kGold);
  CurvedArrow(p, car.Nose(), 34, car.heading - 130, -70, kCyan);
  p.Vignette(0.4f);
  return std::move(p.Picture());
}

/// Link the turns: an S-bend, the smoke of the first drift running into the car already sliding the other way.
Image PaintTutorialLink() {
  PicturePainter p(kPageWidth, kPageHeight);
  Tarmac(p);
  constexpr float kRadius = 250, kSweep = 46;
  const Vec2 joint{390, 150};
  // The two centres lie straight above and below the joint, one radius away. Both arcs pass
  // through it with a level tangent, so the bend changes sides smoothly.
  const Vec2 first = joint + Vec2{0, kRadius}, second = joint - Vec2{0, kRadius};
  const auto inArc = Arc(first, kRadius, 270 - kSweep, kSweep, 30);
  const auto outArc = Arc(second, kRadius, 90, -kSweep, 30);
  std::vector<Vec2> road{inArc.front() - Dir(270 - kSweep + 90) * 180.0f};
  road.insert(road.end(), inArc.begin(), inArc.end());
  // Skips the second arc's first point, which is the joint already added by the first arc.
  road.insert(road.end(), outArc.begin() + 1, outArc.end());
  // The second bend runs clockwise, so travel is the angle minus 90; the lead-in above uses plus
  // 90 for the counter-clockwise one.
  road.push_back(outArc.back() + Dir(90 - kSweep - 90) * 180.0f);
  Road(p, road, 80);
  // The first drift's smoke along the left-hand bend, fading back up the road.
  std::vector<Vec2> trail;
  for (int i = 0; i < 18; ++i) {
    // Goes back from 268°, just before the joint, to about 224°, where the first bend begins,
    // while drifting outwards.
    const float a = 268 - i * 2.6f;
    trail.push_back(first + Dir(a) * (kRadius + 16 + i * 1.4f));
  }
  Smoke(p, trail, 15, 1.4f);
  constexpr float kAt = 72, kAngle = 34, kScale = 15;
  // Drifting clockwise, the nose turns the other way: 72 - 90 - 34 = -52°. The car's own eight
  // puffs reach back to 96°, a little past the joint at 90°, and so meet the first drift's smoke.
  const CarPose car = DriftOnArc(p, second, kRadius, kAt, false, kAngle, kOrange, kScale, 8);
  CurvedArrow(p, car.Tail(), 44, car.heading + 100, 150, kCyan);
  p.Vignette(0.4f);
  return std::move(p.Picture());
}

/// How you are scored: a scored zone along the inside, clipping points on the outside edge and a wall beyond,
/// with the car drifting close to it.
Image PaintTutorialScore() {
  PicturePainter p(kPageWidth, kPageHeight);
  Tarmac(p);
  const Vec2 centre{390, -600};
  constexpr float kRadius = 780, kRoad = 100;
  // The wall's radius is 780 + 50 + 18 = 848, which leaves a few pixels between it and the road's
  // dark rim.
  const auto wall = Arc(centre, kRadius + kRoad * 0.5f + 18, 52, 76, 60);
  p.Stroke(wall, 22, Alpha(kNight, 0.6f));
  p.Stroke(wall, 14, {0.55f, 0.56f, 0.60f, 1});
  Road(p, Arc(centre, kRadius, 52, 76, 60), kRoad);
  p.Stroke(Arc(centre, kRadius - kRoad * 0.3f, 60, 60, 48), 10, kOrange);
  for (const float a : {70.0f, 82.0f, 94.0f, 106.0f}) {
    // The markers sit 4 px inside the asphalt's outer edge, at radius 826. They are painted before
    // the car, so its smoke can pass over them.
    const Vec2 at = centre + Dir(a) * (kRadius + kRoad * 0.5f - 4);
    p.Disc(at, 13, Alpha(kNight, 0.5f), 6);
    p.Disc(at, 9, kCyan);
    p.Ring(at, 14, 3, Alpha(kCyan, 0.6f));
  }
  DriftOnArc(p, centre, kRadius + 18, 90, true, 36, kOrange, 14, 20);
  p.Vignette(0.4f);
  return std::move(p.Picture());
}

/// The fitted position of the course points: spread over the picture with a margin, north kept up.
struct MapFit {
  // Starts inside out, so that the first point replaces both bounds.
  Vec2 min{1e9f}, max{-1e9f};
  float scale = 1;
  Vec2 offset{0};
  // Drops the height: world x runs right and world z runs up the picture.
  Vec2 operator()(Vec3 world) const { return Vec2{world.x, world.z} * scale + offset; }
};

Image PaintCourse(const PathPoints& points) {
  PicturePainter p(kTrackWidth, kTrackHeight);
  Tarmac(p);
  MapFit fit;
  for (const PathPoint& point : points) {
    fit.min = glm::min(fit.min, Vec2{point.position.x, point.position.z});
    fit.max = glm::max(fit.max, Vec2{point.position.x, point.position.z});
  }
  constexpr float kMargin = 56;  // px
  // At least 1 m in each direction, so points that all lie on one line or spot don't divide by
  // zero.
  const Vec2 span = glm::max(fit.max - fit.min, Vec2{1});
  // One scale for both axes keeps the course's shape, and the tighter side decides. A course of
  // 400 × 300 m gets min(400 / 400, 384 / 300) = 1 px a metre.
  fit.scale = std::min((kTrackWidth - 2 * kMargin) / span.x, (kTrackHeight - 2 * kMargin) / span.y);
  // Maps the middle of the bounds to the middle of the picture, which centres the side that has
  // room left.
  fit.offset = Vec2{kTrackWidth, kTrackHeight} * 0.5f - (fit.min + fit.max) * 0.5f * fit.scale;
  std::vector<Vec2> line;
  for (const PathPoint& point : points) line.push_back(fit(point.position));
  constexpr float kRoadWidth = 12;  // m
  Road(p, line, kRoadWidth * fit.scale, true);
  // Zones along the inside: orange where the turns are scored, cyan on the transitions.
  std::vector<Vec2> run;
  ZoneType runType = ZoneType::None;
  // Strokes the run collected so far if its zone is one to show, then empties it. A run of one
  // point is dropped, as a line needs two. It reads runType by reference, so it must be called
  // before the type changes.
  auto flush = [&] {
    if (run.size() > 1 && (IsTurnZone(runType) || IsTransitionZone(runType))) {
      p.Stroke(run, std::max(3.0f, kRoadWidth * fit.scale * 0.22f), IsTurnZone(runType) ? kOrange : Alpha(kCyan, 0.8f));
    }
    run.clear();
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].zoneType != runType) {
      flush();
      runType = points[i].zoneType;
    }
    run.push_back(line[i]);
  }
  // The loop flushes on a change of zone, so the last run is still waiting here.
  flush();
  const auto start = std::find_if(points.begin(), points.end(), [](const PathPoint& point) { return point.isStart; });
  // With no point marked as the start, the first one serves.
  const std::size_t s = start == points.end() ? 0 : static_cast<std::size_t>(start - points.begin());
  const Vec2 at = line[s];
  // The wrap covers a start on the last point, as the course is a closed loop.
  const Vec2 along = line[(s + 1) % line.size()] - line[s];
  const float heading = glm::degrees(std::atan2(along.y, along.x));
  // Half the road's width plus 3 px, so the start line reaches slightly over both edges. It is
  // laid as six pieces, alternately light and dark.
  const Vec2 across = Dir(heading + 90) * (kRoadWidth * fit.scale * 0.5f + 3);
  for (int k = 0; k < 6; ++k) {
    const std::array<Vec2, 2> piece{at - across + (across * 2.0f) * (k / 6.0f),
                                    at - across + (across * 2.0f) * ((k + 1) / 6.0f)};
    p.Stroke(piece, 6, k % 2 ? kNight : kLine);
  }
  // Stands 14 px beyond the line. The floor of 3 px a metre keeps the car about 13 px long on
  // large courses, where the map's own scale would make it a speck.
  Car(p, at + Dir(heading) * 14.0f, heading, kOrange, std::max(3.0f, fit.scale * 1.4f));
  p.Vignette(0.4f);
  return std::move(p.Picture());
}

Image PaintHills(bool mirrored) {
  PicturePainter p(kTrackWidth, kTrackHeight);
  Sky(p, 300);
  Ridges(p, 280, mirrored ? 5 : 1);
  std::vector<Vec2> road;
  for (int i = 0; i <= 48; ++i) {
    const float t = i / 48.0f;
    const float x = 256 + std::sin(t * 9.0f) * 150 * (1 - t * 0.7f);
    // Mirroring flips the road about the 512 px width; the ridges just get another seed and the
    // sun stays where it is.
    road.push_back({mirrored ? 512 - x : x, -20 + 300 * t});
  }
  Road(p, road, 38);
  p.Vignette(0.35f);
  return std::move(p.Picture());
}

std::shared_ptr<ui::Sprite> ToSprite(const Image& image) {
  // Trilinear filtering blends between mip levels, which suits pictures drawn smaller than they
  // were painted. Clamping keeps opposite edges from bleeding into each other.
  auto texture = Texture::FromImage(image, {.filter = TextureFilter::Trilinear, .wrap = TextureWrap::Clamp});
  return std::make_shared<ui::Sprite>(ui::Sprite::FromTexture(std::move(texture), image.width, image.height));
}

// Names used both for the asset paths and for the choice in PaintModePicture. A new mode needs an
// entry in both, or its card shows bare tarmac.
constexpr std::array<const char*, 8> kModes{"solo",     "battle",       "touge",       "gymkhana",
                                            "practice", "championship", "multiplayer", "tutorial"};

}  // namespace

Image PaintModePicture(std::string_view mode) {
  if (mode == "solo") return PaintSolo();
  if (mode == "battle") return PaintBattle();
  if (mode == "touge") return PaintTouge();
  if (mode == "gymkhana") return PaintGymkhana();
  if (mode == "practice") return PaintPractice();
  if (mode == "championship") return PaintChampionship();
  if (mode == "multiplayer") return PaintMultiplayer();
  if (mode == "tutorial") return PaintTutorial();
  // An unknown mode still gives a picture of the right size instead of an empty image.
  PicturePainter p(kModeWidth, kModeHeight);
  Tarmac(p);
  return std::move(p.Picture());
}

Image PaintTutorialPicture(int page) {
  switch (page) {
    case 1:
      return PaintTutorialSlide();
    case 2:
      return PaintTutorialAngle();
    case 3:
      return PaintTutorialLink();
    case 4:
      return PaintTutorialScore();
    default:
      break;
  }
  // Page numbers outside 1 to 4 get bare tarmac at the page's size.
  PicturePainter p(kPageWidth, kPageHeight);
  Tarmac(p);
  return std::move(p.Picture());
}

Image PaintTrackPicture(Resources& resources, std::string_view trackName) {
  // PaintCourse relies on this check: it indexes the line without testing for an empty one, and a
  // closed road needs at least three points. `course` lives until the end of the if, so the points
  // stay valid while they are painted.
  if (auto course = resources.Load<PathTrainningData>("PathTrainning/" + std::string(trackName));
      course && course->points && course->points->size() > 2) {
    return PaintCourse(*course->points);
  }
  // The match is case-sensitive and may be anywhere in the name.
  return PaintHills(trackName.find("Reverse") != std::string_view::npos);
}

void RegisterMenuPictures(Resources& resources) {
  for (const char* mode : kModes) {
    // `mode` is captured by value; it points to a string literal, which lasts for the whole
    // program, so the callable may run long after this loop.
    resources.AddAsset<ui::Sprite>(std::string("Modes/") + mode, [mode] { return ToSprite(PaintModePicture(mode)); });
  }
  for (int page = 1; page <= kTutorialPages; ++page) {
    resources.AddAsset<ui::Sprite>("Tutorial/page" + std::to_string(page),
                                   [page] { return ToSprite(PaintTutorialPicture(page)); });
  }
  // Track pictures go by prefix because their names are not known here: "SceneImage/Lake" paints
  // the course at "PathTrainning/Lake". The loader keeps a reference to `resources`, so it must
  // not run once that object is gone.
  resources.AddLoader<ui::Sprite>([&resources](std::string_view path) -> std::shared_ptr<ui::Sprite> {
    constexpr std::string_view kPrefix = "SceneImage/";
    // Null tells the caller that the path is not a track picture. The test also has to come before
    // the substr below, which assumes the prefix is there.
    if (!path.starts_with(kPrefix)) return nullptr;
    return ToSprite(PaintTrackPicture(resources, path.substr(kPrefix.size())));
  });
}

}  // namespace cs
