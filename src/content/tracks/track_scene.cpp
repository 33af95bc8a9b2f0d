#include "content/tracks/track_scene.h"

#include "backend/ads/ads_mix.h"
#include "backend/ads/layouts/ads_layouts.h"

#include "car/camera/camera_group.h"
#include "car/camera/drift_camera.h"
#include "car/camera/secondary_camera.h"
#include "car/dynamics/gravity_delay.h"
#include "car/presentation/scene_props.h"
#include "car/presentation/skidmarks.h"
#include "content/geometry/mesh_builder.h"
#include "content/geometry/surface_textures.h"
#include "content/tracks/ai_path.h"
#include "content/tracks/course_arrows.h"
#include "content/tracks/scenery_ground.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/static_batching.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "events/ai/path_arrows.h"
#include "events/course/chase_line.h"
#include "events/course/clipping.h"
#include "events/course/fail_collider.h"
#include "events/course/path_curve.h"
#include "events/course/stop_area.h"
#include "events/course/touch_and_go.h"
#include "events/race/donut_circle.h"
#include "events/race/game_intro.h"
#include "events/race/quality_hidden_manager.h"
#include "events/race/race_manager.h"
#include "ui/controls/ui_input_manager.h"
#include "ui/hud/ui_dial.h"
#include "ui/hud/ui_g_force_dial.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <optional>
#include <span>

namespace cs {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kShoulder = 3;            // m of run-off beside the road, part of the ground
constexpr float kKerb = 1.1f;             // m of kerb and tarmac edge beyond the painted road
constexpr float kVerge = 6;               // m beyond the road's edge where the grass verge ends and sand begins
constexpr float kTarmacFriction = 1;      // the car's handling is set on tarmac; anything above 0.9 reads so
constexpr float kGrassFriction = 0.7f;    // read as grass (exactly 0.7)
constexpr float kSandFriction = 0.6f;     // read as sand (any other value up to 0.9)
constexpr float kWallGap = 2.0f;          // m from the road edge to a wall's face: room for the tail of a car
                                          // sliding along the road's edge
constexpr float kWallHeight = 1.1f;       // m
constexpr float kPropStep = 10;           // m: something close to the road this often
constexpr float kTerrainCell = 9;         // m
constexpr float kTerrainMargin = 110;     // m beyond the track's bounds
constexpr float kTerrainReach = 13;       // m: a little more than a terrain cell's diagonal
constexpr float kTreeClear = 30;          // m about a track-side camera where no tree stands
constexpr float kSkylineRadius = 520;     // m from the track's centre
constexpr float kCellSize = 150;          // m, static batching cells
constexpr float kCarHeight = 1.3f;        // m, touch planes
constexpr float kTouchEndBefore = 6;      // m before its zone ends, a wall zone's planes stop
constexpr float kClipEndBefore = 6;       // m before its zone ends, a clipping row stops
constexpr int kFreeRunCars = 5;           // the player and four AI cars
constexpr float kGridRow = 8;             // m between rows of the free-run grid, where no straight has room
constexpr float kGridSide = 2.5f;         // m either side of the centre line, likewise
constexpr float kGridGap = 30;            // m at least between two free-run spots along the ring
constexpr float kGridSpread = 0.6f;       // of an even share of the lap that a free-run spot keeps from the others
constexpr float kGridAfterBend = 14;      // m into a straight before a free-run spot: the AI line runs straight there
constexpr float kGridBeforeBend = 30;     // m from a free-run spot to the straight's end: room to get going
constexpr int kOnlineRows = 4;            // rows of the online grid, three cars each
constexpr float kOnlineRow = 7;           // m between its rows
constexpr float kOnlineAcross = 4;        // m between its columns
constexpr float kStartAfterHeadSpot = 3;  // m from the leader's spot to the start mark (the layout's rule)
constexpr float kIntroMoveSpeed = 2;      // m/s the intro camera drifts
constexpr float kIntroSeconds = 6;        // s of intro before the race begins by itself
constexpr float kAIPathTorque = 400;      // N·m: the car class the AI line is tuned for

struct Palette {
  Rgba8 asphalt, ground, concrete, accent, cool, foliage, verge;
};

Palette ReadPalette(const TrackPalette& p) {
  return {ParseHexColour(p.asphalt), ParseHexColour(p.ground),  ParseHexColour(p.concrete), ParseHexColour(p.accent),
          ParseHexColour(p.cool),    ParseHexColour(p.foliage), ParseHexColour(p.verge)};
}

Vec3 ToVec3(const std::array<float, 3>& a) {
  return {a[0], a[1], a[2]};
}
Vec3 Srgb(Rgba8 c) {
  return Vec3(c.r, c.g, c.b) / 255.0f;
}

/// The looks the scene is drawn with; empty when there is no renderer.
constexpr float kArrowOpacity = 0.3f;  // a hint of the line, under the car and the marks
constexpr float kArrowLift = 0.03f;    // m

struct Looks {
  std::shared_ptr<Material> asphalt, paint, scenery, terrain, ridges, lamp, trigger, marks, arrows;
  bool Drawn() const { return asphalt != nullptr; }
};

Looks MakeLooks(World& world, const Palette& palette, std::uint32_t seed) {
  Looks looks;
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return looks;
  RenderDevice& device = scene->GetRenderer().Device();
  looks.asphalt = MakeMatte(device, Srgb(palette.asphalt) * 1.6f, MakeAsphaltTexture(seed));
  looks.paint = MakeMatte(device, {1, 1, 1});
  const TextureRef grain = MakeGrainTexture(seed + 11);
  looks.scenery = MakeMatte(device, {1, 1, 1}, grain);
  looks.terrain = MakeMatte(device, {1, 1, 1}, grain);
  // The skyline, hundreds of metres off, where grain is finer than a pixel and would only darken it into the fog.
  looks.ridges = MakeMatte(device, {1, 1, 1});
  looks.lamp = MakeLamp(device, {1, 0.92f, 0.75f}, 3);
  looks.trigger = MakeMatte(device, Srgb(palette.cool));
  // Tyre marks: rubber darkening the road by each section's vertex alpha, over the road and under everything else.
  if (auto marks = device.MakeMaterial("shaders/unlit")) {
    marks->SetColour("uColour", {0.02f, 0.02f, 0.02f, 1});
    marks->blend = BlendState::Alpha();
    marks->depthWrite = false;
    marks->cull = CullMode::Off;
    marks->queue = kQueueTransparent - 100;
    marks->castsShadows = false;
    looks.marks = std::move(marks);
  }
  // The driving-line chevrons: paint on the road, each arrow's vertex alpha fading them in along the course.
  if (auto arrows = device.MakeMaterial("shaders/unlit")) {
    const Vec3 paint = Srgb(palette.accent);
    arrows->SetColour("uColour", {paint.x, paint.y, paint.z, kArrowOpacity});
    arrows->blend = BlendState::Alpha();
    arrows->depthWrite = false;
    arrows->cull = CullMode::Off;
    arrows->queue = kQueueTransparent - 90;
    arrows->castsShadows = false;
    looks.arrows = std::move(arrows);
  }
  return looks;
}

Node& AddMesh(Node& parent, std::string name, const MeshBuilder& builder, const std::shared_ptr<Material>& look,
              bool isStatic = true) {
  Node& node = parent.AddChild(std::move(name));
  if (look && !builder.Empty()) {
    auto& renderer = node.Add<MeshRenderer>();
    renderer.mesh = builder.Build();
    renderer.materials = {look};
    renderer.isStatic = isStatic;
  }
  return node;
}

/// The road, its paint and the verges lie on the ground, where their shadow would fall on nothing but themselves (the
/// terrain round them casts none either): the sun's shadow map leaves them out, which spares it most of its pixels.
void CastsNoShadow(Node& flat) {
  if (auto* renderer = flat.Get<MeshRenderer>()) renderer->castShadows = false;
}

/// The stations between two distances along the ring, inclusive, offset sideways.
std::vector<LineStation> Stretch(const TrackLayout& layout, float from, float to, float step) {
  std::vector<LineStation> line;
  const int count = std::max(1, static_cast<int>(std::ceil((to - from) / step)));
  for (int i = 0; i <= count; ++i) {
    const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(count);
    const TrackStation s = layout.At(d);
    line.push_back({s.position, s.right, d});
  }
  return line;
}

std::vector<LineStation> WholeRing(const TrackLayout& layout) {
  std::vector<LineStation> line;
  for (const TrackStation& s : layout.stations) line.push_back(s);
  LineStation closing = layout.stations.front();
  closing.distance = layout.length;
  line.push_back(closing);
  return line;
}

/// Signed distance of a ground point from the centre line (positive to the right) and the nearest station.
struct Nearest {
  float distance = std::numeric_limits<float>::infinity();
  float side = 0;
  const TrackStation* station = nullptr;
};

Nearest NearestStation(const TrackLayout& layout, Vec3 p) {
  Nearest best;
  for (const TrackStation& s : layout.stations) {
    const Vec3 d{p.x - s.position.x, 0, p.z - s.position.z};
    const float l = glm::length(d);
    if (l < best.distance) {
      best.distance = l;
      best.side = glm::dot(d, s.right);
      best.station = &s;
    }
  }
  return best;
}

// --- Road ---

/// The drivable surfaces, each its own collider on the ground layer: tarmac, the grass verges beside it, and the
/// sand of the terrain beyond.
struct Surfaces {
  MeshBuilder tarmac, grass, sand;
};

void BuildRoad(Node& root, const TrackFile& file, const TrackLayout& layout, const Palette& palette, const Looks& looks,
               Surfaces& ground) {
  const std::vector<LineStation> ring = WholeRing(layout);
  const float half = file.width / 2;
  // Tarmac to the kerbs' outer edge; grass beyond it, a touch lower, so that where the ring comes back beside
  // itself the road is the surface found.
  ground.tarmac.AddStrip(ring, -half - kKerb, half + kKerb, 0, {});
  ground.grass.AddStrip(ring, -half - kVerge, -half - kKerb, -0.02f, {});
  ground.grass.AddStrip(ring, half + kKerb, half + kVerge, -0.02f, {});

  if (looks.Drawn()) {
    // The verges: the venue's verge grass, patched with dry tufts and the land beyond.
    MeshBuilder verge;
    const GroundMaterials materials = ReadGroundMaterials(file);
    const float middle = half + (kKerb + kVerge) / 2;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      const float away = std::max(0.0f, (kKerb + kVerge) / 2 - kShoulder);
      const Rgba8 left = VergeColour(materials, palette.verge, ring[i].position - ring[i].right * middle, away);
      const Rgba8 right = VergeColour(materials, palette.verge, ring[i].position + ring[i].right * middle, away);
      verge.AddStrip({ring[i], ring[i + 1]}, -half - kVerge, -half - kKerb, -0.02f, left, 4);
      verge.AddStrip({ring[i], ring[i + 1]}, half + kKerb, half + kVerge, -0.02f, right, 4);
    }
    CastsNoShadow(AddMesh(root, "Verge", verge, looks.terrain));
  }

