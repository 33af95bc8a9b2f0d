/*
 * Builds a car's outer skin as triangle meshes by sampling one cross-section shape along the car's
 * length. ShellShape turns the model's profile curves and the body kit into a section at any z;
 * every section has the same points in the same order, so neighbouring sections join row by row.
 * ShellBuilder picks the stations and rows first, then EmitSkin walks the grid between them, asks
 * a callback which panel each quad belongs to, and PanelGrid welds the corners and pulls panel
 * edges back. Wheel wells, arch lips, floor and vents are added last, on the meshes the skin has
 * filled. z grows towards the nose, and negative x is the left side.
 */
#include "content/cars/car_shell.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace cs::cars {
namespace {

// The order runs from the sill up to the roof's centre line, and code below compares groups with
// <= and >, so a new group must go in at its true height.
enum Group { kSill, kSide, kShoulder, kWindow, kRail, kTop, kGroupCount };
// Where each group's points lie along it; the first and last windows segments are the rubber seals.
const std::vector<float> kFractions[kGroupCount] = {
    {0, 0.5f}, {0, 1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f},
    {0, 0.5f}, {0, 0.05f, 0.275f, 0.5f, 0.725f, 0.95f},
    {0, 0.5f}, {0, 0.04f, 0.2f, 0.36f, 0.52f, 0.68f, 0.84f},
};

constexpr float kGap = 0.0035f;         // half the dark gap between panels, metres
constexpr float kInnerOffset = 0.02f;   // the dark inner shell seen through the gaps
constexpr float kSealWidth = 0.03f;     // seals round the windscreen and rear screen
constexpr float kTuckUnder = 0.055f;    // how far the flank turns in from the crease to the top of the rocker
constexpr float kArchBlister = 0.014f;  // even the stock wings swell out round the wheels
constexpr float kPi = std::numbers::pi_v<float>;

// Smoothstep: 0 up to edge0, 1 from edge1, and flat at both ends so that blended shapes show no
// kink. Halfway between the edges it gives 0.5. edge0 must be less than edge1, since their
// difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// AddQuad gives this colour to matte quads whose corners are still white, which is how the seals
// turn dark without EmitSkin knowing about them.
const Rgba8 kSealColour = Shade(0.04f);
const Rgba8 kWellColour = Shade(0.05f, 0.3f);
const Rgba8 kFloorColour = Shade(0.06f, 0.4f);
const Rgba8 kInnerColour = Shade(0.03f, 0.2f);

}  // namespace

// Any number other than 1 or 2 yields the stock body, with every field at its default.
BodyKit KitFor(int kit) {
  if (kit == 1)
    return {.frontLip = 0.06f,
            .rearLip = 0.04f,
            .skirtDrop = 0.045f,
            .archFlare = 0.035f,
            .bonnetVents = true,
            .diffuser = true};
  if (kit == 2)
    return {.frontLip = 0.085f,
            .rearLip = 0.065f,
            .skirtDrop = 0.06f,
            .archFlare = 0.07f,
            .openMouth = true,
            .rearDucts = true,
            .rivets = true};
  return {};
}

