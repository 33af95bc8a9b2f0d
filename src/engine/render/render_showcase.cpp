/*
 * Builds a demonstration scene from code alone: a car on an asphalt lot with walls, masts, distant
 * ridges and tyre smoke. Helpers make noise, lofted meshes and transforms; BuildRenderShowcase
 * replaces the environment, merges static props into one mesh per material and runs the smoke
 * forward so it is already spread out when first seen. It returns the ids and particle systems it
 * added. ShowcaseVenue holds that record from enable to disable, as it is what the removal works
 * from.
 */
#include "engine/render/render_showcase.h"

#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cs {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Mixes two integers into a repeatable value from 0 to 1. The arithmetic is unsigned, so it wraps
// on overflow and negative coordinates are fine.
float Hash(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Blends the hashes of the four surrounding lattice points with smoothed weights. The lattice
// repeats every `period` cells, which must be positive.
float ValueNoise(float x, float y, int period) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  // The double modulo also wraps negatives: with period 64, -1 becomes 63 and 64 becomes 0.
  auto at = [&](int a, int b) { return Hash(((a % period) + period) % period, ((b % period) + period) % period); };
  const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  return glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), ux), glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), ux), uy);
}

/// Asphalt: fine grain, darker patches, tiling.
TextureRef AsphaltTexture() {
  constexpr int kSize = 256;
  Image image(kSize, kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The periods match the image size so the edges join: at x = 255 the cell is 63, and its
      // right neighbour 64 wraps to 0.
      const float grain = Hash(x, y) * 0.5f + ValueNoise(x / 4.0f, y / 4.0f, kSize / 4) * 0.5f;
      const float patch = ValueNoise(x / 64.0f, y / 64.0f, kSize / 64);
      // Both noises lie in 0…1, so v runs from 0.23 to 0.42, or bytes of about 58 to 107.
      const float v = 0.30f + 0.12f * grain - 0.07f * patch;
      const auto byte = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
      image.Set(x, y, {byte, byte, static_cast<std::uint8_t>(std::min(255, byte + 4)), 255});
    }
  }
  return Texture::FromImage(image);
}

// Alpha carries occlusion here, not opacity. Both inputs are clamped because converting an
// out-of-range float to a byte is undefined.
Rgba8 Grey(float v, float occlusion = 1) {
  const auto b = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
  return {b, b, b, static_cast<std::uint8_t>(std::clamp(occlusion, 0.0f, 1.0f) * 255)};
}

/// Bakes a darkening towards the bottom of a mesh into its vertex alpha (ambient occlusion by the ground).
void BakeGroundOcclusion(Mesh& mesh, float height, float floor = 0.35f) {
  // Replaces any colours the mesh had with white, so only the alpha darkens.
  std::vector<Rgba8> colours(mesh.Positions().size(), Rgba8{});
  const float bottom = mesh.LocalBounds().min.y;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const float t = std::clamp((mesh.Positions()[i].y - bottom) / height, 0.0f, 1.0f);
    // The root makes the shade fade quickly near the ground: a quarter of the way up, with floor
    // 0.35, alpha is 0.35 + 0.65 × 0.5 = 0.675. `height` must not be zero.
    colours[i] = Grey(1, floor + (1 - floor) * std::sqrt(t));
  }
  mesh.SetColours(std::move(colours));
}