  MeshBuilder asphalt;
  // Rubber: darker along the driven line, lighter towards the edges; occlusion low at the very edges.
  const float lanes[] = {-half - kKerb, -half, -half * 0.35f, half * 0.35f, half, half + kKerb};
  const float shades[] = {0.82f, 0.96f, 0.78f, 0.96f, 0.82f};
  // Resurfaced slabs a few metres long, darker or paler than the old tarmac round them; a wide lot, laid and
  // patched over the years, shows more of them.
  const float slabLength = file.width >= 20 ? 6.0f : 11.0f;
  const float patched = file.width >= 20 ? 0.45f : 0.2f;
  for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
    const int slab = static_cast<int>(ring[k].distance / slabLength);
    for (int i = 0; i < 5; ++i) {
      const float roll = Hash01(slab, i, file.seed + 61);
      const float patch = roll < patched * 0.6f ? 0.84f : roll > 1 - patched * 0.4f ? 1.12f : 1.0f;
      asphalt.AddStrip({ring[k], ring[k + 1]}, lanes[i], lanes[i + 1], 0,
                       Shade({255, 255, 255, 255}, shades[i] * patch, i == 0 || i == 4 ? 0.8f : 1), 4);
    }
  }
  if (looks.Drawn()) CastsNoShadow(AddMesh(root, "Road", asphalt, looks.asphalt));

  MeshBuilder paint;
  const Rgba8 white = Shade({245, 245, 240, 255}, 1);
  paint.AddStrip(ring, -half + 0.15f, -half + 0.45f, 0.01f, white);
  paint.AddStrip(ring, half - 0.45f, half - 0.15f, 0.01f, white);
  // Kerbs on the inside of every arc, in blocks of the accent and white.
  for (const TrackStation& s : layout.stations) {
    if (s.curvature == 0) continue;
    const bool left = s.curvature < 0;
    const float from = left ? -half - 1.1f : half;
    const float to = left ? -half : half + 1.1f;
    const int block = static_cast<int>(s.distance / 2.5f);
    const Rgba8 colour = block % 2 ? white : palette.accent;
    const LineStation a = s;
    const TrackStation b = layout.At(s.distance + file.spacing);
    paint.AddStrip({a, b}, from, to, 0.04f, colour);
  }
  // The start box and the finish line.
  for (float d : {layout.startDistance, layout.finishDistance}) {
    for (int i = 0; i < 8; ++i) {
      const float x0 = -half + file.width * static_cast<float>(i) / 8;
      const auto line = Stretch(layout, d, d + 1.2f, 1.2f);
      paint.AddStrip(line, x0, x0 + file.width / 8, 0.012f, i % 2 ? white : Shade(white, 0.15f));
    }
  }
  // Zone marks: a cool stripe where each scored zone begins.
  for (const TrackZone& zone : layout.zones) {
    const auto line = Stretch(layout, zone.from, zone.from + 0.5f, 0.5f);
    paint.AddStrip(line, -half + 0.6f, half - 0.6f, 0.012f, palette.cool);
  }
  if (looks.Drawn()) CastsNoShadow(AddMesh(root, "Paint", paint, looks.paint));
}

// --- Walls ---

/// Triangles that block a track-side camera's view: the ground, the walls and the props.
struct Occluders {
  std::vector<std::array<Vec3, 3>> triangles;

  void Add(const MeshBuilder& mesh) {
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) triangles.push_back({p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]});
  }

  /// The ones that reach within `radius` of `centre` seen from above.
  Occluders Near(Vec3 centre, float radius) const {
    Occluders out;
    for (const auto& t : triangles) {
      const Vec3 lo = glm::min(glm::min(t[0], t[1]), t[2]), hi = glm::max(glm::max(t[0], t[1]), t[2]);
      if (lo.x - radius <= centre.x && hi.x + radius >= centre.x && lo.z - radius <= centre.z &&
          hi.z + radius >= centre.z)
        out.triangles.push_back(t);
    }
    return out;
  }

  /// The highest surface straight below or above (x, z), if any.
  std::optional<float> TopAt(float x, float z) const {
    std::optional<float> top;
    for (const auto& t : triangles) {
      const float d = (t[1].z - t[2].z) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].z - t[2].z);
      if (std::abs(d) < 1e-6f) continue;
      const float a = ((t[1].z - t[2].z) * (x - t[2].x) + (t[2].x - t[1].x) * (z - t[2].z)) / d;
      const float b = ((t[2].z - t[0].z) * (x - t[2].x) + (t[0].x - t[2].x) * (z - t[2].z)) / d;
      const float c = 1 - a - b;
      if (a < 0 || b < 0 || c < 0) continue;
      const float y = a * t[0].y + b * t[1].y + c * t[2].y;
      if (!top || y > *top) top = y;
    }
    return top;
  }

  /// Whether the segment from `from` to `to` passes through any triangle, from either side.
  bool Blocks(Vec3 from, Vec3 to) const {
    const Vec3 dir = to - from;
    for (const auto& t : triangles) {
      const Vec3 e1 = t[1] - t[0], e2 = t[2] - t[0];
      const Vec3 p = glm::cross(dir, e2);
      const float det = glm::dot(e1, p);
      if (std::abs(det) < 1e-8f) continue;
      const Vec3 s = from - t[0];
      const float u = glm::dot(s, p) / det;
      if (u < 0 || u > 1) continue;
      const Vec3 q = glm::cross(s, e1);
      const float v = glm::dot(dir, q) / det;
      if (v < 0 || u + v > 1) continue;
      const float along = glm::dot(e2, q) / det;
      if (along > 1e-4f && along < 1 - 1e-4f) return true;
    }
    return false;
  }
};

struct WallRun {
  float from = 0, to = 0;  // m along the ring
  float offset = 0;        // m to the right of the centre line
};

std::vector<WallRun> WallRuns(const TrackFile& file, const TrackLayout& layout) {
  std::vector<WallRun> runs;
  float start = 0;
  std::vector<float> starts;
  for (const TrackStation& s : layout.stations) {
    if (starts.size() <= static_cast<std::size_t>(s.segment)) starts.resize(s.segment + 1, s.distance);
  }
  for (std::size_t i = 0; i < file.segments.size(); ++i) {
    start = starts.at(i);
    const float end = i + 1 < starts.size() ? starts[i + 1] : layout.length;
    const std::string& wall = file.segments[i].wall;
    const float offset = file.width / 2 + kWallGap;
    if (wall == "left" || wall == "both") runs.push_back({start - 8, end + 8, -offset});
    if (wall == "right" || wall == "both") runs.push_back({start - 8, end + 8, offset});
  }
  return runs;
}

void BuildWalls(Node& root, const std::vector<WallRun>& runs, const TrackLayout& layout, const Palette& palette,
                const Looks& looks, Occluders& occluders) {
  MeshBuilder walls;
  MeshBuilder stripes;
  for (const WallRun& run : runs) {
    const auto line = Stretch(layout, run.from, run.to, 2.5f);
    const float outward = run.offset > 0 ? 1 : -1;
    walls.AddWall(line, run.offset + outward * 0.25f, kWallHeight, 0.5f, palette.concrete, 2);
    // A painted band along the wall's face, accent and white in turn.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const Rgba8 band = (i / 2) % 2 ? palette.accent : Shade({250, 250, 250, 255}, 1);
      const float face = run.offset - outward * 0.01f;
      const Vec3 up0{0, 0.35f, 0}, up1{0, 0.75f, 0};
      const Vec3 a = line[i].position + line[i].right * face, b = line[i + 1].position + line[i + 1].right * face;
      if (outward > 0) {
        stripes.AddQuad(b + up0, b + up1, a + up1, a + up0, band);
      } else {
        stripes.AddQuad(a + up0, a + up1, b + up1, b + up0, band);
      }
    }
  }
  walls.BakeHeightOcclusion(0, kWallHeight, 0.5f);
  occluders.Add(walls);
  Node& node = AddMesh(root, "Walls", walls, looks.scenery);
  if (!walls.Empty()) node.Add<Collider>(MeshShape{walls.Positions(), walls.Indices()});
  if (looks.Drawn()) AddMesh(root, "WallBands", stripes, looks.paint);
}

// --- Terrain and skyline ---

Vec3 TrackCentre(const TrackLayout& layout, Vec3& lo, Vec3& hi) {
  lo = Vec3(std::numeric_limits<float>::infinity());
  hi = -lo;
  for (const TrackStation& s : layout.stations) {
    lo = glm::min(lo, s.position);
    hi = glm::max(hi, s.position);
  }
  return (lo + hi) * 0.5f;
}

void BuildTerrain(Node& root, const TrackFile& file, const TrackLayout& layout, const Looks& looks,
                  MeshBuilder& ground) {
  Vec3 lo, hi;
  TrackCentre(layout, lo, hi);
  lo -= Vec3(kTerrainMargin);
  hi += Vec3(kTerrainMargin);
  const int columns = static_cast<int>(std::ceil((hi.x - lo.x) / kTerrainCell)) + 1;
  const int rows = static_cast<int>(std::ceil((hi.z - lo.z) / kTerrainCell)) + 1;
  const float clear = file.width / 2 + kShoulder;
  const GroundMaterials materials = ReadGroundMaterials(file);
  MeshBuilder terrain;
  std::vector<std::uint32_t> index(static_cast<std::size_t>(columns) * rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Vec3 p{lo.x + c * kTerrainCell, 0, lo.z + r * kTerrainCell};
      const Nearest near = NearestStation(layout, p);
      const float away = std::max(0.0f, near.distance - clear);
      // Near the road the ground keeps under every station a terrain triangle could reach, so that on a steep
      // road the ground never comes up through the tarmac.
      float base = near.station->position.y;
      if (near.distance < clear + kTerrainReach) {
        for (const TrackStation& s : layout.stations) {
          if (glm::distance(Vec2(s.position.x, s.position.z), Vec2(p.x, p.z)) < clear + kTerrainReach)
            base = std::min(base, s.position.y);
        }
      }
      const float hills = TilingNoise(p.x / 70, p.z / 70, 64, file.seed) * file.hills +
                          TilingNoise(p.x / 23, p.z / 23, 64, file.seed + 3) * file.hills * 0.22f;
      // Hills grow away from the road and settle again at the grid's border, where the skirt takes over.
      const float border = std::min({p.x - lo.x, hi.x - p.x, p.z - lo.z, hi.z - p.z});
      const float rise = std::clamp((away - 6) / 45, 0.0f, 1.0f) * std::clamp((border - kTerrainCell) / 60, 0.0f, 1.0f);
      p.y = base - 0.15f + rise * rise * hills;
      index[r * columns + c] = terrain.AddVertex(p, kUp, {p.x / 6, p.z / 6}, GroundColour(materials, p, away));
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < columns; ++c) {
      const auto a = index[r * columns + c], b = index[r * columns + c + 1];
      const auto d = index[(r + 1) * columns + c], e = index[(r + 1) * columns + c + 1];
      terrain.AddTriangle(a, d, e);
      terrain.AddTriangle(a, e, b);
    }
  }
  // A skirt from the grid's border out past the ridges, so that the ground never ends in view.
  {
    constexpr int kAround = 48;
    const Vec3 centre = (lo + hi) * 0.5f;
    const float reach = kSkylineRadius + 400;
    const float y = layout.stations.front().position.y - 0.15f;
    for (int i = 0; i < kAround; ++i) {
      auto rim = [&](int k, float radius) {
        const float a = 2 * kPi * static_cast<float>(k % kAround) / kAround;
        Vec3 dir{std::sin(a), 0, std::cos(a)};
        if (radius < 0) {  // on the grid's border rectangle
          const Vec3 half = (hi - lo) * 0.5f - Vec3(kTerrainCell);
          const float scale =
              std::min(half.x / std::max(std::abs(dir.x), 1e-4f), half.z / std::max(std::abs(dir.z), 1e-4f));
          return Vec3(centre.x + dir.x * scale, y, centre.z + dir.z * scale);
        }
        return Vec3(centre.x + dir.x * radius, y, centre.z + dir.z * radius);
      };
      auto far = [&](Vec3 p) { return GroundColour(materials, p, kTerrainMargin); };
      const auto a = terrain.AddVertex(rim(i, -1), kUp, {0, 0}, far(rim(i, -1)));
      const auto b = terrain.AddVertex(rim(i + 1, -1), kUp, {1, 0}, far(rim(i + 1, -1)));
      const auto c = terrain.AddVertex(rim(i + 1, reach), kUp, {1, 40}, far(rim(i + 1, reach)));
      const auto d = terrain.AddVertex(rim(i, reach), kUp, {0, 40}, far(rim(i, reach)));
      terrain.AddTriangle(a, c, b);  // the angle runs clockwise seen from above, so these face up
      terrain.AddTriangle(a, d, c);
    }
  }
  auto mesh = terrain.Build();
  mesh->RecalculateNormals();
  if (looks.Drawn()) {
    Node& node = root.AddChild("Terrain");
    auto& renderer = node.Add<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.materials = {looks.terrain};
    renderer.isStatic = true;
    renderer.castShadows = false;
  }
  // The terrain is ground too, sand beyond the verges.
  for (std::size_t i = 0; i < terrain.Indices().size(); i += 3) {
    const auto a = ground.AddVertex(terrain.Positions()[terrain.Indices()[i]], kUp, {}, {});
    const auto b = ground.AddVertex(terrain.Positions()[terrain.Indices()[i + 1]], kUp, {}, {});
    const auto c = ground.AddVertex(terrain.Positions()[terrain.Indices()[i + 2]], kUp, {}, {});
    ground.AddTriangle(a, b, c);
  }
}