// One matching name is enough to switch the feature off for the whole car: a single fixed panel
// whose name starts with "fender" removes the flare from all four arches.
BodyKit KitFor(const CarModel& model, int kit) {
  BodyKit out = KitFor(kit);
  // Panels built into the body stay stock, so a kit must not reshape what they meet.
  auto fixed = [&](const char* prefix) {
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    return std::any_of(model.fixedPanels.begin(), model.fixedPanels.end(),
                       [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
  };
  if (fixed("fender")) out.archFlare = 0;
  if (fixed("skirt")) out.skirtDrop = 0;
  return out;
}

// These strings must match the names PanelOf returns. "windows" is absent because Build sends that
// grid to the separate glass mesh.
const std::vector<std::string>& PanelNames() {
  static const std::vector<std::string> names = {"mainBody",  "bonnet",   "frontBumper", "rearBumper", "fenderFL",
                                                 "fenderFR",  "fenderRL", "fenderRR",    "skirtL",     "skirtR",
                                                 "trunkDoor", "roof",     "doorL",       "doorR"};
  return names;
}

// Lays the groups end to end and records where each begins. With the table above groupStart is 0,
// 2, 8, 10, 16, 18, 25, so there are 26 points but only 25 entries in rowGroup, one for each
// segment between points.
ShellShape::ShellShape(const CarModel& model, const BodyKit& kit) : model_(model), kit_(kit) {
  int point = 0;
  for (int g = 0; g < kGroupCount; ++g) {
    groupStart.push_back(point);
    for (std::size_t f = 0; f < kFractions[g].size(); ++f, ++point) rowGroup.push_back(g);
  }
  groupStart.push_back(point);  // the centre-line point
}

int ShellShape::GroupCount() {
  return kGroupCount;
}
int ShellShape::RowCount() const {
  return groupStart.back() + 1;
}

// Walks from the sill up to the centre line and adds exactly RowCount() points, in the order
// groupStart describes. Cabin and deck use the same rows, so the two shapes can be blended point
// by point.
std::vector<Vec2> ShellShape::Section(float z) const {
  const CarModel& m = model_;
  const PanelLines& lines = m.lines;
  float sill = m.sill.At(z);
  // Kits reach lower: lips under the bumpers, skirts between the arches.
  sill -= kit_.frontLip * Smooth(lines.frontBumper - 0.15f, lines.frontBumper + 0.1f, z);
  sill -= kit_.rearLip * (1 - Smooth(lines.rearBumper - 0.1f, lines.rearBumper + 0.15f, z));
  // The skirt drop fades in over 0.2 m ahead of the rear arch and out again over 0.2 m behind the
  // front one, so the sill is back at its own height where it meets the wheels.
  sill -= kit_.skirtDrop * Smooth(m.RearAxle() + m.archRadius, m.RearAxle() + m.archRadius + 0.2f, z) *
          (1 - Smooth(m.FrontAxle() - m.archRadius - 0.2f, m.FrontAxle() - m.archRadius, z));
  // The deck stays at least 35 mm above the belt. The shoulder rises at least 30 mm, so without
  // this floor its top could end up higher than the deck it has to join.
  const float w = m.plan.At(z), belt = m.belt.At(z), deck = std::max(m.deck.At(z), belt + 0.035f);
  const float top = std::max(deck, m.roof.At(z));
  // Weight of the cabin shape against the plain deck: 0 where the roof curve is no higher than the
  // deck, 0.5 at 7 cm above it, 1 from 14 cm. The windscreen and rear screen grow out of the body
  // through this blend.
  const float cabin = Smooth(0.0f, 0.14f, top - deck);
  const float roofW = std::min(m.roofWidth.At(z), w - 0.08f);

  std::vector<Vec2> points;
  auto add = [&](Vec2 p) { points.push_back(p); };
  auto lerp = [](Vec2 a, Vec2 b, float t) { return a + (b - a) * t; };
  // Sill, rocker and side up to the shoulder crease. The flank is fullest at the crease and tucks under
  // towards the sill, more and more steeply, so that its lower part turns away from the sky and the door
  // reads as a curved panel rather than a slab.
  const float tuck = kTuckUnder;
  // s0 is the inner edge of the sill, s1 the top of the rocker 7 cm higher, and s3 the shoulder
  // crease at full width.
  const Vec2 s0{w - tuck - 0.06f, sill}, s1{w - tuck, sill + 0.07f}, s3{w, belt};
  // The two sill points are placed by hand rather than from kFractions, so that table must keep
  // two entries for kSill or all later row indices shift.
  add(s0);
  add(lerp(s0, s1, 0.55f) + Vec2(0.02f, 0));
  for (float f : kFractions[kSide]) {
    const float under = 1 - f;
    // At the bottom (f = 0) this is the full 55 mm, which lands on s1; halfway up it has shrunk to
    // about 13 mm, and it reaches zero at the crease.
    const float in = tuck * (0.18f * under + 0.82f * std::pow(under, 2.4f));
    add(Vec2(w - in, glm::mix(s1.y, s3.y, f)));
  }
  // Shoulder: the crease is a crisp edge, and above it a band that leans in and rounds over onto the top
  // catches the sky, so the flank reads as a lit shoulder over a shaded side. It is as tall as the room
  // between the crease and the deck allows.
  const float rise = std::clamp(0.7f * (deck - belt), 0.03f, 0.07f);
  // g0 is the top of the shoulder and the shared start of the deck and glass curves. rise never
  // exceeds deck - belt, because the deck was kept 35 mm clear.
  const Vec2 g0{w - 0.03f - 0.5f * rise, belt + rise};
  for (float f : kFractions[kShoulder]) {
    const float a = f * kPi * 0.5f;
    // A quarter turn from the crease to g0. The 0.6 power makes it lean in sooner than an ellipse:
    // at f = 0.5 it has climbed 71% of the height and come in 48% of the way, where an ellipse
    // would have come in 29%.
    add(Vec2(s3.x - (s3.x - g0.x) * std::pow(1 - std::cos(a), 0.6f), s3.y + (g0.y - s3.y) * std::sin(a)));
  }
  // Above the flank: a crowned deck where there is no cabin, glass, rail and roof where there is one.
  auto deckAt = [&](float f) { return Vec2(g0.x * (1 - f), g0.y + (deck - g0.y) * (1 - (1 - f) * (1 - f))); };
  // g1 is the top edge of the side glass and g2 the edge of the roof; the rail spans the two.
  const Vec2 g1{roofW + 0.035f, top - 0.065f}, g2{roofW, top - 0.028f};
  auto roofAt = [&](float f) { return Vec2(g2.x * (1 - f), top - 0.028f * (1 - f) * (1 - f)); };
  // The deck curve is shared out over three groups: 0 to 0.36 here, 0.36 to 0.42 for the rail and
  // the rest for the top. Each range must start where the previous one ends, or the bonnet would
  // fold back on itself.
  for (float f : kFractions[kWindow]) {
    const Vec2 glassPoint = lerp(g0, g1, f) + Vec2(0.02f * std::sin(f * kPi), 0);
    add(lerp(deckAt(f * 0.36f), glassPoint, cabin));
  }
  for (float f : kFractions[kRail]) add(lerp(deckAt(0.36f + 0.06f * f), lerp(g1, g2, f), cabin));
  for (float f : kFractions[kTop]) add(lerp(deckAt(0.42f + 0.58f * f), roofAt(f), cabin));
  // The closing point lies at x = 0 in both shapes, so the mirrored halves meet there.
  add(lerp(deckAt(1), roofAt(1), cabin));
  return points;
}

// Interpolates along the sill and side segments only. A height outside them, below the sill as
// well as above the crease, gets the crease's width, so callers that may go lower clamp y to the
// sill first. The swell round the wheels is not included, as ShellBuilder::Ring adds it later.
float ShellShape::SideX(float z, float y) const {
  const auto section = Section(z);
  for (int p = groupStart[kSill]; p < groupStart[kShoulder]; ++p) {
    const Vec2 a = section[p], b = section[p + 1];
    if (y >= a.y && y <= b.y) return glm::mix(a.x, b.x, (y - a.y) / std::max(1e-5f, b.y - a.y));
  }
  return section[groupStart[kShoulder]].x;
}

// Searches from the crease inwards, where x falls from point to point, and takes the first segment
// spanning x. Pass a distance from the centre line, not a signed x; a value no segment spans gets
// the centre-line height.
float ShellShape::TopY(float z, float x) const {
  const auto section = Section(z);
  for (std::size_t p = groupStart[kShoulder]; p + 1 < section.size(); ++p) {
    const Vec2 a = section[p], b = section[p + 1];
    if (x <= a.x && x >= b.x) return glm::mix(a.y, b.y, (a.x - x) / std::max(1e-5f, a.x - b.x));
  }
  return section.back().y;
}

// The product of two half circles: 1 in the middle of the face, 0 along its whole rim. Halfway out
// at mid height it gives sqrt(0.75), about 0.87. A row with no width or a face with no height
// returns 0 before anything is divided by it.
float ShellShape::EndBulge(float x, float rowX, float y, float bottom, float top) {
  if (rowX <= 1e-4f || top <= bottom) return 0;
  const float across = std::clamp(x / rowX, 0.0f, 1.0f);
  const float up = std::clamp((2 * y - bottom - top) / (top - bottom), -1.0f, 1.0f);
  // Round in plan and in profile alike, so the face meets the sides and the bonnet without a corner.
  return std::sqrt(1 - across * across) * std::sqrt(1 - up * up);
}

// Finds how wide the end section is at height y, then applies the same EndBulge that EmitSkin uses
// for the end faces, so details placed by this value follow the mesh. A y outside the section
// leaves rowX at 0 and gives the flat end plane.
float ShellShape::FaceZ(bool front, float x, float y) const {
  const float zEnd = EndSectionZ(front);
  const auto section = Section(zEnd);
  float rowX = 0;
  for (std::size_t p = 0; p + 1 < section.size(); ++p) {
    if (y >= section[p].y && y <= section[p + 1].y) {
      rowX = glm::mix(section[p].x, section[p + 1].x,
                      (y - section[p].y) / std::max(1e-5f, section[p + 1].y - section[p].y));
      break;
    }
  }
  const float bulge = EndDepth(front) * EndBulge(std::abs(x), rowX, y, section.front().y, section.back().y);
  return front ? zEnd + bulge : zEnd - bulge;
}

namespace {

struct Target {
  MeshBuilder* mesh = nullptr;
  Surface surface = kPaint;
  bool inset = true;  // shrink away from neighbours, leaving the panel gap
};

/// Collects a panel's quads by grid key, so that shared corners weld and boundaries can be found.
class PanelGrid {
 public:
  struct Corner {
    std::uint64_t key;
    Vec3 position;
    Vec2 uv;
    Rgba8 colour;
  };
  // band keeps neighbouring quads from sharing vertices: corners with equal keys but different
  // bands become separate vertices in EmitInto.
  void AddQuad(Surface surface, const Corner (&corners)[4], int band) {
    quads_.push_back({surface, band, {corners[0], corners[1], corners[2], corners[3]}});
    if (surface == kMatte)
      for (auto& c : quads_.back().corners)
        if (c.colour == kWhite) c.colour = kSealColour;
  }
  // Counts how often each edge is used, works out which way each corner would move inwards, then
  // writes the vertices. With inset false the corners stay exactly where EmitSkin put them.
  void EmitInto(MeshBuilder& out, bool inset) {
    std::unordered_map<std::uint64_t, int> edgeUse;
    auto edgeKey = [](std::uint64_t a, std::uint64_t b) {
      // Taking the smaller key first gives an edge the same value whichever way round a quad walks
      // it, so two neighbours count towards one entry.
      return std::min(a, b) * 0x9E3779B97F4A7C15ull ^ std::max(a, b);
    };
    for (const auto& q : quads_)
      for (int e = 0; e < 4; ++e) ++edgeUse[edgeKey(q.corners[e].key, q.corners[(e + 1) % 4].key)];
    // Boundary corners move towards the middle of their panel quads.
    std::unordered_map<std::uint64_t, Vec3> pull;
    std::unordered_map<std::uint64_t, bool> onEdge;
    for (const auto& q : quads_) {
      Vec3 centre{0};
      for (const auto& c : q.corners) centre += c.position * 0.25f;
      for (int e = 0; e < 4; ++e) {
        // An edge used by one quad alone has no neighbour in this panel, so it lies on the panel's
        // outline or round an arch.
        const bool boundary = edgeUse[edgeKey(q.corners[e].key, q.corners[(e + 1) % 4].key)] == 1;
        if (boundary) onEdge[q.corners[e].key] = onEdge[q.corners[(e + 1) % 4].key] = true;
        // Summed over all quads that touch the corner, so the parts along the outline largely
        // cancel and the sum points into the panel. Only its direction is used.
        pull[q.corners[e].key] += centre - q.corners[e].position;
      }
    }
    std::unordered_map<std::uint64_t, std::uint32_t> index;
    for (const auto& q : quads_) {
      std::uint32_t ids[4];
      for (int c = 0; c < 4; ++c) {
        const auto& corner = q.corners[c];
        // Appends band and surface to the corner key, so both must stay below 8. Vertices are
        // shared within one band and surface only, which keeps the crease between flank and
        // shoulder a hard edge.
        const std::uint64_t key = corner.key * 64 + static_cast<std::uint64_t>(q.band * 8 + q.surface);
        auto found = index.find(key);
        if (found == index.end()) {
          Vec3 p = corner.position;
          if (inset && onEdge[corner.key]) {
            const Vec3 toward = pull[corner.key];
            // Every boundary corner moves 3.5 mm, however large its quads are, so two inset
            // neighbours end up about 7 mm apart. The length test keeps normalize away from a zero
            // vector.
            if (glm::length(toward) > 1e-6f) p += glm::normalize(toward) * kGap;
          }
          found = index.emplace(key, out.Vertex(p, corner.uv, corner.colour)).first;
        }
        ids[c] = found->second;
      }
      out.Quad(q.surface, ids[0], ids[1], ids[2], ids[3]);
    }
  }

 private:
  struct Quad {
    Surface surface;
    int band;
    Corner corners[4];
  };
  std::vector<Quad> quads_;
};

// Not normalised: the length is twice the triangle's area, and the direction follows the winding.
// Callers use the sign of a dot product, and Emit also uses the length to find collapsed quads.
Vec3 Normal(Vec3 a, Vec3 b, Vec3 c) {
  return glm::cross(b - a, c - a);
}

// Holds references to the shape and its model, so the shape must outlive the builder. The
// constructor fixes the stations and rows that every EmitSkin call then reads.
class ShellBuilder {
 public:
  ShellBuilder(const ShellShape& shape, const ShellDetail& detail) : shape_(shape), m_(shape.Model()), detail_(detail) {
    PickStations();
    PickRows();
  }

  // The skin goes first, since the later parts are appended to the meshes it creates. Lips and
  // vents go to their own panel when the car is cut up and to the body otherwise.
  ShellMeshes Build() {
    ShellMeshes out;
    std::map<std::string, PanelGrid> grids;
    std::map<std::string, bool> insets;
    EmitSkin(0, [&](const QuadInfo& q) -> std::pair<PanelGrid*, Surface> {
      auto [name, surface] = detail_.panels ? PanelOf(q) : WholeOf(q);
      const bool glass = name == "windows";
      // Only the removable panels shrink. The main body and the glass keep their edges, so a gap
      // against them is half as wide as one between two panels.
      insets[name] = detail_.panels && !glass && name != "mainBody";
      return {&grids[name], surface};
    });
    for (auto& [name, grid] : grids) grid.EmitInto(name == "windows" ? out.glass : out.panels[name], insets[name]);
    // std::map never moves its elements, so this reference stays good while the lines below add
    // further panels.
    MeshBuilder& body = out.panels["mainBody"];
    if (detail_.panels) {
      // The dark inner skin is seen only through gaps and from the cabin: half as fine is plenty.
      ShellDetail coarse = detail_;
      // Halved, so a car with panels needs at least 2 stations: PickStations divides by this
      // count.
      coarse.stations = detail_.stations / 2;
      coarse.rowStep = 2;
      ShellBuilder(shape_, coarse).EmitInner(body);
    }
    for (float axle : {m_.FrontAxle(), m_.RearAxle()})
      for (float side : {-1.0f, 1.0f}) {
        if (!detail_.arches) continue;
        AddWell(body, axle, side);
        // Tells front from rear by the sign of the axle's z, so the model's origin must lie
        // between the axles. The result must spell the fender names just as PanelOf does.
        const std::string corner = std::string(axle > 0 ? "F" : "R") + (side < 0 ? "L" : "R");
        AddArchLip(detail_.panels ? out.panels["fender" + corner] : body, axle, side);
      }
    AddFloor(body);
    if (shape_.Kit().bonnetVents) AddVents(detail_.panels ? out.panels["bonnet"] : body);
    return out;
  }

 private:
  /// Dark inner skin behind the panel gaps: none behind glass or over the engine bay, and facing the cabin where
  /// it lines the roof and pillars.
  void EmitInner(MeshBuilder& body) {
    // Kept apart because the cabin part has its triangles turned round below, while the rest must
    // go on facing outwards.
    PanelGrid outside, cabin;
    EmitSkin(kInnerOffset, [&](const QuadInfo& q) -> std::pair<PanelGrid*, Surface> {
      if (PanelOf(q).first == "windows") return {nullptr, kMatte};
      const PanelLines& l = m_.lines;
      // Leaves out everything above the shoulder ahead of the windscreen base.
      if (q.end == 0 && q.group > kShoulder && q.z > l.windscreenBase) return {nullptr, kMatte};
      const bool inCabin = q.end == 0 && q.z < l.windscreenBase && q.z > l.deckFront;
      return {inCabin ? &cabin : &outside, kMatte};
    });
    outside.EmitInto(body, false);
    MeshBuilder lining;
    cabin.EmitInto(lining, false);
    // Swapping two corners of each triangle reverses its winding, so the lining faces the people
    // inside. It is done in a mesh of its own, before Append, so the body's other triangles are
    // untouched.
    for (auto& list : lining.indices)
      for (std::size_t t = 0; t + 2 < list.size(); t += 3) std::swap(list[t + 1], list[t + 2]);
    body.Append(lining);
  }

 private:
  struct QuadInfo {
    int group;   // of the section segment
    int point;   // first section point of the segment
    float z;     // middle of the quad
    float side;  // −1 left, +1 right
    int end;     // 0 on the flanks and top, +1 nose face, −1 tail face
  };

  // Each panel line becomes a station of its own, so no quad straddles one and PanelOf can decide
  // by a quad's middle alone. The cuts must lie between the two end sections, because the end
  // faces are built on the first and last station.
  void PickStations() {
    const float z0 = shape_.EndSectionZ(false), z1 = shape_.EndSectionZ(true);
    std::vector<float> cuts;
    const PanelLines& l = m_.lines;
    if (detail_.panels)
      cuts = {l.frontBumper,      l.rearBumper,
              l.doorFront,        l.doorRear,
              l.windscreenBase,   l.windscreenBase - kSealWidth,
              l.roofFront,        l.roofFront + kSealWidth,
              l.roofRear,         l.roofRear - kSealWidth,
              l.deckFront,        l.deckFront + kSealWidth,
              l.cPillarFront,     l.cPillarFront + kSealWidth,
              l.bPillar - 0.035f, l.bPillar + 0.035f};
    for (int i = 0; i <= detail_.stations; ++i) {
      // Denser towards the ends, where the nose and tail turn.
      const float t = static_cast<float>(i) / detail_.stations;
      // The step between stations is 14% shorter than even spacing at both ends and 14% longer in
      // the middle.
      const float eased = t - 0.14f * std::sin(2 * kPi * t) / (2 * kPi);
      const float z = glm::mix(z0, z1, eased);
      bool near = false;
      // An ordinary station within 2 cm of a cut is dropped to avoid sliver quads. The first and
      // last are kept whatever is near them, as they carry the end faces.
      for (float c : cuts) near |= std::abs(c - z) < 0.02f && i != 0 && i != detail_.stations;
      if (!near) stations_.push_back(z);
    }
    stations_.insert(stations_.end(), cuts.begin(), cuts.end());
    std::sort(stations_.begin(), stations_.end());
  }

  // Group starts are kept whatever rowStep is, since a quad takes its group from its first row and
  // must not run into the next group. With a rowStep of 2 the 26 rows come down to 14: the even
  // ones and row 25, the centre line.
  void PickRows() {
    const int last = shape_.RowCount() - 1;
    for (int p = 0; p <= last; ++p) {
      const bool boundary = std::find(shape_.groupStart.begin(), shape_.groupStart.end(), p) != shape_.groupStart.end();
      if (boundary || p % detail_.rowStep == 0) rows_.push_back(p);
    }
  }

  /// The section at z with the arches cut round, widened by the kit's flares.
  std::vector<Vec3> Ring(float z, float offset, std::vector<bool>* snappedOut = nullptr) const {
    const auto section = shape_.Section(z);
    std::vector<Vec3> ring;
    std::vector<bool> snappedFlags(section.size(), false);
    for (std::size_t p = 0; p < section.size(); ++p) {
      Vec2 q = section[p];
      if (offset != 0) {
        // The direction through the two neighbouring points, turned a quarter, points out of the
        // body, so subtracting it moves the point inwards. The tiny addend keeps normalize from a
        // zero vector when the neighbours coincide.
        const Vec2 a = section[p > 0 ? p - 1 : 0], b = section[std::min(p + 1, section.size() - 1)];
        const Vec2 along = glm::normalize(b - a + Vec2(1e-6f, 0));
        q -= Vec2(along.y, -along.x) * offset;
        // Moving inwards must not cross the centre line, and the last point must sit exactly on
        // it, or the halves would overlap or leave a slit.
        q.x = std::max(0.0f, q.x);
        if (p + 1 == section.size()) q.x = 0;
      }
      Vec3 v{q.x, q.y, z};
      // rowGroup has one entry fewer than there are points, so the last point borrows the group of
      // the segment before it.
      const int group = shape_.rowGroup[std::min(p, shape_.rowGroup.size() - 1)];
      if (group <= kShoulder && p + 1 < section.size()) {
        for (float axle : {m_.FrontAxle(), m_.RearAxle()}) {
          const Vec2 d{v.z - axle, v.y - m_.wheelRadius};
          const float distance = glm::length(d);
          // Full swell up to the arch radius, fading to nothing 0.28 m further out. On a stock car
          // a side point 0.14 m beyond the arch moves out by half of 14 mm, that is 7 mm; the
          // shoulder takes 40% of that.
          const float flare =
              (kArchBlister + shape_.Kit().archFlare) * (1 - Smooth(m_.archRadius, m_.archRadius + 0.28f, distance));
          v.x += flare * (group == kShoulder ? 0.4f : 1.0f);
          // Points inside the wheel's circle are pushed out along the radius onto its rim, which
          // turns the square grid into a round opening. Their z then differs from the station's,
          // so later code takes z from the ring. The inner skin uses a radius larger by its offset
          // and stays behind the painted edge.
          if (group != kShoulder && distance < m_.archRadius + offset && v.x > 0.45f) {
            const Vec2 snapped = glm::normalize(d) * (m_.archRadius + offset);
            v.z = axle + snapped.x;
            v.y = m_.wheelRadius + snapped.y;
            snappedFlags[p] = true;
          }
        }
      }
      ring.push_back(v);
    }
    if (snappedOut) *snappedOut = std::move(snappedFlags);
    return ring;
  }

  // Builds one ring per station, joins neighbouring rings into quads on both sides, then closes
  // the nose and tail. assign is called once per quad and returns the grid and surface for it; a
  // null grid drops the quad.
  template <class Assign>
  void EmitSkin(float offset, Assign assign) {
    std::vector<std::vector<Vec3>> rings;
    std::vector<std::vector<bool>> inArch(stations_.size());
    for (std::size_t i = 0; i < stations_.size(); ++i) rings.push_back(Ring(stations_[i], offset, &inArch[i]));
    const int last = shape_.RowCount() - 1;
    // Arc length from the centre line, for the atlas: flanks above and below the roof.
    auto arcOf = [&](const std::vector<Vec3>& ring, int p) {
      float arc = 0;
      for (int k = last; k > p; --k) arc += glm::distance(Vec2(ring[k]), Vec2(ring[k - 1]));
      return arc;
    };
    // A negative xOverride means "use the ring's own x"; the end faces pass their column's x
    // instead.
    auto corner = [&](int i, int p, float side, float zOverride, float xOverride, std::uint64_t key) {
      const Vec3 r = rings[i][p];
      const float x = xOverride >= 0 ? xOverride : r.x;
      const float z = zOverride;
      float u = 0.5f + z / kBodyUvMetres;
      // The centre line lies at v = 0.5, with the right half below it and the left above: 1.6 m
      // down the girth gives 0.25 on the right and 0.75 on the left.
      const float v = 0.5f - side * arcOf(rings[i], p) / kBodyUvMetres;
      PanelGrid::Corner c{key, Vec3(side * x, r.y, z), Vec2(u, v), kWhite};
      if (xOverride >= 0) {
        // On an end face z hardly changes, so u carries on past the end by the distance in from
        // the rim. With the last station at z = 2.0 and a row 0.8 m wide, u runs from 0.8125 at
        // the rim to 0.9375 at the centre line.
        c.uv.x = 0.5f + stations_[i] / kBodyUvMetres + (stations_[i] > 0 ? 1 : -1) * (r.x - x) / kBodyUvMetres;
      }
      if (offset != 0) c.colour = kInnerColour;
      return c;
    };
    // Packs three numbers into one key: b and c must stay below 2^17 and a below 2^20, so that
    // EmitInto can still multiply the result by 64 without overflow.
    auto keyOf = [](std::uint64_t a, std::uint64_t b, std::uint64_t c) { return (a << 34) | (b << 17) | c; };
    for (std::size_t i = 0; i + 1 < stations_.size(); ++i) {
      for (std::size_t rr = 0; rr + 1 < rows_.size(); ++rr) {
        const int p = rows_[rr], pn = rows_[rr + 1];
        // The arch: quads whose corners all fell inside the wheel's circle are cut away.
        if (inArch[i][p] && inArch[i][pn] && inArch[i + 1][p] && inArch[i + 1][pn]) continue;
        for (float side : {-1.0f, 1.0f}) {
          const std::uint64_t s = side < 0 ? 1 : 2;
          const int band = shape_.rowGroup[p] == kSide || shape_.rowGroup[p] == kSill ? 1 : 0;
          // The centre-line row gets the same key on both sides, so left and right weld there.
          // Every other row keeps them apart.
          auto sk = [&](int row) { return row == last ? std::uint64_t{0} : s; };
          PanelGrid::Corner cs[4] = {
              corner(i, p, side, rings[i][p].z, -1, keyOf(i, p, sk(p))),
              corner(i + 1, p, side, rings[i + 1][p].z, -1, keyOf(i + 1, p, sk(p))),
              corner(i + 1, pn, side, rings[i + 1][pn].z, -1, keyOf(i + 1, pn, sk(pn))),
              corner(i, pn, side, rings[i][pn].z, -1, keyOf(i, pn, sk(pn))),
          };
          // Uses the middle of the two stations, not the corners, so points moved onto an arch rim
          // cannot push a quad into another panel.
          const QuadInfo info{shape_.rowGroup[p], p, (stations_[i] + stations_[i + 1]) * 0.5f, side, 0};
          const Vec3 mid = (cs[0].position + cs[2].position) * 0.5f;
          const Vec3 outward{mid.x, mid.y - 0.6f, 0};
          Emit(assign(info), cs, outward, band);
        }
      }
    }
    // Nose and tail faces: each ring row closed across to the centre line, standing out as a rounded pillow.
    for (int end : {1, -1}) {
      const std::size_t i = end > 0 ? stations_.size() - 1 : 0;
      // The inner skin's face stands out 2 cm less, 0.08 m against 0.1 m at the nose, so it stays
      // behind the painted one.
      const float depth = ShellShape::EndDepth(end > 0) - offset;
      const float bottom = rings[i].front().y, top = rings[i].back().y;
      const int columns = detail_.panels ? 12 : std::max(3, 8 / detail_.rowStep);
      for (std::size_t rr = 0; rr + 1 < rows_.size(); ++rr) {
        const int p = rows_[rr], pn = rows_[rr + 1];
        for (float side : {-1.0f, 1.0f}) {
          const std::uint64_t s = side < 0 ? 1 : 2;
          for (int k = 0; k < columns; ++k) {
            auto capCorner = [&](int row, int column) {
              // Columns close in on the centre line by equal turns, so the rounded corners are as fine as the middle.
              const float turn = static_cast<float>(column) / columns * kPi * 0.5f;
              // The last column is set to exactly 0 because the cosine of a rounded quarter turn
              // can come out slightly negative, which corner would read as "no override".
              const float x = column == columns ? 0.0f : rings[i][row].x * std::cos(turn);
              const float bulge = depth * ShellShape::EndBulge(x, rings[i][row].x, rings[i][row].y, bottom, top);
              const std::uint64_t capId = 900000 + (end > 0 ? 1 : 0);
              // Column 0 is the rim and reuses the key of the flank's corner, so the face welds to
              // the sides where both are in one panel. The bulge is 0 there, so the positions
              // agree too. Other columns use an id far above any station index.
              const std::uint64_t key = column == 0 ? keyOf(i, row, row == last ? 0 : s)
                                                    : keyOf(capId, row, column == columns ? 0 : s * 64 + column);
              return corner(i, row, side, rings[i][row].z + end * bulge, x, key);
            };
            PanelGrid::Corner cs[4] = {capCorner(p, k), capCorner(pn, k), capCorner(pn, k + 1), capCorner(p, k + 1)};
            const QuadInfo info{shape_.rowGroup[p], p, stations_[i], side, end};
            Emit(assign(info), cs, Vec3(0, 0, static_cast<float>(end)),
                 shape_.rowGroup[p] == kSide || shape_.rowGroup[p] == kSill ? 1 : 0);
          }
        }
      }
    }
  }

  // Puts the corners in an order that faces along outward, so callers can list them the same way
  // for both sides and both ends. Swapping corners 1 and 3 reverses the winding and keeps the
  // quad's outline.
  void Emit(std::pair<PanelGrid*, Surface> target, PanelGrid::Corner (&cs)[4], Vec3 outward, int band) {
    if (!target.first) return;
    const Vec3 n =
        Normal(cs[0].position, cs[1].position, cs[2].position) + Normal(cs[0].position, cs[2].position, cs[3].position);
    if (glm::length(n) < 1e-7f) return;  // collapsed where the cabin meets the deck
    if (glm::dot(n, outward) < 0) {
      std::swap(cs[1], cs[3]);
    }
    target.first->AddQuad(target.second, cs, band);
  }

  // For cars not cut into panels: everything but the windows goes to the body, while the surface
  // still comes from PanelOf. No stations are added at the panel lines here, so glass edges fall
  // on the nearest ordinary station.
  std::pair<std::string, Surface> WholeOf(const QuadInfo& q) const {
    auto [name, surface] = PanelOf(q);
    if (name == "windows") return {name, surface};
    return {"mainBody", surface};
  }

  /// Which panel a quad of the skin belongs to.
  std::pair<std::string, Surface> PanelOf(const QuadInfo& q) const {
    const PanelLines& l = m_.lines;
    const std::string lr = q.side < 0 ? "L" : "R";
    const bool lower = q.group <= kShoulder;
    if (q.end != 0) {
      if (q.group <= kSide) return {q.end > 0 ? "frontBumper" : "rearBumper", kPaint};
      return {"mainBody", kPaint};  // the header panel round the lamps
    }
    if (lower) {
      if (q.z > l.frontBumper) return {"frontBumper", kPaint};
      if (q.z < l.rearBumper) return {"rearBumper", kPaint};
      // Tested before the fenders, so that the sill from arch to arch is one skirt, even where it
      // passes below the wings.
      if (q.group == kSill && q.z < m_.FrontAxle() - m_.archRadius - 0.02f &&
          q.z > m_.RearAxle() + m_.archRadius + 0.02f)
        return {"skirt" + lr, kPaint};
      if (q.z > l.doorFront) return {"fenderF" + lr, kPaint};
      if (q.z < l.doorRear) return {"fenderR" + lr, kPaint};
      if (q.group == kSill) return {"skirt" + lr, kPaint};
      return {"door" + lr, kPaint};
    }
    const bool cabin = q.z < l.windscreenBase && q.z > l.deckFront;
    if (!cabin) {
      if (q.z >= l.windscreenBase) return {"bonnet", kPaint};
      return {"trunkDoor", kPaint};
    }
    if (q.group == kWindow) {
      const int first = shape_.groupStart[kWindow];
      // The last segment of the window group, just below the rail. It and the first segment are
      // the rubber along the bottom and top of the side glass.
      const int lastSegment = shape_.groupStart[kRail] - 1;
      if (q.z < l.cPillarFront) return {"mainBody", kPaint};
      if (q.point == first || q.point == lastSegment) return {"windows", kMatte};
      if (q.z < l.cPillarFront + kSealWidth) return {"windows", kMatte};
      if (std::abs(q.z - l.bPillar) < 0.035f) return {"windows", kMatte};
      return {"windows", kGlass};
    }
    if (q.group == kRail) return {"mainBody", kPaint};
    // Only the outermost segment of the top group. It is the rubber down the sides of the
    // windscreen and rear screen; on the roof itself it is painted like the rest.
    const bool seal = q.point == shape_.groupStart[kTop];
    if (q.z > l.roofFront) {
      if (seal || q.z > l.windscreenBase - kSealWidth || q.z < l.roofFront + kSealWidth) return {"windows", kMatte};
      return {"windows", kGlass};
    }
    if (q.z < l.roofRear) {
      if (seal || q.z < l.deckFront + kSealWidth || q.z > l.roofRear - kSealWidth) return {"windows", kMatte};
      return {"windows", kGlass};
    }
    return {"roof", kPaint};
  }

  /// Dark wheel well: a tunnel over the wheel and a wall inboard.
  void AddWell(MeshBuilder& out, float axle, float side) {
    // The tunnel is 6 mm wider than the arch opening, so its edge hides behind the skin. It ends
    // in a flat wall 0.5 m from the centre line.
    const float r = m_.archRadius + 0.006f, inner = 0.5f;
    const int kSteps = detail_.panels ? 20 : 8;
    std::vector<std::uint32_t> outerRow, innerRow;
    for (int s = 0; s <= kSteps; ++s) {
      // Angle 0 points forwards and 90 straight up, so the sweep from -25 to 205 degrees covers
      // the top of the wheel and runs a little below the axle on both sides.
      const float a = glm::radians(-25.0f + 230.0f * s / kSteps);
      const float z = axle + r * std::cos(a), y = m_.wheelRadius + r * std::sin(a);
      // y is kept just above the sill, because below it SideX would return the full crease width
      // and the tunnel would poke out of the tucked-in flank.
      const float x = shape_.SideX(z, std::max(y, m_.sill.At(z) + 0.01f)) - 0.012f;
      outerRow.push_back(out.Vertex({side * x, y, z}, {0.01f, 0.01f}, kWellColour));
      innerRow.push_back(out.Vertex({side * inner, y, z}, {0.01f, 0.01f}, kWellColour));
    }
    // The hub of a fan of triangles that closes the inner wall.
    const auto centre = out.Vertex({side * inner, m_.wheelRadius, axle}, {0.01f, 0.01f}, kWellColour);
    for (int s = 0; s < kSteps; ++s) {
      std::uint32_t a = outerRow[s], b = outerRow[s + 1], c = innerRow[s + 1], d = innerRow[s];
      // Faces the wheel: inwards towards the axle.
      const Vec3 n = Normal(out.positions[a], out.positions[b], out.positions[c]);
      const Vec3 toAxle = Vec3(0, m_.wheelRadius, axle) - Vec3(0, out.positions[a].y, out.positions[a].z);
      // Exchanging two opposite corners turns the quad over, so the same code serves both sides of
      // the car.
      if (glm::dot(n, toAxle) < 0) std::swap(b, d);
      out.Quad(kMatte, a, b, c, d);
      std::uint32_t e = innerRow[s], f = innerRow[s + 1];
      if (glm::dot(Normal(out.positions[centre], out.positions[e], out.positions[f]), Vec3(side, 0, 0)) < 0)
        std::swap(e, f);
      out.Triangle(kMatte, centre, e, f);
    }
  }

  /// The rolled lip round each arch, standing out with the kit's flare.
  void AddArchLip(MeshBuilder& out, float axle, float side) {
    const float r = m_.archRadius;
    const int kSteps = detail_.panels ? 28 : 8;
    const float flare = kArchBlister + shape_.Kit().archFlare;
    std::vector<std::array<std::uint32_t, 4>> rows;
    std::vector<bool> below;
    for (int s = 0; s <= kSteps; ++s) {
      const float a = glm::radians(-12.0f + 204.0f * s / kSteps);
      const Vec2 dir{std::cos(a), std::sin(a)};
      const float zEdge = axle + dir.x * r;
      // Marks steps that lie lower than the sill, less the skirt drop; strips and rivets there are
      // skipped, as there is no bodywork for them to sit on.
      below.push_back(m_.wheelRadius + dir.y * r < m_.sill.At(zEdge) - shape_.Kit().skirtDrop + 0.005f);
      auto at = [&](float radius, float dx) {
        const float z = axle + dir.x * radius, y = m_.wheelRadius + dir.y * radius;
        const float x = shape_.SideX(z, std::max(y, m_.sill.At(z))) + flare + dx;
        const float u = 0.5f + z / kBodyUvMetres;
        return out.Vertex({side * x, y, z}, {u, side < 0 ? 0.9f : 0.1f}, kWhite);
      };
      // From outside inwards: sunk 2 mm into the wing, standing 12 mm proud, level at the rim,
      // then folded 50 mm in towards the wheel well.
      rows.push_back({at(r + 0.035f, -0.002f), at(r + 0.01f, 0.012f), at(r - 0.002f, 0.0f), at(r + 0.004f, -0.05f)});
    }
    if (shape_.Kit().rivets && shape_.Kit().archFlare > 0 && detail_.panels) {
      // Bolted-on over-fenders: a row of rivets just above the lip.
      for (int s = 1; s < kSteps; s += 3) {
        if (below[s]) continue;
        const float a = glm::radians(-12.0f + 204.0f * s / kSteps);
        const float z = axle + std::cos(a) * (r + 0.05f), y = m_.wheelRadius + std::sin(a) * (r + 0.05f);
        const float x = shape_.SideX(z, std::max(y, m_.sill.At(z))) + flare + 0.004f;
        out.Box(kMetal, Translate({side * x, y, z}) * RotateX(-glm::degrees(a)), {0.008f, 0.014f, 0.014f}, Shade(0.7f));
      }
    }
    for (int s = 0; s < kSteps; ++s)
      for (int k = 0; k < 3; ++k) {
        if (below[s] || below[s + 1]) continue;
        std::uint32_t a = rows[s][k], b = rows[s + 1][k], c = rows[s + 1][k + 1], d = rows[s][k + 1];
        const Vec3 n = Normal(out.positions[a], out.positions[b], out.positions[c]);
        Vec3 away = out.positions[a] - Vec3(side * 0.6f, m_.wheelRadius, axle);
        // The third strip is the fold inside the opening, so it has to face the axle, while the
        // other two face away from the car.
        if (k == 2) away = Vec3(0, m_.wheelRadius, axle) - out.positions[a];
        if (glm::dot(n, away) < 0) std::swap(b, d);
        out.Quad(kPaint, a, b, c, d);
      }
  }

  // Heights and widths are fixed; only the plate's length and its shift along z follow the model.
  void AddFloor(MeshBuilder& out) {
    const float y = 0.19f;
    MeshBuilder floor;
    floor.Box(kMatte, Translate({0, y, m_.bodyShift}), {1.2f, 0.03f, m_.length - 0.6f}, kFloorColour);
    floor.Box(kMatte, Translate({0, 0.26f, 0}), {0.3f, 0.12f, 3.0f}, Shade(0.05f, 0.4f));  // transmission tunnel
    out.Append(floor);
  }

  void AddVents(MeshBuilder& out) {
    for (float side : {-1.0f, 1.0f})
      for (int slot = 0; slot < 5; ++slot) {
        // The five slots start 1.02 m behind the nose tip and step forwards by 7 cm, so the last
        // lies 0.74 m behind it.
        const float z = shape_.FrontZ() - 1.02f + slot * 0.07f, x = side * 0.3f;
        // Sampled at x = 0.3 for both sides, as TopY knows only the right half. The 4 mm lift
        // keeps the slots from sinking into the bonnet.
        const float y = shape_.TopY(z, 0.3f) + 0.004f;
        out.Box(kMatte, Translate({x, y, z}) * RotateX(-8), {0.26f, 0.012f, 0.035f}, Shade(0.03f));
      }
  }

  const ShellShape& shape_;
  const CarModel& m_;
  ShellDetail detail_;
  std::vector<float> stations_;
  std::vector<int> rows_;
};

}  // namespace

// detail.rowStep and detail.stations must be at least 1, because both are used as divisors.
ShellMeshes BuildShell(const ShellShape& shape, const ShellDetail& detail) {
  return ShellBuilder(shape, detail).Build();
}

}  // namespace cs::cars