/// A closed loft of rounded-rectangle sections along z. `section(t)` gives (half width, bottom, top) at t in 0…1.
template <class Section>
std::shared_ptr<Mesh> Loft(float zFrom, float zTo, int stations, int around, float squareness, Section section) {
  // Puts `around` vertices on each of stations + 1 rings, joins neighbouring rings with two
  // triangles per cell, then closes both ends. Needs at least one station, and an even `around`
  // for the facing test below.
  std::vector<Vec3> positions;
  std::vector<std::uint32_t> indices;
  // Squareness 2 gives exponent 1, a plain ellipse; higher values push the corners out. At 3.2 the
  // exponent is 0.625, so at 45° the factor rises from 0.707 to about 0.805.
  const float exponent = 2.0f / squareness;
  for (int s = 0; s <= stations; ++s) {
    const float t = static_cast<float>(s) / stations;
    const Vec3 shape = section(t);  // half width, bottom, top
    const float z = glm::mix(zFrom, zTo, t);
    const float mid = (shape.y + shape.z) * 0.5f, half = (shape.z - shape.y) * 0.5f;
    for (int a = 0; a < around; ++a) {
      const float angle = 2 * kPi * a / around;
      const float c = std::cos(angle), sn = std::sin(angle);
      // The power is taken of the absolute value and the sign put back, since a negative base with
      // a fractional exponent gives NaN.
      const float x = shape.x * std::copysign(std::pow(std::abs(c), exponent), c);
      const float y = mid + half * std::copysign(std::pow(std::abs(sn), exponent), sn);
      positions.push_back({x, y, z});
    }
  }
  for (int s = 0; s < stations; ++s) {
    for (int a = 0; a < around; ++a) {
      const auto i0 = static_cast<std::uint32_t>(s * around + a);
      // The last vertex of a ring joins back to its first: with 24 around, a = 23 pairs with 0.
      const auto i1 = static_cast<std::uint32_t>(s * around + (a + 1) % around);
      const std::uint32_t j0 = i0 + around, j1 = i1 + around;
      indices.insert(indices.end(), {i0, i1, j1, i0, j1, j0});
    }
  }
  for (int end = 0; end < 2; ++end) {  // close the nose and the tail with a fan
    const int s = end ? stations : 0;
    const auto centre = static_cast<std::uint32_t>(positions.size());
    Vec3 sum{0};
    for (int a = 0; a < around; ++a) sum += positions[s * around + a];
    positions.push_back(sum / static_cast<float>(around));
    for (int a = 0; a < around; ++a) {
      const auto i0 = static_cast<std::uint32_t>(s * around + a),
                 i1 = static_cast<std::uint32_t>(s * around + (a + 1) % around);
      // The two ends look in opposite directions, so their fans wind in opposite orders to agree
      // with the sides.
      if (end) {
        indices.insert(indices.end(), {centre, i0, i1});
      } else {
        indices.insert(indices.end(), {centre, i1, i0});
      }
    }
  }
  auto mesh = Mesh::Create();
  // Face outwards whichever way the rings turned out.
  const Vec3 a = positions[indices[0]], b = positions[indices[1]], c = positions[indices[2]];
  // Vertices 0 and around / 2 lie opposite each other on the first ring, so their midpoint is its
  // centre. If the first triangle's normal points towards it, as happens when zFrom is greater
  // than zTo, every triangle is flipped; one test suffices because sides and caps wind
  // consistently.
  const Vec3 centre = (positions.front() + positions[around / 2]) * 0.5f;
  if (glm::dot(glm::cross(b - a, c - a), a - centre) < 0)
    for (std::size_t i = 0; i < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
  mesh->SetPositions(std::move(positions));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateNormals();
  return mesh;
}

// Eases from 0 to 1 between the edges and stays flat outside them; Smooth(0, 0.3, 0.15) is 0.5.
// The edges must differ.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

RenderableId AddThing(Renderer& renderer, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                      const Mat4& world, bool castsShadows = true) {
  Renderable r;
  r.mesh = std::move(mesh);
  r.materials = {std::move(material)};
  r.world = world;
  r.castsShadows = castsShadows;
  return renderer.World().Add(std::move(r));
}

// Turns about the up axis first and then moves, so the position is not affected by the yaw.
Mat4 At(Vec3 position, float yawDegrees = 0) {
  return glm::rotate(glm::translate(Mat4(1), position), glm::radians(yawDegrees), kUp);
}

}  // namespace