/// Lit windows on the four faces of a block `size` wide at `base`, in rows and columns; some stay dark.
void AddWindows(MeshBuilder& lamps, Vec3 base, Vec3 size, float yaw, std::uint32_t seed, int salt) {
  const Quat turn = AngleAxis(yaw, kUp);
  const int rows = std::max(1, static_cast<int>(size.y / 3.5f) - 1);
  for (int face = 0; face < 4; ++face) {
    const Quat faceTurn = turn * AngleAxis(90.0f * face, kUp);
    const float width = face % 2 ? size.z : size.x;
    const float depth = (face % 2 ? size.x : size.z) / 2 + 0.05f;
    const int columns = std::max(1, static_cast<int>(width / 3));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        if (Hash01(salt * 7 + face * 131 + c, r, seed) < 0.45f) continue;
        const float x = -width / 2 + (c + 0.5f) * width / columns;
        const float y = 3 + r * 3.5f;
        // The face looks away from the block's middle: corners counter-clockwise seen from outside.
        const Vec3 a = base + faceTurn * Vec3(x + 0.7f, y, -depth), b = base + faceTurn * Vec3(x - 0.7f, y, -depth);
        const Vec3 c2 = base + faceTurn * Vec3(x - 0.7f, y + 1.6f, -depth);
        const Vec3 d = base + faceTurn * Vec3(x + 0.7f, y + 1.6f, -depth);
        lamps.AddQuad(a, b, c2, d, {255, 255, 255, 255});
      }
    }
  }
}

void BuildSkyline(Node& root, const TrackFile& file, const TrackLayout& layout, const Palette& palette,
                  const Looks& looks) {
  if (!looks.Drawn()) return;
  Vec3 lo, hi;
  const Vec3 centre = TrackCentre(layout, lo, hi);
  MeshBuilder far;
  MeshBuilder lights;
  constexpr int kSteps = 96;
  const bool docks = file.skyline == "docks";
  const bool city = file.skyline == "city";
  // Mountains tower over the pass; elsewhere hills rise high enough behind the fences to close the view, and in
  // the city they are far and faint behind the towers.
  const float height = file.skyline == "mountains" ? 190.0f : 70.0f;
  // Ridges: two bands of land sloping back from their feet, the nearer darker and clad in the venue's plants,
  // the farther a cool silhouette; the fog does most of the fading, so both stay darker than the sky behind them.
  const Vec3 horizon = glm::clamp(ToVec3(file.light.skyHorizon), Vec3(0), Vec3(1));
  const Rgba8 haze{static_cast<std::uint8_t>(horizon.r * 255), static_cast<std::uint8_t>(horizon.g * 255),
                   static_cast<std::uint8_t>(horizon.b * 255), 255};
  // The sky overhead as a colour in the file's terms, for the far land.
  const Vec3 overhead = glm::pow(glm::clamp(ToVec3(file.light.skyZenith), Vec3(0), Vec3(1)), Vec3(1 / 2.2f));
  const Rgba8 zenith{static_cast<std::uint8_t>(overhead.r * 255), static_cast<std::uint8_t>(overhead.g * 255),
                     static_cast<std::uint8_t>(overhead.b * 255), 255};
  const bool wooded = file.skyline == "hills" || file.skyline == "mountains";
  const Vec3 sunRays = glm::normalize(ToVec3(file.light.sunDirection));  // the way the light travels
  for (int band = city ? 1 : 0; band < 2; ++band) {
    const float radius = kSkylineRadius + band * 160;
    // Away from the mountains the near band stands taller, so that its crest, not the flat ground, makes the
    // horizon.
    const float rise = band == 0 && file.skyline != "mountains" ? 1.35f * height : height;
    // Wooded slopes keep their plants' colour, deep enough that the fog, which lightens everything far off
    // towards the sky, leaves them reading as land rather than grey.
    const Rgba8 land = wooded ? Shade(palette.foliage, 0.7f) : Shade(palette.ground, 0.5f);
    // The far band is the same land through more air: the blue of the sky overhead, bright enough to keep its hue
    // through the fog, which otherwise greys it into a pale band of mist behind the scenery.
    const Rgba8 colour = band ? RidgeColour(Shade(zenith, 0.6f), Shade(palette.foliage, 0.45f), 0.15f) : land;
    const Rgba8 mist = Shade(haze, band ? 0.7f : 0.6f);
    // RidgeColour's height at the crest: the far band a shade lighter than the near one, yet never as pale as the
    // sky at the horizon, so that the ridges read as land and not as a band of haze.
    const float crestHaze = band ? 0.4f : 0.25f;
    for (int i = 0; i < kSteps; ++i) {
      auto at = [&](int k, bool top) {
        const float a = 2 * kPi * static_cast<float>(k % kSteps) / kSteps;
        // Broad swells that rise into a few summits, with a ragged crest; saddles dip low between them.
        const float x = static_cast<float>(k);
        const float swell = TilingNoise(x / 8.0f, band * 7.0f, kSteps / 8, file.seed + 21);
        const float ridged = 1 - std::abs(2 * TilingNoise(x / 2.0f, band * 7.0f, kSteps / 2, file.seed + 23) - 1);
        const float rough = TilingNoise(x / 0.75f, band * 7.0f + 3, kSteps * 4 / 3, file.seed + 27);
        const float h = top ? 10 + rise * (1.5f * swell * swell + 0.3f * ridged * swell + 0.08f * rough) : -8;
        const float r = radius + (top ? 0.9f * h : 0.0f);  // a slope, not a wall
        return centre + Vec3(std::sin(a) * r, h + band * 25, std::cos(a) * r);
      };
      const Vec3 a = at(i, false), b = at(i, true), c = at(i + 1, true), d = at(i + 1, false);
      // Wooded slopes and bare ones by turns along the nearer band.
      const float bare = band ? 0.0f : TilingNoise(static_cast<float>(i) / 3.0f, 3, kSteps / 3, file.seed + 25);
      const Rgba8 slope = band ? colour : RidgeColour(colour, Shade(palette.ground, 0.55f), 0.6f * bare);
      const Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
      // Light and shade from step to step, so that the ridge has folds; darker at its feet.
      // The sun lights the slopes as it does the scenery, so the shades start low: lit, they still stand darker
      // than the sky.
      // The far band, lit as brightly but seen through more air, starts darker still; and a slope that faces the
      // sun is shaded down, so that with the sun behind the camera the ridges still stand against the sky instead
      // of melting into a pale band.
      const Vec3 inward = glm::dot(normal, centre - a) < 0 ? -normal : normal;
      const float sunlit = std::max(glm::dot(inward, -sunRays), 0.0f);
      const float fold = ((band ? 1.0f : 0.7f) + 0.18f * Hash01(i, band + 40, file.seed)) * (1 - 0.6f * sunlit);
      const auto ia = far.AddVertex(a, normal, {0, 0}, Shade(RidgeColour(slope, mist, 0), fold * 0.8f));
      const auto ib = far.AddVertex(b, normal, {1, 0}, Shade(RidgeColour(slope, mist, crestHaze), fold));
      const auto ic = far.AddVertex(c, normal, {1, 1}, Shade(RidgeColour(slope, mist, crestHaze), fold));
      const auto id = far.AddVertex(d, normal, {0, 1}, Shade(RidgeColour(slope, mist, 0), fold * 0.8f));
      far.AddTriangle(ia, ib, ic);
      far.AddTriangle(ia, ic, id);
    }
  }
  // The docks: stacks of containers and two cranes on the skyline towards the sun.
  for (int i = 0; docks && i < 14; ++i) {
    const float a = 0.2f + 0.09f * i;
    const float r = 250 + 40 * Hash01(i, 3, file.seed);
    const Vec3 base = centre + Vec3(std::sin(a) * r, -0.2f, std::cos(a) * r);
    const int tiers = 1 + static_cast<int>(Hash01(i, 5, file.seed) * 3);
    for (int t = 0; t < tiers; ++t) {
      const Rgba8 tint = (i + t) % 3 == 0 ? palette.accent : (i + t) % 3 == 1 ? palette.cool : palette.concrete;
      far.AddBox(base + Vec3(0, 1.3f + 2.6f * t, 0), {12, 2.6f, 2.5f}, glm::degrees(a) + 90, Shade(tint, 0.85f));
    }
  }
  for (int i = 0; docks && i < 2; ++i) {
    const float a = 0.45f + 0.5f * i;
    const Vec3 base = centre + Vec3(std::sin(a) * 300, 0, std::cos(a) * 300);
    const Rgba8 crane = palette.accent;
    far.AddBox(base + Vec3(-4, 20, 0), {1.5f, 40, 1.5f}, 0, crane);
    far.AddBox(base + Vec3(4, 20, 0), {1.5f, 40, 1.5f}, 0, crane);
    far.AddBox(base + Vec3(0, 41, -10), {2, 2, 46}, 0, crane);
    far.AddBox(base + Vec3(0, 44, 4), {3, 4, 3}, 0, Shade(palette.concrete, 0.9f));
  }
  // The city: a ring of tower blocks round the streets, dark against the sky, with lit windows and red lamps on
  // the tallest roofs.
  const float cityReach = std::max(hi.x - lo.x, hi.z - lo.z) / 2 + 90;
  for (int i = 0; city && i < 64; ++i) {
    const float a = 2 * kPi * (static_cast<float>(i) + 0.6f * Hash01(i, 1, file.seed)) / 64;
    const float r = cityReach + 30 + 150 * Hash01(i, 2, file.seed);
    const float tall = 18 + 80 * std::pow(Hash01(i, 4, file.seed), 2.0f);
    const Vec3 size{14 + 16 * Hash01(i, 6, file.seed), tall, 14 + 14 * Hash01(i, 8, file.seed)};
    const Vec3 base = centre + Vec3(std::sin(a) * r, -0.5f, std::cos(a) * r);
    const float yaw = glm::degrees(a);
    far.AddBox(base + Vec3(0, tall / 2, 0), size, yaw, Shade(palette.concrete, 0.35f + 0.2f * Hash01(i, 9, file.seed)));
    AddWindows(lights, base, size, yaw, file.seed, i);
    if (tall > 60) lights.AddBox(base + Vec3(0, tall + 0.6f, 0), {1.2f, 1.2f, 1.2f}, yaw, {255, 60, 40, 255});
  }
  // Stars over the city, high enough to clear the glow at the horizon.
  for (int i = 0; city && i < 260; ++i) {
    const float a = 2 * kPi * Hash01(i, 11, file.seed);
    const float up = 0.25f + 1.2f * Hash01(i, 12, file.seed);
    const Vec3 dir{std::cos(up) * std::sin(a), std::sin(up), std::cos(up) * std::cos(a)};
    const Vec3 at = centre + dir * 700.0f;
    const Vec3 side = glm::normalize(glm::cross(kUp, dir)) * (0.8f + 1.2f * Hash01(i, 13, file.seed));
    const Vec3 lift = glm::normalize(glm::cross(dir, side)) * glm::length(side);
    lights.AddQuad(at - side - lift, at - side + lift, at + side + lift, at + side - lift, {255, 255, 255, 255});
  }
  Node& node = root.AddChild("Skyline");
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = far.Build();
  renderer.materials = {looks.ridges};
  renderer.castShadows = false;
  if (!lights.Empty()) {
    Node& lit = node.AddChild("Lights");
    auto& lamps = lit.Add<MeshRenderer>();
    lamps.mesh = lights.Build();
    lamps.materials = {looks.lamp};
    lamps.castShadows = false;
  }
}

// --- Scenery ---

void AddTyreStack(MeshBuilder& out, Vec3 at, Rgba8 band) {
  for (int i = 0; i < 3; ++i) {
    out.AddCylinder(at + Vec3(0, 0.27f * i, 0), 0.33f, 0.26f, 8, i == 1 ? band : Shade({40, 40, 42, 255}, 1));
  }
}

constexpr float kRailHeight = 0.9f;     // m, the posts' tops
constexpr float kRailThickness = 0.5f;  // m of the rail's collision body, grown away from the road

/// A guard rail between two stations: a post and two steel beams, and in `body` the block a car hits, from the
/// beams' face outward, a little longer than the rail so that the blocks of neighbouring rails meet in bends.
void AddGuardRail(MeshBuilder& out, MeshBuilder& body, const LineStation& a, const LineStation& b, float offset,
                  Rgba8 steel) {
  const Vec3 pa = a.position + a.right * offset, pb = b.position + b.right * offset;
  const Vec3 along = pb - pa;
  const float length = glm::length(along);
  if (length < 0.1f) return;
  const float yaw = glm::degrees(std::atan2(along.x, along.z));
  out.AddBox(pa + Vec3(0, 0.45f, 0), {0.14f, kRailHeight, 0.14f}, yaw, Shade(steel, 0.7f));
  for (float h : {0.5f, 0.78f}) {
    out.AddBox((pa + pb) * 0.5f + Vec3(0, h, 0), {0.06f, 0.16f, length}, yaw, steel);
  }
  const Vec3 outward = glm::normalize(a.right + b.right) * (offset > 0 ? 1.0f : -1.0f);
  const Vec3 centre = (pa + pb) * 0.5f + outward * (kRailThickness / 2 - 0.03f) + Vec3(0, kRailHeight / 2, 0);
  body.AddBox(centre, {kRailThickness, kRailHeight, length + 0.4f}, yaw, steel, false);
}

void AddLightMast(MeshBuilder& out, MeshBuilder& lamps, Vec3 at, Rgba8 metal) {
  out.AddCylinder(at, 0.22f, 14, 6, metal);
  out.AddBox(at + Vec3(0, 14.2f, 0), {2.6f, 0.5f, 0.5f}, 0, metal);
  lamps.AddBox(at + Vec3(0, 13.85f, 0), {2.3f, 0.2f, 0.35f}, 0, {255, 255, 255, 255});
}

void AddLandmark(MeshBuilder& out, MeshBuilder& lamps, const std::string& kind, Vec3 at, float heading,
                 const Palette& palette, std::uint32_t seed, int index) {
  if (kind == "building") {
    // An office block with lit windows and a sign on its roof, its face to the road.
    const float tall = 22 + 18 * Hash01(index, 21, seed);
    const Vec3 size{18, tall, 14};
    const Quat turn = AngleAxis(heading, kUp);
    const Vec3 base = at + turn * Vec3(0, 0, -6);
    out.AddBox(base + Vec3(0, tall / 2, 0), size, heading, Shade(palette.concrete, 0.55f + 0.15f * (index % 2)));
    out.AddBox(base + Vec3(0, 1.6f, 0) + turn * Vec3(0, 0, 7.2f), {18.4f, 3.2f, 0.6f}, heading,
               Shade(palette.concrete, 0.9f));
    AddWindows(lamps, base, size, heading, seed, 100 + index);
    out.AddBox(base + Vec3(0, tall + 2, 0), {12, 3.2f, 0.3f}, heading, Shade({30, 30, 34, 255}, 1));
    lamps.AddBox(base + Vec3(0, tall + 2, 0) + turn * Vec3(0, 0, 0.2f), {10.5f, 2.2f, 0.1f}, heading,
                 {255, 255, 255, 255});
  } else if (kind == "pit") {
    // The pit building: a long low block of garages with open doors, a control room on top and the team banner.
    const Quat turn = AngleAxis(heading, kUp);
    out.AddBox(at + Vec3(0, 3, 0) + turn * Vec3(0, 0, -4), {42, 6, 9}, heading, Shade(palette.concrete, 0.95f));
    for (int bay = 0; bay < 6; ++bay) {
      const Vec3 door = at + turn * Vec3(-17.5f + 7 * bay, 2.2f, 0.55f);
      out.AddBox(door, {5.6f, 4.4f, 0.1f}, heading, Shade({34, 36, 40, 255}, 1));
      out.AddBox(door + Vec3(0, 2.5f, 0), {5.8f, 0.4f, 0.16f}, heading, bay % 2 ? palette.accent : palette.cool);
    }
    out.AddBox(at + Vec3(0, 7.5f, 0) + turn * Vec3(0, 0, -5), {30, 3, 6}, heading, Shade(palette.concrete, 0.8f));
    out.AddBox(at + Vec3(0, 7.6f, 0) + turn * Vec3(0, 0, -1.95f), {28, 1.8f, 0.1f}, heading,
               Shade({70, 110, 140, 255}, 1));
    out.AddBox(at + Vec3(0, 9.6f, 0) + turn * Vec3(0, 0, -2), {32, 1, 0.3f}, heading, palette.accent);
  } else if (kind == "crane") {
    // A harbour crane on its legs, boom over the water side.
    const Quat turn = AngleAxis(heading, kUp);
    for (float x : {-5.0f, 5.0f})
      for (float z : {-4.0f, 4.0f}) out.AddBox(at + turn * Vec3(x, 12, z), {1, 24, 1}, heading, palette.accent);
    out.AddBox(at + Vec3(0, 24.5f, 0), {12, 2, 10}, heading, Shade(palette.accent, 0.85f));
    out.AddBox(at + Vec3(0, 27, 0) + turn * Vec3(0, 0, -14), {2, 1.6f, 48}, heading, palette.accent);
    out.AddBox(at + Vec3(0, 28, 0) + turn * Vec3(0, 0, 3), {5, 4, 5}, heading, Shade(palette.concrete, 0.9f));
    lamps.AddBox(at + Vec3(0, 30.3f, 0) + turn * Vec3(0, 0, 3), {0.8f, 0.8f, 0.8f}, heading, {255, 255, 255, 255});
  } else if (kind == "tower") {
    out.AddBox(at + Vec3(0, 9, 0), {4, 18, 4}, heading, Shade(palette.concrete, 0.95f));
    out.AddBox(at + Vec3(0, 19, 0), {5.5f, 2.5f, 5.5f}, heading, palette.accent);
    out.AddBox(at + Vec3(0, 21, 0), {1, 2, 1}, heading, palette.cool);
  } else if (kind == "banner") {
    const Quat turn = AngleAxis(heading, kUp);
    for (float side : {-5.0f, 5.0f})
      out.AddBox(at + turn * Vec3(side, 3.5f, 0), {0.3f, 7, 0.3f}, heading, Shade({60, 60, 64, 255}, 1));
    out.AddBox(at + Vec3(0, 5.2f, 0), {10, 2.6f, 0.2f}, heading, index % 2 ? palette.cool : palette.accent);
    out.AddBox(at + Vec3(0, 5.2f, 0) + turn * Vec3(0, 0, -0.12f), {6, 0.8f, 0.05f}, heading,
               Shade({250, 250, 250, 255}, 1));
  } else if (kind == "stand") {
    const Quat turn = AngleAxis(heading, kUp);
    for (int step = 0; step < 6; ++step) {
      const Vec3 centre = at + turn * Vec3(0, 0.5f + 0.6f * step, -0.9f * step);
      out.AddBox(centre, {30, 1 + 1.2f * step, 0.9f}, heading, Shade(palette.concrete, 0.9f - 0.03f * step));
      // The crowd: a row of small figures in the palette's colours.
      for (int seat = 0; seat < 24; ++seat) {
        if (Hash01(seat, step, seed) < 0.3f) continue;
        const float h = Hash01(seat, step + 11, seed);
        const Rgba8 shirt = h < 0.3f    ? palette.accent
                            : h < 0.55f ? palette.cool
                            : h < 0.8f  ? Rgba8{235, 235, 230, 255}
                                        : Rgba8{50, 50, 60, 255};
        const Vec3 person = at + turn * Vec3(-14 + seat * 1.2f, 1.2f + 1.2f * step, -0.9f * step);
        out.AddBox(person, {0.5f, 0.8f, 0.35f}, heading, shirt);
        out.AddBox(person + Vec3(0, 0.55f, 0), {0.26f, 0.26f, 0.26f}, heading, {214, 170, 140, 255});
      }
    }
    // The roof on four columns behind the top row.
    for (float x : {-14.5f, -5.0f, 5.0f, 14.5f}) {
      out.AddBox(at + turn * Vec3(x, 5.5f, -5.2f), {0.3f, 11, 0.3f}, heading, Shade(palette.concrete, 0.7f));
    }
    out.AddBox(at + turn * Vec3(0, 11, -3), {31, 0.3f, 6.5f}, heading, palette.accent);
  } else {
    out.AddCylinder(at, 0.4f, 24, 6, Shade(palette.concrete, 0.8f));
    out.AddBox(at + Vec3(0, 24.5f, 0), {3, 1.2f, 1.2f}, heading, palette.cool);
  }
}