// Every part is placed relative to `pose`, whose origin lies on the ground under the middle of the
// car. The returned ids are the caller's means of removing the car again.
std::vector<RenderableId> AddShowcaseCar(Renderer& renderer, const Mat4& pose, Vec3 paintSrgb) {
  RenderDevice& device = renderer.Device();
  std::vector<RenderableId> ids;
  // Body: low nose, belt line at 0.85 m, round in plan at both ends.
  auto body = Loft(-2.2f, 2.2f, 28, 24, 3.2f, [](float t) {
    // The sixth power keeps plan near 1 along most of the length and drops it to 0 at both ends,
    // so the half width goes from 0.85 in the middle to 0.85 × 0.55 = 0.4675.
    const float plan = std::sqrt(std::max(0.0f, 1 - std::pow(std::abs(t * 2 - 1), 6.0f)));
    const float width = 0.85f * (0.55f + 0.45f * plan);
    const float top =
        glm::mix(0.62f, 0.86f, Smooth(0.0f, 0.3f, t)) + 0.04f * Smooth(0.85f, 1.0f, t) - 0.12f * Smooth(0.8f, 1.0f, t);
    return Vec3(width, 0.22f + 0.04f * (1 - plan), top);
  });
  ids.push_back(AddThing(renderer, body, MakePaint(device, paintSrgb), pose));
  // Greenhouse: narrower, tumblehome, glass all round.
  auto cabin = Loft(-1.15f, 0.75f, 12, 20, 2.6f, [](float t) {
    // Rises over the first 35% and falls over the last 30%. At full rise the half width narrows
    // from 0.68 to 0.60 and the top climbs from 0.84 to 1.28.
    const float rise = Smooth(0.0f, 0.35f, t) * (1 - Smooth(0.7f, 1.0f, t));
    return Vec3(0.68f - 0.08f * rise, 0.78f, 0.84f + 0.44f * rise);
  });
  ids.push_back(AddThing(renderer, cabin, MakeGlass(device, {0.12f, 0.16f, 0.2f}, 0.7f), pose));
  // Roof panel over the glass, in paint.
  auto roof = Loft(-0.45f, 0.1f, 6, 20, 3.0f, [](float) { return Vec3(0.5f, 1.235f, 1.3f); });
  ids.push_back(AddThing(renderer, roof, MakePaint(device, paintSrgb), pose));
  // Wheels: tyres with dished chrome rims, filling their arches.
  auto tyre = MakeCylinder(0.315f, 0.22f, 28, Grey(0.09f));
  auto rim = MakeCylinder(0.2f, 0.02f, 20, Grey(1));
  auto rubber = MakeMatte(device, {0.05f, 0.05f, 0.05f});
  auto chrome = MakeChrome(device, {0.32f, 0.33f, 0.35f});
  chrome->SetFloat("uReflect", 0.3f);
  auto hub = MakeCylinder(0.07f, 0.03f, 12, Grey(1));
  auto hubPaint = MakeMatte(device, {0.04f, 0.04f, 0.04f});
  for (float side : {-1.0f, 1.0f}) {
    for (float axle : {-1.25f, 1.25f}) {
      // The axle height equals the tyre radius, so the tyre just touches y = 0. The four wheels
      // share their meshes and materials.
      const Mat4 wheel = pose * At({side * 0.74f, 0.315f, axle});
      ids.push_back(AddThing(renderer, tyre, rubber, wheel));
      // Offsets grow outwards on either side: the tyre's face is at 0.11 from the wheel centre,
      // the rim's at 0.115 and the hub's at 0.135, so none is buried in another.
      ids.push_back(AddThing(renderer, rim, chrome, wheel * At({side * 0.105f, 0, 0})));
      ids.push_back(AddThing(renderer, hub, hubPaint, wheel * At({side * 0.12f, 0, 0}), false));
    }
  }
  // Lamps: white heads that glow, red tails.
  auto head = MakeBox({0.34f, 0.1f, 0.06f});
  auto tail = MakeBox({0.38f, 0.1f, 0.05f});
  for (float side : {-1.0f, 1.0f}) {
    ids.push_back(AddThing(renderer, head, MakeLamp(device, {1.0f, 0.95f, 0.85f}, 3.0f),
                           pose * At({side * 0.52f, 0.58f, 2.13f}, side * 12), false));
    ids.push_back(AddThing(renderer, tail, MakeLamp(device, {0.9f, 0.05f, 0.04f}, 1.6f),
                           pose * At({side * 0.55f, 0.66f, -2.17f}, side * -8), false));
  }
  // A dark floor pan hides the underside.
  ids.push_back(AddThing(renderer, MakeBox({1.2f, 0.06f, 3.9f}), MakeMatte(device, {0.04f, 0.04f, 0.045f}),
                         pose * At({0, 0.25f, 0})));
  return ids;
}