/// A tree: a trunk and a rounded crown of `colour`, `tall` metres high.
void AddTree(MeshBuilder& out, Vec3 at, float tall, Rgba8 colour) {
  out.AddCylinder(at, 0.22f, tall * 0.45f, 5, Shade({92, 70, 52, 255}, 1));
  const Vec3 centre = at + Vec3(0, tall * 0.62f, 0);
  const Vec3 radii{tall * 0.26f, tall * 0.38f, tall * 0.26f};
  constexpr int kSides = 7, kRings = 4;
  std::vector<std::uint32_t> ring;
  const auto top = out.AddVertex(centre + Vec3(0, radii.y, 0), kUp, {0, 0}, Shade(colour, 1.1f));
  const auto bottom = out.AddVertex(centre - Vec3(0, radii.y, 0), -kUp, {0, 1}, Shade(colour, 0.6f, 0.6f));
  for (int r = 1; r < kRings; ++r) {
    const float polar = kPi * static_cast<float>(r) / kRings;
    for (int k = 0; k < kSides; ++k) {
      const float a = 2 * kPi * (static_cast<float>(k) + 0.5f * (r % 2)) / kSides;
      const Vec3 n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
      ring.push_back(out.AddVertex(centre + n * radii, n, {0, 0}, Shade(colour, 0.75f + 0.3f * n.y)));
    }
  }
  for (int k = 0; k < kSides; ++k) {
    const int next = (k + 1) % kSides;
    out.AddTriangle(top, ring[k], ring[next]);
    for (int r = 0; r + 1 < kRings - 1; ++r) {
      const auto a = ring[r * kSides + k], b = ring[r * kSides + next];
      const auto c = ring[(r + 1) * kSides + k], d = ring[(r + 1) * kSides + next];
      out.AddTriangle(a, d, b);
      out.AddTriangle(a, c, d);
    }
    out.AddTriangle(bottom, ring[(kRings - 2) * kSides + next], ring[(kRings - 2) * kSides + k]);
  }
}

/// Trees beside the road, set back beyond the verges, on the ground under them; never on another stretch of road,
/// nor near a track-side camera, where a crown would hang into its view.
void PlantTrees(MeshBuilder& out, const TrackFile& file, const TrackLayout& layout, const Palette& palette,
                const Occluders& ground, const std::vector<Vec3>& cameras) {
  if (!(file.trees > 0)) return;
  const float half = file.width / 2;
  const float step = 100 / file.trees;
  int n = 0;
  for (float d = 0; d < layout.length; d += step) {
    for (float side : {-1.0f, 1.0f}) {
      ++n;
      const TrackStation s = layout.At(d + step * Hash01(n, 1, file.seed));
      const float away = half + kShoulder + kVerge + 3 + 28 * Hash01(n, 2, file.seed);
      const Vec3 foot = s.position + s.right * side * away;
      if (NearestStation(layout, foot).distance < half + kShoulder + kVerge + 2) continue;
      const auto seen = [&](Vec3 eye) { return glm::distance(Vec2(eye.x, eye.z), Vec2(foot.x, foot.z)) < kTreeClear; };
      if (std::any_of(cameras.begin(), cameras.end(), seen)) continue;
      const auto y = ground.TopAt(foot.x, foot.z);
      if (!y) continue;
      // Autumn mixes the crown colour with the palette's accent; each tree its own shade.
      const float mix = Hash01(n, 3, file.seed);
      const Rgba8 colour = mix < 0.6f ? palette.foliage : mix < 0.85f ? palette.accent : palette.ground;
      AddTree(out, {foot.x, *y - 0.1f, foot.z}, 7 + 6 * Hash01(n, 4, file.seed),
              Shade(colour, 0.85f + 0.3f * Hash01(n, 5, file.seed)));
    }
  }
}

void BuildScenery(Node& root, const TrackFile& file, const TrackLayout& layout, const std::vector<WallRun>& walls,
                  const Palette& palette, const Looks& looks, Node& spots, Occluders& occluders) {
  MeshBuilder props;
  MeshBuilder lamps;
  MeshBuilder rails;  // the guard rails' collision blocks, never drawn
  const float half = file.width / 2;
  auto walled = [&](float d, float side) {
    for (const WallRun& run : walls) {
      if (d >= run.from && d <= run.to && run.offset * side > 0) return true;
    }
    return false;
  };
  const Rgba8 metal = Shade({150, 155, 160, 255}, 1);
  int prop = 0;
  for (float d = 0; d < layout.length; d += kPropStep, ++prop) {
    const TrackStation s = layout.At(d);
    for (float side : {-1.0f, 1.0f}) {
      if (walled(d, side)) {
        // Against a wall: tyre stacks at its face on the outside of bends.
        if (prop % 2 == 0) AddTyreStack(props, s.position + s.right * side * (half + kWallGap - 0.45f), palette.accent);
        continue;
      }
      const float offset = side * (half + kShoulder + 1.2f);
      const TrackStation next = layout.At(d + kPropStep);
      if ((prop + (side > 0)) % 3 == 0) {
        AddTyreStack(props, s.position + s.right * offset, palette.cool);
      } else {
        AddGuardRail(props, rails, s, next, side * (half + kShoulder + 2), metal);
      }
      // Guard-rail posts and marker boards between.
      const Vec3 marker = s.position + s.right * (side * (half + kShoulder - 0.6f));
      props.AddBox(marker + Vec3(0, 0.45f, 0), {0.15f, 0.9f, 0.15f}, s.heading, Shade({245, 245, 245, 255}, 1));
      props.AddBox(marker + Vec3(0, 0.8f, 0), {0.17f, 0.16f, 0.17f}, s.heading, palette.accent);
    }
    if (prop % 7 == 3) {
      const float side = walled(d, 1) ? -1.0f : 1.0f;
      AddLightMast(props, lamps, s.position + s.right * side * (half + kShoulder + 6), metal);
    }
  }
  // A landmark at the middle of every bend, on its outside, and one per marked straight.
  int landmark = 0;
  for (std::size_t i = 0; i < file.segments.size(); ++i) {
    const TrackSegment& segment = file.segments[i];
    float from = -1, to = -1;
    for (const TrackStation& s : layout.stations) {
      if (s.segment != static_cast<int>(i)) continue;
      if (from < 0) from = s.distance;
      to = s.distance;
    }
    if (from < 0) continue;
    const bool arc = segment.radius > 0;
    if (!arc && segment.landmark.empty()) continue;
    const TrackStation mid = layout.At((from + to) / 2);
    const float outside = arc ? (segment.angle > 0 ? -1.0f : 1.0f) : 1.0f;
    const float offset = segment.landmark == "stand" || segment.landmark == "pit" ? half + kShoulder + 9
                         : segment.landmark == "building"                         ? half + kShoulder + 12
                                                                                  : half + kShoulder + 14;
    const Vec3 at = mid.position + mid.right * outside * offset;
    const float facing = mid.heading + (outside > 0 ? -90 : 90);
    AddLandmark(props, lamps, segment.landmark.empty() ? "mast" : segment.landmark, at, facing, palette, file.seed,
                landmark);
    Node& billboard = spots.AddChild(fmt::format("Billboard {}", landmark++));
    billboard.SetLocalPosition(at + Vec3(0, 5.2f, 0));
    billboard.SetLocalRotation(AngleAxis(facing, kUp));
  }
  props.BakeHeightOcclusion(layout.stations.front().position.y - 0.2f, 0.9f, 0.55f);
  occluders.Add(props);
  // The rails stop cars as the walls do: a collider without a body, off the ground layer.
  if (!rails.Empty()) root.AddChild("GuardRails").Add<Collider>(MeshShape{rails.Positions(), rails.Indices()});
  if (looks.Drawn()) {
    AddMesh(root, "Props", props, looks.scenery);
    AddMesh(root, "Lamps", lamps, looks.lamp);
  }
}

// --- Billboards ---

/// The two billboard slots: one beside the first straight, one halfway round, each on the side without a wall,
/// turned to the road.
void BuildBillboards(Node& root, const TrackFile& file, const TrackLayout& layout, const std::vector<WallRun>& walls) {
  constexpr float kSetBack = 7;  // m beyond the shoulder
  Node& group = BuildBillboardGroup(root);
  const std::array<float, 2> along{std::min(60.0f, layout.length * 0.1f), layout.length * 0.5f};
  for (int i = 0; i < 2; ++i) {
    const TrackStation s = layout.At(along[static_cast<std::size_t>(i)]);
    float side = 1;
    for (const WallRun& run : walls) {
      if (s.distance >= run.from && s.distance <= run.to && run.offset > 0) side = -1;
    }
    const Vec3 at = s.position + s.right * side * (file.width / 2 + kShoulder + kSetBack);
    const float towardRoad = s.heading + (side > 0 ? -90.0f : 90.0f);
    BuildBillboardSlot(group, {.position = at,
                               .yaw = towardRoad + 180,
                               .size = {8, 4},
                               .height = 2.5f,
                               .bannerNumber = i + 1,
                               .picture = i + 1});
  }
}

// --- Score objects ---

/// The gymkhana elements of the file: donut rings on the ground, rows of clipping boxes, parking boxes.
void BuildGymkhana(Node& scoreTriggers, const TrackFile& file, const TrackLayout& layout, const Looks& looks) {
  int n = 0;
  for (const TrackGymkhanaElement& element : file.gymkhana) {
    const TrackStation s = layout.At(element.distance);
    const Vec3 at = s.position + s.right * element.side;
    if (element.kind == "donut") {
      Node& node = scoreTriggers.AddChild(fmt::format("DonutCircle {}", n++));
      node.SetLocalPosition(at);
      auto& renderer = node.Add<MeshRenderer>();
      renderer.materials = {looks.trigger};
      renderer.castShadows = false;
      node.Add<TriggerMaterial>();
      auto& donut = node.Add<DonutCircle>();
      if (element.score > 0) donut.score = element.score;
      donut.meshRenderer = renderer;
      donut.ReGenerate();
    } else if (element.kind == "gate") {
      Node& node = scoreTriggers.AddChild(fmt::format("ClippingGymk {}", n++));
      auto& row = node.Add<ClippingGymk>();
      if (element.score > 0) row.totalScore = element.score;
      row.SetSamplingCount(60);
      const int keys = 5;
      for (int k = 0; k < keys; ++k) {
        const TrackStation key = layout.At(element.distance + element.length * k / (keys - 1));
        // Boxes sit `length` to the curve's right, so the curve runs that far to their left.
        row.CreatePoint(key.position + key.right * (element.side - row.length));
      }
      for (int k = 0; k < keys; ++k) {
        const Vec3 before = row.Key(std::max(k - 1, 0)).position;
        const Vec3 after = row.Key(std::min(k + 1, keys - 1)).position;
        const Vec3 tangent = (after - before) / 6.0f;
        row.EditKey(k).leftHandle = row.Key(k).position - tangent;
        row.EditKey(k).rightHandle = row.Key(k).position + tangent;
      }
    } else if (element.kind == "stop") {
      Node& node = scoreTriggers.AddChild(fmt::format("StopArea {}", n++));
      node.SetLocalPosition(at + Vec3(0, 0.5f, 0));
      node.SetLocalRotation(AngleAxis(s.heading, kUp));
      node.Add<Collider>(BoxShape{{1.6f, 1, 3.2f}}).SetTrigger(true);
      node.SetLayer(PhysicsLayers::Index("Trigger"));
      Node& plate = node.AddChild("plate");
      plate.SetLocalPosition({0, -0.45f, 0});
      if (looks.Drawn()) {
        auto& mesh = plate.Add<MeshRenderer>();
        mesh.mesh = MakeBox({3.2f, 0.04f, 6.4f}, {255, 255, 255, 255});
        mesh.materials = {looks.trigger};
        mesh.castShadows = false;
      }
      plate.Add<TriggerMaterial>();
      auto& stop = node.Add<StopArea>();
      if (element.score > 0) stop.score = element.score;
    } else {
      Log::Error("track {}: unknown gymkhana element \"{}\"", file.name, element.kind);
    }
  }
}

void BuildScoreObjects(Node& scoreTriggers, const TrackFile& file, const TrackLayout& layout, const Looks& looks,
                       const std::vector<WallRun>& walls) {
  const float half = file.width / 2;
  {
    Node& node = scoreTriggers.AddChild("ChaseLine");
    auto& line = node.Add<LineRenderer>();
    line.materials = {looks.paint};
    Node& dot = node.AddChild("dot");
    Node& arrow = node.AddChild("arrow");
    if (looks.Drawn()) {
      auto& dotMesh = dot.Add<MeshRenderer>();
      dotMesh.mesh = MakeCylinder(0.35f, 0.05f, 12, {255, 255, 255, 255});
      dotMesh.materials = {looks.trigger};
      auto& arrowMesh = arrow.Add<MeshRenderer>();
      arrowMesh.mesh = MakeBox({0.3f, 0.05f, 1.2f}, {255, 255, 255, 255});
      arrowMesh.materials = {looks.trigger};
    }
    auto& chase = node.Add<ChaseLine>();
    chase.dot = dot;
    chase.arrow = arrow;
  }
  for (const TrackZone& zone : layout.zones) {
    const TrackSegment& segment = file.segments[zone.segment];
    const bool right = segment.angle > 0;
    const float inside = right ? 1.0f : -1.0f;
    if (segment.clipping == "zone") {
      Node& node = scoreTriggers.AddChild(fmt::format("ClippingZone {}", zone.zoneIndex));
      auto& row = node.Add<ClippingZone>();
      row.zoneIndex = zone.zoneIndex;
      const float boxOffset = segment.clippingSide == "outside" ? -inside * (half - 1) : inside * (half - 1);
      row.SetSamplingCount(60);
      const int keys = 7;
      // The row ends before its zone does: its boxes score only while the zone is driven, and the car's body
      // reaches the last box a little after the course point beside it.
      const float rowEnd = zone.to - kClipEndBefore;
      for (int k = 0; k < keys; ++k) {
        const TrackStation s = layout.At(zone.from + (rowEnd - zone.from) * k / (keys - 1));
        // Boxes sit `length` to the curve's right, so the curve runs that far to the left of them.
        row.CreatePoint(s.position + s.right * (boxOffset - row.length));
      }
      for (int k = 0; k < keys; ++k) {
        const Vec3 before = row.Key(std::max(k - 1, 0)).position;
        const Vec3 after = row.Key(std::min(k + 1, keys - 1)).position;
        const Vec3 tangent = (after - before) / 6.0f;
        row.EditKey(k).leftHandle = row.Key(k).position - tangent;
        row.EditKey(k).rightHandle = row.Key(k).position + tangent;
      }
    } else if (segment.clipping == "point") {
      Node& node = scoreTriggers.AddChild(fmt::format("ClippingPoint {}", zone.zoneIndex));
      const TrackStation apex = layout.At((zone.from + zone.to) / 2);
      node.SetLocalPosition(apex.position + apex.right * inside * (half - 1));
      node.Add<ClippingPoint>().zoneIndex = zone.zoneIndex;
    }
    if (segment.touchAndGo) {
      const WallRun* wall = nullptr;
      for (const WallRun& run : walls) {
        if (run.offset * inside < 0 && zone.from >= run.from && zone.to <= run.to) wall = &run;
      }
      if (!wall) continue;
      Node& node = scoreTriggers.AddChild(fmt::format("TouchAndGo {}", zone.zoneIndex));
      auto& line = node.Add<LineRenderer>();
      line.materials = {looks.paint};
      line.colour = {255, 212, 34, 255};
      Node& cube = node.AddChild("cube");
      const float planeStep = 5;
      for (float d = zone.from; d + 0.1f < zone.to - kTouchEndBefore; d += planeStep) {
        const float length = std::min(planeStep, zone.to - kTouchEndBefore - d);
        const TrackStation s = layout.At(d + length / 2);
        Node& plane = node.AddChild("TouchPlane");
        const Vec3 into = wall->offset > 0 ? s.right : -s.right;
        plane.SetLocalPosition(s.position + s.right * wall->offset + Vec3(0, kCarHeight / 2, 0));
        plane.SetLocalRotation(LookRotation(into));
        plane.SetLocalScale({length, kCarHeight, 1});
        plane.Add<TouchPlane>();
      }
      const TrackStation start = layout.At(zone.from);
      cube.SetLocalPosition(start.position + start.right * wall->offset + Vec3(0, 1.6f, 0));
      if (looks.Drawn()) {
        auto& mesh = cube.Add<MeshRenderer>();
        mesh.mesh = MakeBox({0.5f, 0.5f, 0.5f}, {255, 255, 255, 255});
        mesh.materials = {looks.trigger};
      }
      auto& touch = node.Add<TouchAndGo>();
      touch.zoneIndex = zone.zoneIndex;
      touch.cube = cube;
    }
  }
  BuildGymkhana(scoreTriggers, file, layout, looks);
  // Fail volumes: the far field, well clear of the road, where no fair line goes.
  Vec3 lo, hi;
  TrackCentre(layout, lo, hi);
  const float cell = 40;
  int volumes = 0;
  for (float x = lo.x - 60; x <= hi.x + 60; x += cell) {
    for (float z = lo.z - 60; z <= hi.z + 60; z += cell) {
      const Vec3 centre{x, 0, z};
      const Nearest near = NearestStation(layout, centre);
      if (near.distance - cell * 0.71f < half + 22) continue;
      Node& node = scoreTriggers.AddChild(fmt::format("FailCollider {}", volumes++));
      node.SetLocalPosition(centre + Vec3(0, near.station->position.y, 0));
      node.Add<Collider>(BoxShape{{cell / 2, 30, cell / 2}}).SetTrigger(true);
      node.SetLayer(PhysicsLayers::Index("Trigger"));
      node.Add<FailCollider>();
    }
  }
}

constexpr float kCameraLeadIn = 8;  // m before a turn where its track-side camera takes over
constexpr float kStartCameraBefore = 6, kStartCameraAfter = 30;  // m of road about the start the start camera sees

/// The places the race controller is wired to.
struct RaceSpots {
  Ref<Node> headCarLocator, backCarLocator, pathArrows, trackCameras, startSign, finishSign;
  std::vector<Ref<Node>> multiLocators, onlineLocators;
};

constexpr float kCameraEye = 3.5f;     // m above the ground under a track-side camera
constexpr float kCameraCarEye = 0.8f;  // m above the road: the part of the car a camera must see

/// Where a turn's track-side camera stands: beside the turn, eye height above the ground under it, with a clear
/// view of the turn from its entry to its exit. Spots outside the turn are tried first, then inside, nearer or further
/// out.
Vec3 TrackCameraSpot(const TrackLayout& layout, const TrackFile& file, const TrackZone& zone, const Occluders& all,
                     const Occluders& ground, Vec3& lookAt) {
  const TrackStation apex = layout.At((zone.from + zone.to) / 2);
  const Vec3 entry = layout.At(std::max(zone.from - kCameraLeadIn, 0.0f)).position;
  lookAt = apex.position;
  const Occluders near = all.Near(apex.position, glm::distance(apex.position, entry) + 40);
  const float outside = zone.type == ZoneType::RightTurn ? -1.0f : 1.0f;
  const float half = file.width / 2;
  std::optional<Vec3> first;
  for (float share : {0.5f, 0.35f, 0.65f, 0.2f, 0.8f}) {
    const TrackStation at = layout.At(zone.from + (zone.to - zone.from) * share);
    for (float side : {outside, -outside}) {
      for (float away : {6.0f, 10.0f, 3.5f, 15.0f}) {
        const Vec3 foot = at.position + at.right * side * (half + kShoulder + away);
        const Vec3 eye{foot.x, ground.TopAt(foot.x, foot.z).value_or(foot.y) + kCameraEye, foot.z};
        if (!first) first = eye;
        const Vec3 lift{0, kCameraCarEye, 0};
        bool clear = !near.Blocks(eye, entry + lift);
        for (float along = 0; clear && along <= 1; along += 0.25f)
          clear = !near.Blocks(eye, layout.At(zone.from + (zone.to - zone.from) * along).position + lift);
        if (clear) return eye;
      }
    }
  }
  return *first;
}

/// Metres between two places along the ring, the shorter way round.
float RingGap(const TrackLayout& layout, float a, float b) {
  const float d = std::fmod(std::abs(a - b), layout.length);
  return std::min(d, layout.length - d);
}

/// A place on a straight where a car can wait for a standing start; roomy when it lies far enough in that the AI
/// line runs straight there and far enough from the straight's end to get going before the next bend.
struct StandingStart {
  float distance = 0;
  bool roomy = false;
  float ahead = 0;  // m of straight before the next bend
};

std::vector<StandingStart> StandingStarts(const TrackFile& file, const TrackLayout& layout) {
  const std::vector<TrackStation>& stations = layout.stations;
  const int n = static_cast<int>(stations.size());
  if (n == 0) return {};
  const float spacing = layout.length / static_cast<float>(n);
  auto straight = [&](int i) {
    const int segment = stations[static_cast<std::size_t>(((i % n) + n) % n)].segment;
    return segment >= 0 && static_cast<std::size_t>(segment) < file.segments.size() &&
           file.segments[static_cast<std::size_t>(segment)].radius <= 0;
  };
  std::vector<StandingStart> out;
  for (int i = 0; i < n; ++i) {
    if (!straight(i)) continue;
    int after = 0, before = 0;
    while (after < n && straight(i - after - 1)) ++after;
    while (before < n && straight(i + before + 1)) ++before;
    out.push_back({stations[static_cast<std::size_t>(i)].distance,
                   static_cast<float>(after) * spacing >= kGridAfterBend &&
                       static_cast<float>(before) * spacing >= kGridBeforeBend,
                   static_cast<float>(before) * spacing});
  }
  return out;
}