RenderShowcase BuildRenderShowcase(Renderer& renderer, ParticleLayer& particles) {
  RenderDevice& device = renderer.Device();
  RenderShowcase show;
  Environment& env = renderer.Env();
  // Starts from defaults, so settings of an earlier scene do not linger in fields left unset
  // below.
  env = Environment{};
  env.sunDirection = glm::normalize(Vec3(-0.85f, -0.5f, -0.05f));  // low afternoon sun from behind the camera's left
  env.sunColour = {3.2f, 2.7f, 2.0f};
  env.skyZenith = {0.05f, 0.14f, 0.42f};
  env.skyHorizon = {0.42f, 0.48f, 0.58f};
  env.groundColour = {0.12f, 0.11f, 0.10f};
  env.fogDensity = 0.0028f;
  env.fogStart = 30;
  env.ambient = 1.7f;

  auto add = [&](std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Mat4& world,
                 bool shadows = true) {
    show.renderables.push_back(AddThing(renderer, std::move(mesh), std::move(material), world, shadows));
  };
  // Fixed scenery is merged by material, as the game does: one draw per material, not one per post.
  std::vector<std::pair<std::shared_ptr<Material>, std::shared_ptr<Mesh>>> merged;
  auto addStatic = [&](const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                       const Mat4& world) {
    // Materials are matched by pointer, so props merge only when they share the same material
    // object, not merely equal values.
    auto found = std::find_if(merged.begin(), merged.end(), [&](const auto& entry) { return entry.first == material; });
    if (found == merged.end()) {
      merged.emplace_back(material, Mesh::Create());
      // emplace_back may move the storage, so the iterator is taken afresh.
      found = merged.end() - 1;
    }
    // The world transform is baked into the vertices here, which is why the merged meshes are
    // later added with an identity matrix.
    found->second->Append(*mesh, 0, world);
  };

  // The lot: asphalt with grain in a wide apron, painted edges and a kerb.
  auto asphalt = MakeMatte(device, {0.55f, 0.55f, 0.56f}, AsphaltTexture());
  asphalt->SetVector("uMainTexST", Vec4(1, 1, 0, 0));
  // Nine by nine tiles of 60 m cover 270 m in each direction from the origin.
  for (int cz = -4; cz <= 4; ++cz)
    for (int cx = -4; cx <= 4; ++cx)
      add(MakeGround({60, 60}, 6, 9.0f), asphalt, At({cx * 60.0f, 0, cz * 60.0f}), false);
  auto paint = MakeMatte(device, {0.92f, 0.92f, 0.88f});
  // A strip 0.01 thick centred at 0.005 rests on the ground with its top 1 cm up, clear of the
  // asphalt's depth.
  for (int i = -12; i <= 12; ++i) addStatic(MakeBox({0.15f, 0.01f, 2.6f}), paint, At({-5.0f, 0.005f, i * 4.0f}));
  auto kerbRed = MakeMatte(device, {0.75f, 0.1f, 0.08f});
  auto kerbWhite = MakeMatte(device, {0.9f, 0.9f, 0.88f});
  // Blocks 1.5 m long at 1.5 m spacing lie end to end, odd ones red and even ones white.
  for (int i = -20; i <= 14; ++i)
    addStatic(MakeBox({0.9f, 0.08f, 1.5f}), (i & 1) ? kerbRed : kerbWhite, At({-6.0f, 0.04f, i * 1.5f}));

  // Concrete walls with tyre stacks, their feet darkened by baked occlusion.
  auto concrete = MakeMatte(device, {0.62f, 0.6f, 0.56f});
  // One run of wall: blocks laid end to end would open hairline cracks against the sky along their tops.
  auto wall = MakeBox({0.5f, 1.1f, 68.0f});
  BakeGroundOcclusion(*wall, 1.1f);
  // The box is long in z; the quarter turn lays it along x from -34 to 34.
  addStatic(wall, concrete, At({0, 0.55f, -16.0f}, 90));
  // At 0.52 against the wall's 0.5 it stands 1 cm proud on both faces, so the two do not fight for
  // the same depth.
  auto joint = MakeBox({0.52f, 1.1f, 0.03f});
  auto jointPaint = MakeMatte(device, {0.35f, 0.34f, 0.32f});
  for (int i = -8; i <= 8; ++i) addStatic(joint, jointPaint, At({i * 4.0f + 2, 0.55f, -16.0f}, 90));
  auto tyreStack = MakeCylinder(0.33f, 0.25f, 16, Grey(0.12f));
  auto stackRubber = MakeMatte(device, {0.07f, 0.07f, 0.075f});
  for (int stack = 0; stack < 6; ++stack)
    for (int level = 0; level < 3; ++level)
      addStatic(tyreStack, stackRubber,
                At({-9.0f + stack * 0.7f, 0.33f, -15.2f}) * glm::rotate(Mat4(1), glm::radians(90.0f), kForward) *
                    glm::translate(Mat4(1), Vec3(0.13f + level * 0.25f - 0.33f, 0, 0)));

  // Light masts with glowing heads, every 16 m.
  auto mast = MakeBox({0.18f, 9, 0.18f});
  auto steel = MakeMatte(device, {0.45f, 0.46f, 0.5f});
  auto lampHead = MakeBox({1.2f, 0.25f, 0.5f});
  auto lampGlow = MakeLamp(device, {1.0f, 0.92f, 0.7f}, 2.5f);
  for (int i = -3; i <= 3; ++i) {
    addStatic(mast, steel, At({i * 16.0f, 4.5f, -17.5f}));
    addStatic(lampHead, lampGlow, At({i * 16.0f, 9.0f, -17.0f}, 90));
  }
  // Comes after the last addStatic, since a material first seen later would never reach the
  // renderer.
  for (auto& [material, mesh] : merged) add(mesh, material, Mat4(1));

  // Ridges all round in the distance, so the world has no edge; the fog paints them blue.
  {
    constexpr int kSteps = 96;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    for (int s = 0; s <= kSteps; ++s) {
      const float a = 2 * kPi * s / kSteps;
      // A whole-number y makes each noise one-dimensional. The slow one shapes the massif and the
      // fast one the peaks, for heights between 25 and 105.
      const float height = 25 + 55 * ValueNoise(s * 0.35f, 3.0f, 64) + 25 * ValueNoise(s * 1.3f, 7.0f, 64);
      const Vec3 dir{std::sin(a), 0, std::cos(a)};
      positions.push_back(dir * 420.0f + Vec3(0, -5, 0));
      positions.push_back(dir * 390.0f + Vec3(0, height, 0));
    }
    for (int s = 0; s < kSteps; ++s) {
      // Each step stored a foot at 2s and a crest at 2s + 1, so b to b + 3 are the corners of one
      // quad. The loop above runs one step further to supply the last pair.
      const auto b = static_cast<std::uint32_t>(s * 2);
      indices.insert(indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    auto ridges = Mesh::Create();
    ridges->SetPositions(std::move(positions));
    ridges->SetIndices(0, std::move(indices));
    ridges->RecalculateNormals();
    auto rock = MakeMatte(device, {0.32f, 0.36f, 0.33f});
    // Drawn from both sides, so the winding of the strip does not matter.
    rock->cull = CullMode::Off;
    add(ridges, rock, Mat4(1), false);
  }

  // The car, mid-drift, tied to the road by a soft shadow.
  constexpr float kCarYaw = 0;
  constexpr float kDriftAngle = 30;  // degrees between heading and travel
  const Mat4 carPose = At({0, 0, 0}, kCarYaw);
  for (auto id : AddShowcaseCar(renderer, carPose, {0.62f, 0.05f, 0.04f})) show.renderables.push_back(id);
  auto blob = MakeBlobShadowMesh();
  // Lifted to 0.015, above the road, to keep the shadow out of a depth fight with it, and
  // stretched to a little more than the car's width and length.
  add(blob, MakeBlobShadowMaterial(device, 0.75f),
      carPose * glm::translate(Mat4(1), Vec3(0, 0.015f, 0)) * glm::scale(Mat4(1), Vec3(2.1f, 1, 4.9f)), false);

  // Tyre smoke from both rear wheels, left behind along the arc the car came round.
  ParticleSettings smoke;
  smoke.ratePerSecond = 20;
  smoke.lifetime = {2.2f, 3.6f};
  smoke.startSpeed = {1.5f, 3.0f};
  smoke.startSize = {1.3f, 2.0f};
  smoke.growth = 1.6f;
  smoke.direction = {0.3f, 0.9f, -0.9f};
  smoke.spread = 30;
  smoke.drag = 1.2f;
  smoke.wind = {0.8f, 0.45f, 0.3f};
  smoke.turbulence = 0.7f;
  smoke.startColour = {0.92f, 0.92f, 0.94f, 0.85f};
  smoke.endColour = {0.8f, 0.8f, 0.84f, 0.0f};
  smoke.fadeIn = 0.08f;
  smoke.maxParticles = 300;
  constexpr float kStep = 1.0f / 30;
  // 48 steps of 1/30 s look back 1.6 s. That is less than the shortest lifetime of 2.2 s, so the
  // oldest smoke is still there in the finished scene.
  constexpr int kSteps = 48;
  constexpr float kArcRadius = 14;  // metres
  for (float side : {-1.0f, 1.0f}) {
    auto system = std::make_shared<ParticleSystem>(smoke, side > 0 ? 7u : 3u);
    for (int step = 0; step <= kSteps; ++step) {
      // The car came along a circle and slid sideways into its final pose.
      const float back = (kSteps - step) * kStep;  // seconds before now
      // At 0.9 rad/s on a 14 m radius the car moves at 12.6 m/s; the first step starts 1.44 rad,
      // about 82°, back along the arc.
      const float angle = -back * 0.9f;
      const Vec3 centre{kArcRadius, 0, 0};
      const Vec3 onArc = centre + Vec3(-std::cos(angle), 0, std::sin(angle)) * kArcRadius;
      // On the last step the angle is 0, onArc is the origin and the two drift turns cancel,
      // leaving exactly carPose with the rear wheel's offset. Earlier steps swing the whole arc by
      // the drift angle, so the car travels at a slant to its heading.
      const Mat4 pose = At(Vec3(carPose[3])) * At(Vec3(0), kCarYaw - kDriftAngle) *
                        At(onArc, kDriftAngle + glm::degrees(angle)) * At({side * 0.74f, 0.12f, -1.25f});
      // Each step emits from where the wheel was at that moment, so the smoke trails along the arc
      // instead of piling up at the final position.
      system->Simulate(kStep, pose);
    }
    particles.Add(system);
    show.smoke.push_back(system);
  }

  // A three-quarter view from the front, low, as a photographer would stand.
  show.camera.view = glm::lookAtLH(Vec3(5.4f, 1.6f, 5.4f), Vec3(-1.6f, 0.8f, -1.2f), kUp);
  show.camera.fieldOfView = 46;
  show.camera.farPlane = 1500;
  return show;
}

namespace {

/// Puts the venue into the render world while enabled, and takes it out again.
class ShowcaseVenue : public Component {
 protected:
  // Does nothing when the world has no scene renderer; renderer_ then stays null, which tells
  // OnDisable that there is nothing to remove. The camera is optional: the venue is built even if
  // no sibling node called Camera is found.
  void OnEnable() override {
    SceneRenderer* scene = SceneRenderer::For(GetWorld());
    if (!scene) return;
    show_ = BuildRenderShowcase(scene->GetRenderer(), scene->Particles());
    renderer_ = &scene->GetRenderer();
    particles_ = &scene->Particles();
    Node* eyeNode = GetNode().Parent() ? GetNode().Parent()->Find("Camera") : nullptr;
    if (Camera* camera = eyeNode ? eyeNode->Get<Camera>() : nullptr) {
      Node& eye = camera->GetNode();
      // A view matrix takes world to eye, so its inverse is the eye's pose: column 3 is the
      // position and the upper 3×3, free of scale, is the rotation.
      const Mat4 pose = glm::inverse(show_.camera.view);
      eye.SetPosition(Vec3(pose[3]));
      eye.SetRotation(glm::quat_cast(glm::mat3(pose)));
      camera->fieldOfView = show_.camera.fieldOfView;
    }
  }
  void OnDisable() override {
    if (!renderer_) return;
    // The list includes the car's parts as well as the scenery, so this empties everything the
    // build added to the render world.
    for (auto id : show_.renderables) renderer_->World().Remove(id);
    for (const auto& system : show_.smoke) particles_->Remove(system.get());
    show_ = {};
    // Cleared last and tested first, so a second disable without an enable between is harmless.
    renderer_ = nullptr;
  }

 private:
  RenderShowcase show_;
  Renderer* renderer_ = nullptr;
  ParticleLayer* particles_ = nullptr;
};

}  // namespace

// The camera node is added before the venue, so it can already be found by name when the venue is
// enabled.
void BuildRenderShowcase(Node& root) {
  Node& eye = root.AddChild("Camera");
  eye.SetTag("MainCamera");
  eye.Add<Camera>();
  root.AddChild("Venue").Add<ShowcaseVenue>();
}

}  // namespace cs