RaceSpots BuildSpots(Node& root, const TrackLayout& layout, const TrackFile& file, Node& spots,
                     const Occluders& occluders, const Occluders& ground) {
  RaceSpots out;
  auto place = [&](Node& node, const TrackSpot& spot) -> Node& {
    node.SetLocalPosition(spot.position);
    node.SetLocalRotation(AngleAxis(spot.heading, kUp));
    return node;
  };
  auto placeAt = [&](Node& node, float distance, float side) -> Node& {
    const TrackStation s = layout.At(distance);
    return place(node, {s.position + s.right * side, s.heading});
  };
  out.headCarLocator = place(root.AddChild("headCarLocator"), layout.headCarLocator);
  out.backCarLocator = place(root.AddChild("backCarLocator"), layout.backCarLocator);
  // The free-run spots: the player on the leader's spot, the AI cars spread round the lap on the line. Started
  // in rows, they would jostle into the first bend and push each other into the walls. Cars of one class still
  // differ in pace (their torques and tyre grips are drawn), and all follow one line without seeing each other:
  // the further apart they start, the later a faster car closes on a slower one's bumper and shoves it about.
  // So each spot keeps most of an even share of the lap from the others, on a roomy straight where one lies
  // there, else on one with room to get going, else on any straight.
  Node& grid = root.AddChild("multiLocators");
  const float headDistance = layout.startDistance - 3;
  const std::vector<StandingStart> starts = StandingStarts(file, layout);
  std::vector<float> taken{headDistance};
  auto leastGap = [&](float d) {
    float least = layout.length;
    for (float t : taken) least = std::min(least, RingGap(layout, d, t));
    return least;
  };
  for (int i = 0; i < kFreeRunCars; ++i) {
    float distance = headDistance, side = 0;
    if (i > 0) {
      const float wanted = headDistance - layout.length * static_cast<float>(i) / kFreeRunCars;
      // The roomy straight nearest the wanted place, clear of the others; else the straight furthest from them.
      const float spread = std::max(kGridSpread * layout.length / kFreeRunCars, kGridGap);
      const StandingStart* best = nullptr;
      auto nearestWanted = [&](auto&& fits, float clear) {
        for (const StandingStart& start : starts) {
          if (!fits(start) || leastGap(start.distance) < clear) continue;
          if (!best || RingGap(layout, start.distance, wanted) < RingGap(layout, best->distance, wanted)) best = &start;
        }
      };
      nearestWanted([](const StandingStart& start) { return start.roomy; }, spread);
      if (!best) nearestWanted([](const StandingStart& start) { return start.ahead >= kGridBeforeBend; }, spread);
      if (!best) nearestWanted([](const StandingStart&) { return true; }, spread);
      if (!best) nearestWanted([](const StandingStart& start) { return start.roomy; }, kGridGap);
      for (const StandingStart& start : best ? std::span<const StandingStart>{} : std::span{starts}) {
        if (!best || leastGap(start.distance) > leastGap(best->distance)) best = &start;
      }
      if (best && leastGap(best->distance) >= kGridRow) {
        distance = best->distance;
      } else {  // no straight has room: a staggered row behind the leader
        side = i % 2 ? -kGridSide : kGridSide;
        const int row = (i + 1) / 2;  // two cars a row
        distance = headDistance - kGridRow * static_cast<float>(row);
      }
      taken.push_back(distance);
    }
    out.multiLocators.emplace_back(placeAt(grid.AddChild(fmt::format("multiLocator {}", i)), distance, side));
  }
  // The online grid: twelve places on the road, three across and four deep, the leader's and chaser's spots first.
  Node& online = root.AddChild("onlineLocators");
  out.onlineLocators.emplace_back(place(online.AddChild("onlineLocator 0"), layout.headCarLocator));
  out.onlineLocators.emplace_back(place(online.AddChild("onlineLocator 1"), layout.backCarLocator));
  const float leader = layout.startDistance - kStartAfterHeadSpot;
  for (int row = 0; row < kOnlineRows; ++row) {
    for (int column = -1; column <= 1; ++column) {
      if (column == 0 && row < 2) continue;  // the two spots above
      const auto i = out.onlineLocators.size();
      out.onlineLocators.emplace_back(placeAt(online.AddChild(fmt::format("onlineLocator {}", i)),
                                              leader - kOnlineRow * static_cast<float>(row),
                                              kOnlineAcross * static_cast<float>(column)));
    }
  }
  out.startSign = placeAt(spots.AddChild("startSign"), layout.startDistance, 0);
  out.finishSign = placeAt(spots.AddChild("finishSign"), layout.finishDistance, 0);
  out.pathArrows = root.AddChild("pathArrows");
  root.AddChild("aiPaths");
  // Track-side cameras: one over the start, then one beside each scored turn, eye height, looking at its apex.
  Node& cameras = root.AddChild("trackCameras");
  out.trackCameras = cameras;
  auto& group = cameras.Add<CameraGroup>();
  int n = 0;
  auto addCamera = [&](const TrackZone& zone, float triggerDistance) {
    Vec3 apex;
    const Vec3 eye = TrackCameraSpot(layout, file, zone, occluders, ground, apex);
    Node& node = cameras.AddChild(fmt::format("TrackCamera {}", n++));
    node.SetLocalPosition(eye);
    node.SetLocalRotation(LookRotation(apex - eye));
    Node& trigger = node.AddChild("TRIGGER");
    trigger.SetPosition(layout.At(std::max(triggerDistance, 0.0f)).position);
    node.Add<Camera>().farPlane = 1500;
    node.Add<SecondaryCamera>().TRIGGER = trigger;
    group.cameras.emplace_back(node);
    node.SetActive(false);
  };
  // A replay begins at the start, before any turn's camera has taken over, on the nearest camera: it must be one
  // that sees the start and not a far turn's camera looking through the scenery.
  addCamera({.type = ZoneType::Acceleration,
             .from = layout.startDistance - kStartCameraBefore,
             .to = layout.startDistance + kStartCameraAfter},
            layout.startDistance);
  for (const TrackZone& zone : layout.zones) {
    // The camera takes over as the car enters the turn.
    if (IsTurnZone(zone.type)) addCamera(zone, zone.from - kCameraLeadIn);
  }
  const TrackStation pit = layout.At(layout.startDistance + 25);
  Node& pitNode = spots.AddChild("pit");
  pitNode.SetLocalPosition(pit.position + pit.right * (file.width / 2 + kShoulder + 6));
  pitNode.SetLocalRotation(AngleAxis(pit.heading, kUp));
  pitNode.Add<PITStop>();
  return out;
}

/// The race camera rig: the main camera under the rig, and the track-side cameras as its CCTV group.
Ref<DriftCamera> BuildRaceCamera(Node& root, const RaceSpots& spots) {
  Node& rigNode = root.AddChild("Race Camera");
  Node& lens = rigNode.AddChild("Main Camera");
  lens.SetTag("MainCamera");
  AdsMix::TryAddInGameAdsLooper(lens.Add<Camera>());
  auto& rig = rigNode.Add<DriftCamera>();
  rig.mainCamera = lens;
  if (spots.trackCameras) rig.CCTV_GROUP.push_back(spots.trackCameras);
  return Ref<DriftCamera>(rig);
}

/// The race HUD's root canvas: the dashboard that zooms in at go, the touch controls shown once the race begins,
/// and the intro's texts over a full-screen tap.
struct RaceCanvas {
  Ref<Node> root, dashboard, control, intro;
  Ref<ui::Text> modeText, trackText, tipText;
  Ref<ui::Button> abortButton, tap, pauseButton;
  Ref<UIDial> dial;
  Ref<UIGForceDial> gForceDial;
  Ref<UIInputManager> input;
};

constexpr const char* kIconPause = "\uf04c";
constexpr const char* kTouchControls = "UI/TouchControls";

RaceCanvas BuildRaceCanvas(Node& root) {
  RaceCanvas out;
  Node& canvas = root.AddChild("Race HUD");
  ui::ElementOf(canvas);
  canvas.Add<ui::Canvas>();
  out.root = canvas;
  Node& dashboard = canvas.AddChild("dashboard");
  ui::ElementOf(dashboard).Fill();
  out.dashboard = dashboard;
  // The dials, when the game has the HUD's templates (a bare track on a test rig may not).
  if (root.GetWorld().GetResources().FindTemplate(UIDial::kTemplate)) {
    Node& dials = root.GetWorld().Instantiate(UIDial::kTemplate, &dashboard);
    out.dial = dials.GetInChildren<UIDial>();
    out.gForceDial = dials.GetInChildren<UIGForceDial>();
  }
  Node& control = canvas.AddChild("control");
  ui::ElementOf(control).Fill();
  out.control = control;
  if (root.GetWorld().GetResources().FindTemplate(kTouchControls)) {
    if (auto* input = root.GetWorld().Instantiate(kTouchControls, &control).Get<UIInputManager>()) {
      input->dashboard = dashboard;
      input->control = control;
      input->uIDial = out.dial;
      input->gfDial = out.gForceDial;
      out.input = *input;
    }
  }
  Node& pause = control.AddChild("pause");
  ui::ElementOf(pause).Pin({1, 1}, {-56, -56}, {64, 64});
  out.pauseButton = ui::Layout(pause).IconButton(kIconPause);

  Node& intro = canvas.AddChild("Intro");
  ui::ElementOf(intro).Fill();
  out.intro = intro;
  Node& tap = intro.AddChild("tap");
  ui::ElementOf(tap).Fill();
  ui::Image& catcher = tap.Add<ui::Image>();
  catcher.SetColour(Vec4{0, 0, 0, 0});
  out.tap = tap.Add<ui::Button>();
  Node& titles = intro.AddChild("titles");
  ui::ElementOf(titles).Pin({0.5f, 0.2f}, {0, 0}, {720, 160});
  ui::Layout column = ui::Layout(titles).Panel().Column().Centred().Gap(theme::kGrid).Pad(theme::kGap);
  out.modeText = column.Heading({});
  out.trackText = column.Label({});
  out.tipText = column.Note({});
  Node& corner = intro.AddChild("abort");
  ui::ElementOf(corner).Pin({1, 1}, {-56, -56}, {64, 64});
  out.abortButton = ui::Layout(corner).IconButton(theme::kIconBack);
  return out;
}

/// The intro's camera: it starts high behind the start spot and drifts along the start straight.
void BuildIntro(Node& root, const TrackLayout& layout, Ref<RaceManager> manager, const RaceCanvas& canvas) {
  const TrackStation spot = layout.At(layout.startDistance - 3);
  const Vec3 eye = spot.position - glm::cross(spot.right, kUp) * -18.0f + spot.right * 6.0f + Vec3(0, 4, 0);
  Node& start = root.AddChild("introCameraStart");
  start.SetLocalPosition(eye);
  start.SetLocalRotation(LookRotation(spot.position + Vec3(0, 0.8f, 0) - eye));
  Node& move = root.AddChild("introCameraMove");
  move.SetLocalRotation(AngleAxis(spot.heading, kUp));

  auto& intro = canvas.intro->Add<GameIntro>();
  intro.rm = manager;
  intro.cameraStartPosition = start;
  intro.cameraMoveDirection = move;
  intro.moveSpeed = kIntroMoveSpeed;
  intro.moveTime = kIntroSeconds;
  intro.life = kIntroSeconds;
  intro.modeText = canvas.modeText;
  intro.trackText = canvas.trackText;
  intro.tipText = canvas.tipText;
  intro.abortButton = canvas.abortButton;
  const Ref<GameIntro> tapped(intro);
  canvas.tap->onClick.Connect(tapped, [tapped] {
    if (tapped.Live()) tapped->Begin();
  });
}

/// The chevrons along the scored course, from its start mark to its finish; they are baked onto the ground when the
/// scene starts.
void BuildPathArrows(Node& arrows, const TrackLayout& layout, const Looks& looks) {
  // The baked arrows lie on the ground's surface: drawn a little above it, like the tyre marks.
  arrows.SetLocalPosition({0, kArrowLift, 0});
  if (looks.arrows) {
    auto& renderer = arrows.Add<MeshRenderer>();
    renderer.materials = {looks.arrows};
    renderer.castShadows = false;
  }
  arrows.Add<PathArrows>();
  arrows.Add<CourseArrows>().curve = CourseArrows::CurveOf(*layout.course);
}

/// The race controller of the scene, wired to everything the race reads of its track.
void BuildRace(Node& root, const TrackFile& file, const TrackLayout& layout, const GeneratedTrack& track,
               const RaceSpots& spots, const Looks& looks, Ref<Node> scoreTriggers, Ref<Node> trackside) {
  const RaceCanvas canvas = BuildRaceCanvas(root);
  const Ref<DriftCamera> camera = BuildRaceCamera(root, spots);
  Node& marks = root.AddChild("Skidmarks");
  auto& skidmarks = marks.Add<Skidmarks>();
  skidmarks.skidmarksMaterial = looks.marks;

  Node& node = root.AddChild("RaceManager");
  auto& quality = node.Add<QualityHiddenManager>();
  // The props and lamps go first when the machine struggles; the ridges at the very lowest setting too.
  if (trackside) {
    quality.lowHiddens.push_back(trackside);
    quality.veryLowHiddens.push_back(trackside);
  }
  if (Node* skyline = root.Find("Skyline")) quality.veryLowHiddens.emplace_back(*skyline);

  auto& manager = node.Add<RaceManager>();
  manager.startSign = spots.startSign;
  manager.finishSign = spots.finishSign;
  manager.qualityHidden = quality;
  manager.roadwayData = track.roadwayData;
  manager.roadwayReverse = track.roadwayReverse;
  manager.CircuitName = file.circuitName;
  manager.scoreTriggers = scoreTriggers;
  manager.pathArrows = spots.pathArrows;
  manager.driftRaceParameters.turnScores = file.scoring.turnScores;
  manager.driftRaceParameters.turnAngles = file.scoring.turnAngles;
  manager.driftRaceParameters.fluencyScores = file.scoring.fluencyScores;
  manager.headCarLocator = spots.headCarLocator;
  manager.backCarLocator = spots.backCarLocator;
  manager.multiLocators = spots.multiLocators;
  // One derived line serves leader and chaser alike, whatever the car's power.
  manager.aiPaths = {{AIPathName(file), kAIPathTorque, true}, {AIPathName(file), kAIPathTorque, false}};
  manager.onlineLocators = spots.onlineLocators;
  manager.uiRoot = canvas.root;
  manager.dashboard = canvas.dashboard;
  manager.control = canvas.control;
  manager.driftCamera = camera;
  manager.skidmarks = skidmarks;
  manager.uIDial = canvas.dial;
  manager.gfDial = canvas.gForceDial;
  manager.inputManager = canvas.input;
  const Ref<RaceManager> paused(manager);
  canvas.pauseButton->onClick.Connect(paused, [paused] {
    if (paused.Live()) paused->Pause();
  });
  BuildIntro(root, layout, manager, canvas);
}

void ApplyLight(World& world, const TrackLight& light) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return;
  Environment& env = scene->GetRenderer().Env();
  env.sunDirection = glm::normalize(ToVec3(light.sunDirection));
  env.sunColour = ToVec3(light.sunColour);
  env.skyZenith = ToVec3(light.skyZenith);
  env.skyHorizon = ToVec3(light.skyHorizon);
  env.ambient = light.ambient;
  env.fogDensity = light.fogDensity;
}

}  // namespace

void BuildTrackScene(Node& root, const TrackFile& file, const TrackLayout& layout) {
  World& world = root.GetWorld();
  const Palette palette = ReadPalette(file.palette);
  const Looks looks = MakeLooks(world, palette, file.seed);
  ApplyLight(world, file.light);

  auto& track = root.Add<GeneratedTrack>();
  // Loose bodies wait for the cars to settle on their springs.
  root.Add<GravityDelay>();
  track.file = file;
  track.length = layout.length;
  track.course = std::make_shared<PathTrainningData>();
  track.course->pathName = file.circuitName;
  track.course->length = layout.length;
  track.course->points = std::make_shared<PathPoints>(*layout.course);
  track.roadwayData = std::make_shared<RoadwayData>();
  track.roadwayData->pathName = file.name;
  track.roadwayData->length = layout.length;
  track.roadwayData->points = std::make_shared<RoadwayPoints>(*layout.road);

  // Ground first: the score objects find it when they are made.
  Node& scenery = root.AddChild("Scenery");
  Surfaces ground;
  BuildRoad(scenery, file, layout, palette, looks, ground);
  BuildTerrain(scenery, file, layout, looks, ground.sand);
  Node& groundNode = root.AddChild("Ground");
  auto addSurface = [&](Node& node, const MeshBuilder& mesh, float friction) {
    node.SetLayer(PhysicsLayers::Index("Ground"));
    node.Add<Collider>(MeshShape{mesh.Positions(), mesh.Indices()}).SetMaterial({.friction = friction});
  };
  addSurface(groundNode, ground.tarmac, kTarmacFriction);
  addSurface(groundNode.AddChild("Verge"), ground.grass, kGrassFriction);
  addSurface(groundNode.AddChild("Sand"), ground.sand, kSandFriction);

  const std::vector<WallRun> walls = WallRuns(file, layout);
  Occluders occluders, groundOnly;
  for (const MeshBuilder* surface : {&ground.tarmac, &ground.grass, &ground.sand}) {
    occluders.Add(*surface);
    groundOnly.Add(*surface);
  }
  BuildWalls(scenery, walls, layout, palette, looks, occluders);
  Node& spots = root.AddChild("spots");
  // The props along the road stand apart from the road and walls, so that low quality can hide them.
  Node& trackside = root.AddChild("Trackside");
  BuildScenery(trackside, file, layout, walls, palette, looks, spots, occluders);
  BuildSkyline(root, file, layout, palette, looks);
  BuildBillboards(root, file, layout, walls);
  const RaceSpots raceSpots = BuildSpots(root, layout, file, spots, occluders, groundOnly);
  Node& scoreTriggers = root.AddChild("scoreTriggers");
  BuildScoreObjects(scoreTriggers, file, layout, looks, walls);
  if (Node* arrows = raceSpots.pathArrows.TryGet()) BuildPathArrows(*arrows, layout, looks);
  {
    std::vector<Vec3> cameras;
    if (Node* group = raceSpots.trackCameras.TryGet()) {
      for (Node& camera : group->Children()) cameras.push_back(camera.Position());
    }
    MeshBuilder trees;
    PlantTrees(trees, file, layout, palette, groundOnly, cameras);
    if (looks.Drawn()) AddMesh(trackside, "Trees", trees, looks.scenery);
  }

  for (Node* part : {&scenery, &trackside}) {
    std::vector<MeshRenderer*> renderers;
    part->GetAllInChildren(renderers);
    for (MeshRenderer* renderer : renderers)
      track.sceneryTriangles += renderer->mesh ? renderer->mesh->TriangleCount() : 0;
    if (looks.Drawn()) BatchStaticScenery(*part, kCellSize);
  }
  BuildRace(root, file, layout, track, raceSpots, looks, scoreTriggers, trackside);
}

namespace {

/// The clipping mark: a flat plate on the ground, tinted through the shared trigger looks. Its box's local z is
/// vertical, so that the hit radius scales only its footprint.
void BuildClippingBox(Node& root) {
  root.Add<ClippingPointStripBox>();
  Node& box = root.AddChild("box");
  box.SetLocalRotation(AngleAxis(-90, kRight));
  if (SceneRenderer* scene = SceneRenderer::For(root.GetWorld())) {
    static std::weak_ptr<Material> shared;
    auto material = shared.lock();
    if (!material) {
      material = MakeMatte(scene->GetRenderer().Device(), {0.2f, 0.75f, 0.9f});
      material->SetColour("_TintColor", {1, 1, 1, 1});
      shared = material;
    }
    auto& renderer = box.Add<MeshRenderer>();
    renderer.mesh = MakeBox({1, 1, 0.06f}, {255, 255, 255, 255});
    renderer.materials = {material};
    renderer.castShadows = false;
  }
  box.Add<TriggerMaterial>();
}

}  // namespace

std::vector<int> RegisterTracks(Resources& resources, const std::string& folder) {
  std::vector<int> ids;
  if (!resources.FindTemplate("ClippingPointStripBox"))
    resources.AddTemplate("ClippingPointStripBox", BuildClippingBox);
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    const std::string source = "tracks/" + path.filename().string();
    const auto text = ReadAllText(path.string());
    if (!text) {
      Log::Error("{}: cannot be read", source);
      continue;
    }
    auto file = std::make_shared<TrackFile>();
    if (Status read = ReadTrackFile(*text, source, *file); !read) {
      Log::Error("{}", read.Message());
      continue;
    }
    auto layout = std::make_shared<TrackLayout>();
    std::string error;
    if (!LayOutTrack(*file, source, *layout, error)) {
      Log::Error("{}", error);
      continue;
    }
    resources.AddScene("Scenes/Map/" + file->name,
                       [file, layout](Node& root) { BuildTrackScene(root, *file, *layout); });
    resources.AddAsset<PathTrainningData>("PathTrainning/" + AIPathName(*file), [file, layout] {
      auto data = std::make_shared<PathTrainningData>();
      data->pathName = AIPathName(*file);
      data->length = layout->length;
      data->points = DeriveAIPath(*file, *layout);
      return data;
    });
    resources.AddAsset<PathTrainningData>("PathTrainning/" + file->circuitName, [file, layout] {
      auto data = std::make_shared<PathTrainningData>();
      data->pathName = file->circuitName;
      data->length = layout->length;
      data->points = std::make_shared<PathPoints>(*layout->course);
      return data;
    });
    ids.push_back(file->id);
  }
  return ids;
}

}  // namespace cs
