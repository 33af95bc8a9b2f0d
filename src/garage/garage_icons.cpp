/*
 * Draws the garage's part pictures in code instead of loading image files. The flat ones are
 * shading functions that Paint runs over a square of pixels; part and suit icons come from
 * RenderModel, a small software renderer that draws a node's meshes into an image. PartIcon and
 * SuitIcon build their templates under a switched-off studio node, render them and destroy the
 * node. The icon and rim lookups go through the current IconCache if there is one and otherwise
 * draw afresh on each call, while Register offers the fixed pictures as assets.
 */
#include "garage/garage_icons.h"

#include "core/reflection.h"
#include "data/car_define.h"
#include "data/part_define.h"
#include "engine/base/colour_byte.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace cs::garage_icons {

namespace {

constexpr float kPi = 3.14159265f;

// Eases from 0 at edge0 to 1 at edge1. The edges may be given in falling order, which turns the
// ramp round: Smooth(-0.2, -1, y) grows as y sinks. They must not be equal, as their difference is
// the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

/// Straight-alpha "over" of one pixel.
void Blend(Image& image, int x, int y, Vec4 c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || c.a <= 0) return;
  const Rgba8 d = image.At(x, y);
  const float da = d.a / 255.0f;
  const float a = c.a + da * (1 - c.a);
  if (a <= 0) return;
  // Colours are not premultiplied, so the weighted sum is divided by the resulting alpha.
  // Half-transparent white over opaque black gives 0.5 / 1, a mid grey; over an empty pixel the
  // new colour stays unchanged.
  auto mix = [&](float s, std::uint8_t dst) { return (s * c.a + dst / 255.0f * da * (1 - c.a)) / a; };
  image.Set(x, y, {UnitToByte(mix(c.r, d.r)), UnitToByte(mix(c.g, d.g)), UnitToByte(mix(c.b, d.b)), UnitToByte(a)});
}

/// Paints a picture of `size` × `size` with `shade(x, y)` in -1..1 from the centre (y up) at the offset.
void Paint(Image& image, int ox, int oy, int size, const std::function<Vec4(float, float)>& shade) {
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres, so a 128-pixel picture runs from -0.996 to 0.996 and stays
      // symmetrical.
      const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
      Blend(image, ox + x, oy + y, shade(u, v));
    }
  }
}

std::shared_ptr<ui::Sprite> SpriteOf(const Image& image) {
  auto sprite = std::make_shared<ui::Sprite>(ui::Sprite::FromTexture(
      Texture::FromImage(image, {TextureFilter::Linear, TextureWrap::Clamp, false}), image.width, image.height));
  return sprite;
}

// Full between the two radii, with a soft edge of 0.02 outside either of them.
float Ring(float r, float inner, float outer) {
  return Smooth(inner - 0.02f, inner, r) * (1 - Smooth(outer, outer + 0.02f, r));
}

/// A number taken from the digits in a name ("RIM_CLASSIC5" gives 5), else from its letters.
int SpokesOf(const std::string& path) {
  int digits = 0;
  bool any = false;
  for (char c : path) {
    if (c >= '0' && c <= '9') {
      // Digits are joined across the whole name, so "A1B2" counts as 12.
      digits = digits * 10 + (c - '0');
      any = true;
    }
  }
  // Outside 3 to 12 the number is no believable spoke count: "R20_5" gives 205 and falls through
  // to the hash, which picks the same count for the same name each time.
  if (any && digits >= 3 && digits <= 12) return digits;
  unsigned hash = 2166136261u;
  for (char c : path) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  const int choices[] = {5, 6, 7, 8, 10};
  return choices[hash % 5];
}

Image DefaultIcon() {
  Image image(kIconSize, kIconSize);
  Paint(image, 0, 0, kIconSize, [](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    // The outer radius swings between 0.62 and 0.70 eight times round the circle, which makes the
    // teeth of a gear; the next line cuts the hole in its middle.
    const float teeth = 0.62f + 0.08f * Smooth(-0.2f, 0.2f, std::sin(a * 8));
    const float body = (1 - Smooth(teeth, teeth + 0.02f, r)) * Smooth(0.22f, 0.24f, r);
    const float light = 0.72f + 0.2f * y;
    return Vec4(light, light, light * 1.04f, body * 0.9f);
  });
  return image;
}

Image BlankIcon() {
  Image image(kIconSize, kIconSize);
  Paint(image, 0, 0, kIconSize, [](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float ring = Ring(r, 0.5f, 0.6f);
    // Distance from the line x + y = 0, so the bar runs from upper left to lower right. It ends
    // where the ring begins.
    const float d = std::abs(x + y) / std::sqrt(2.0f);
    const float slash = (1 - Smooth(0.05f, 0.07f, d)) * (1 - Smooth(0.5f, 0.52f, r));
    return Vec4(0.85f, 0.35f, 0.3f, std::max(ring, slash) * 0.95f);
  });
  return image;
}

/// The highlight laid over a paint swatch; the swatch's own colour shows through.
Image PaintCover(int type) {
  Image image(kIconSize, kIconSize);
  Paint(image, 0, 0, kIconSize, [type](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    // A round highlight up and to the left of the centre, used by each type but glass.
    const float blob = 1 - Smooth(0.0f, 0.55f, std::sqrt((x + 0.35f) * (x + 0.35f) + (y - 0.4f) * (y - 0.4f)));
    const float bottom = Smooth(-0.2f, -1.0f, y);
    Vec4 c{1, 1, 1, 0};
    switch (type) {
      case 0:  // gloss: a soft sheen and a bright spot
        c.a = 0.55f * blob * blob + 0.15f * Smooth(0.2f, 1.0f, y);
        // Below y = -0.2 the white sheen gives way to a black shade that deepens towards the lower
        // edge.
        if (bottom > 0) c = {0, 0, 0, 0.25f * bottom};
        break;
      case 1:  // matte: a dull even sheen
        c.a = 0.12f * blob;
        if (bottom > 0) c = {0, 0, 0, 0.15f * bottom};
        break;
      case 2: {  // glass: two hard streaks and a clear rim
        const float s = x * 0.8f + y;
        const float streak =
            (1 - Smooth(0.06f, 0.09f, std::abs(s - 0.35f))) + 0.6f * (1 - Smooth(0.02f, 0.04f, std::abs(s - 0.6f)));
        c.a = std::clamp(0.7f * streak + 0.3f * Ring(r, 0.9f, 0.97f), 0.0f, 0.85f);
        break;
      }
      default: {  // exotic: a shifting sheen with flakes
        const float hue = (x - y) * 1.5f;
        // Three sines about a third of a turn apart, so red, green and blue peak in different
        // places along the diagonal.
        c = {0.5f + 0.5f * std::sin(hue), 0.5f + 0.5f * std::sin(hue + 2.1f), 0.5f + 0.5f * std::sin(hue + 4.2f),
             0.28f};
        // Splits the picture into 48 by 48 cells. The next line turns a cell's numbers into a
        // scattered but repeatable value from 0 to 1, and values above 0.93 become flakes, so the
        // pattern is the same on each drawing.
        const float fx = std::floor((x + 1) * 24), fy = std::floor((y + 1) * 24);
        const float flake = std::fmod(std::abs(std::sin(fx * 12.9898f + fy * 78.233f) * 43758.5453f), 1.0f);
        if (flake > 0.93f) c = {1, 1, 1, 0.85f};
        c.a = std::max(c.a, 0.5f * blob * blob);
        break;
      }
    }
    return c;
  });
  return image;
}

Image TirePicture(const std::string& name) {
  // Wider tread blocks for grippier names: the look follows the name, the same every time.
  unsigned hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // The hash gives 18, 22, 26 or 30 blocks. With stripe at 0.50, 0.58 or 0.66 the coloured line
  // lies at 0.60, 0.68 or 0.76, inside the tread that starts at 0.8.
  const int blocks = 18 + static_cast<int>(hash % 4) * 4;
  const float stripe = 0.5f + (hash % 3) * 0.08f;
  Image image(kIconSize, kIconSize);
  Paint(image, 0, 0, kIconSize, [blocks, stripe](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    Vec4 c{0, 0, 0, 0};
    if (r < 0.95f && r > 0.42f) {
      const float wall = 0.12f + 0.08f * Smooth(0.95f, 0.55f, r) + 0.06f * y;
      c = {wall, wall, wall * 1.05f, 1};
      if (r > 0.8f) {
        // A whole number of blocks makes the pattern meet without a seam where atan2 jumps from pi
        // to -pi.
        const float groove = Smooth(-0.3f, 0.3f, std::sin(a * blocks));
        const float t = 0.08f + 0.06f * groove;
        c = {t, t, t, 1};
      }
      if (std::abs(r - stripe - 0.1f) < 0.012f) c = {0.75f, 0.72f, 0.2f, 1};  // the sidewall's coloured line
    }
    if (r <= 0.42f && r > 0.2f) c = {0.55f, 0.56f, 0.6f, 1};
    c.a *= 1 - Smooth(0.95f, 0.97f, r);
    return c;
  });
  return image;
}

// Four 128-pixel layers of one wheel share a 256-pixel sheet, each in its own quarter. Row 0 is
// the bottom, so an offset of 128 in y means the upper half.
Image RimPicture(const std::string& path) {
  const int spokes = SpokesOf(path);
  Image image(256, 256);
  // Outside (upper left): the lip, white to take the outside colour.
  Paint(image, 0, 128, 128, [](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float l = 0.8f + 0.2f * y;
    return Vec4(l, l, l, Ring(r, 0.78f, 0.95f));
  });
  // Spokes (upper right).
  Paint(image, 128, 128, 128, [spokes](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    const float sector = 2 * kPi / spokes;
    // Angle from the middle of the nearest spoke. Adding 8 pi keeps fmod's input positive and is a
    // whole number of sectors, so it shifts nothing. With 5 spokes a sector is 72 degrees and the
    // first spoke stands at 36.
    const float local = std::fmod(a + 8 * kPi, sector) - sector / 2;
    const float width = 0.09f + 0.12f * (1 - r);
    // The angle times r is a length along the arc, so a spoke's width is set in picture units; it
    // narrows from the hub to the lip instead of fanning out.
    const float arm = (1 - Smooth(width, width + 0.03f, std::abs(local) * r + 0.02f)) * Smooth(0.14f, 0.18f, r) *
                      (1 - Smooth(0.78f, 0.8f, r));
    const float hub = Ring(r, 0.16f, 0.3f);
    const float l = 0.78f + 0.22f * (y * 0.5f + 0.5f);
    return Vec4(l, l, l, std::max(arm, hub));
  });
  // Add (lower left): the dark barrel behind the spokes and the centre cap.
  Paint(image, 0, 0, 128, [](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float barrel = 1 - Smooth(0.78f, 0.8f, r);
    const float l = 0.6f + 0.4f * Smooth(0.8f, 0.2f, r);
    return Vec4(l, l, l, barrel);
  });
  // Light (lower right): the shine on the lip.
  Paint(image, 128, 0, 128, [](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    // The shine is brightest at 2.2 radians, to the upper left, and fades out about 72 degrees to
    // either side.
    const float arc = Ring(r, 0.82f, 0.9f) * Smooth(0.3f, 1.0f, std::cos(a - 2.2f));
    return Vec4(1, 1, 1, 0.8f * arc);
  });
  return image;
}

// One flat-coloured face with a unit normal. RenderModel fills it in world space and later turns
// it into camera space in place.
struct Triangle {
  Vec3 p[3];
  Vec3 colour;
  Vec3 normal;
};

}  // namespace

// Collects the triangles in world space, turns them to a fixed view without perspective, fits them
// to the picture, draws them at double size with a depth buffer and averages down. Nothing to draw
// gives back the image as constructed.
Image RenderModel(Node& root, int size) {
  std::vector<MeshRenderer*> renderers;
  root.GetAllInChildren(renderers);
  if (auto* own = root.Get<MeshRenderer>()) renderers.push_back(own);
  std::vector<Triangle> triangles;
  for (MeshRenderer* renderer : renderers) {
    if (!renderer->mesh) continue;
    const Mesh& mesh = *renderer->mesh;
    const Mat4& m = renderer->GetNode().LocalToWorld();
    const auto& positions = mesh.Positions();
    const auto& colours = mesh.Colours();
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
      Vec3 base{0.72f, 0.73f, 0.76f};
      const auto& materials = renderer->materials;
      if (!materials.empty()) {
        // Submeshes beyond the material list share its last entry: three submeshes with two
        // materials use 0, 1 and 1.
        const auto& material = materials[std::min<std::size_t>(sub, materials.size() - 1)];
        if (material) {
          const Vec4 linear = material->Properties().GetVector("uColour", Vec4(0.5f, 0.5f, 0.55f, 1));
          // The material colour is linear and the picture is not, so it is brightened for display:
          // 0.5 becomes about 0.73.
          base = Vec3(std::pow(linear.r, 1 / 2.2f), std::pow(linear.g, 1 / 2.2f), std::pow(linear.b, 1 / 2.2f));
        }
      }
      const auto& indices = mesh.Indices(sub);
      for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle t;
        Vec3 tint{0};
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
          const std::uint32_t index = indices[i + k];
          // One index past the vertices drops the whole triangle, so positions is never read out
          // of range.
          if (index >= positions.size()) {
            valid = false;
            break;
          }
          t.p[k] = Vec3(m * Vec4(positions[index], 1));
          // A vertex without a colour counts as white and leaves the material colour as it is.
          if (index < colours.size()) {
            tint += Vec3(colours[index].r, colours[index].g, colours[index].b) / 255.0f;
          } else {
            tint += Vec3(1);
          }
        }
        if (!valid) continue;
        t.colour = base * (tint / 3.0f);
        const Vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
        const float length = glm::length(n);
        // A triangle without area has no direction, and normalising it would divide by almost
        // zero.
        if (length < 1e-12f) continue;
        t.normal = n / length;
        triangles.push_back(t);
      }
    }
  }
  Image result(size, size);
  if (triangles.empty()) return result;

  // A three-quarter view from the front left and above, in camera space: x right, y up, z away.
  const Vec3 eye = glm::normalize(Vec3(-0.75f, 0.55f, 1.0f));
  const Quat view = LookRotation(-eye);
  const Quat toCamera = glm::inverse(view);
  Vec3 lo{1e9f}, hi{-1e9f};
  for (auto& t : triangles) {
    for (auto& p : t.p) {
      // Changes the stored points themselves; the loops below rely on camera-space coordinates.
      // The bounds are gathered here, after turning, because the fit is to the picture as seen.
      p = toCamera * p;
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    t.normal = toCamera * t.normal;
  }
  const int ss = size * 2;
  const Vec2 extent{hi.x - lo.x, hi.y - lo.y};
  // The longer side fills 84 percent: at size 128 the working picture is 256 wide and the model
  // spans about 215 of it. The small minimum keeps a model without extent from dividing by zero.
  const float scale = ss * 0.84f / std::max({extent.x, extent.y, 1e-4f});
  const Vec2 offset = Vec2(ss, ss) * 0.5f - Vec2(lo.x + hi.x, lo.y + hi.y) * 0.5f * scale;
  std::vector<float> depth(static_cast<std::size_t>(ss) * ss, 1e9f);
  std::vector<Vec4> colour(static_cast<std::size_t>(ss) * ss, Vec4(0));
  const Vec3 light = glm::normalize(Vec3(-0.4f, 0.8f, -0.45f));
  for (const auto& t : triangles) {
    Vec3 n = t.normal;
    // z points away from the viewer, so a positive one means the face looks away and is turned
    // round before lighting.
    if (n.z > 0) n = -n;  // both faces lit: thin panels are often single-sided
    const float diffuse = std::max(0.0f, glm::dot(n, light));
    const float rim = std::pow(1 - std::abs(n.z), 3.0f) * 0.25f;
    const Vec3 lit = t.colour * (0.38f + 0.62f * diffuse) + Vec3(rim);
    Vec3 s[3];
    for (int k = 0; k < 3; ++k) s[k] = Vec3(t.p[k].x * scale + offset.x, t.p[k].y * scale + offset.y, t.p[k].z);
    // The pixel box is clamped to the buffer, as the loops below index depth and colour without
    // further checks.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    const int x1 = std::min(ss - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    const int y1 = std::min(ss - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    // Signed, and so are the edge terms below; dividing one by the other gives positive weights
    // inside for either winding order.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (std::abs(area) < 1e-8f) continue;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
        const float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
        const std::size_t at = static_cast<std::size_t>(y) * ss + x;
        // The nearest surface wins whatever order the triangles come in; at equal depth the first
        // one drawn stays.
        if (z >= depth[at]) continue;
        depth[at] = z;
        colour[at] = Vec4(lit, 1);
      }
    }
  }
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Vec4 sum{0};
      for (int k = 0; k < 4; ++k) {
        const Vec4 c = colour[static_cast<std::size_t>(2 * y + k / 2) * ss + 2 * static_cast<std::size_t>(x) + k % 2];
        // Weighted by coverage, so empty samples thin the edge without darkening it: two red
        // samples out of four give pure red at alpha 0.5.
        sum += Vec4(Vec3(c) * c.a, c.a);
      }
      const float a = sum.a / 4;
      const Vec3 rgb = sum.a > 0 ? Vec3(sum) / sum.a : Vec3(0);
      result.Set(x, y, {UnitToByte(rgb.r), UnitToByte(rgb.g), UnitToByte(rgb.b), UnitToByte(a)});
    }
  }
  return result;
}

void Register(Resources& resources) {
  resources.AddAsset<ui::Sprite>("Part/default_icon", [] { return SpriteOf(DefaultIcon()); });
  resources.AddAsset<ui::Sprite>("Part/blank_icon", [] { return SpriteOf(BlankIcon()); });
  // The order must match the type numbers in PaintCover's switch, because the index is passed on
  // as the type.
  const char* covers[] = {"Part/Paint_Default", "Part/Paint_Matte", "Part/Paint_Glass", "Part/Paint_Exotic"};
  for (int type = 0; type < 4; ++type) {
    resources.AddAsset<ui::Sprite>(covers[type], [type] { return SpriteOf(PaintCover(type)); });
  }
  resources.AddAsset<Texture>("Part/rim_icon", [] {
    return Texture::FromImage(RimPicture("rim_icon"), {TextureFilter::Linear, TextureWrap::Clamp, false});
  });
}

namespace {
// Not owned: a cache puts itself here when created and takes itself out when destroyed. The last
// one created wins.
IconCache* current = nullptr;
}

IconCache* IconCache::Current() {
  return current;
}
void IconCache::OnCreate() {
  current = this;
}
void IconCache::OnDestroy() {
  // If a newer cache has taken over, destroying the older one must leave it in place.
  if (current == this) current = nullptr;
}

std::shared_ptr<ui::Sprite> PartIcon(World& world, const std::string& templatePath) {
  IconCache* cache = IconCache::Current();
  if (cache) {
    // A hit may be a stored null, meaning this path was tried before and gave no picture.
    if (auto found = cache->sprites.find(templatePath); found != cache->sprites.end()) return found->second;
  }
  std::shared_ptr<ui::Sprite> sprite;
  if (Resources::IsSafePath(templatePath) && world.GetResources().FindTemplate(templatePath)) {
    // Built switched off, so none of its parts wake up, then drawn and thrown away.
    Node& studio = world.SceneRoot().AddChild("IconStudio");
    studio.SetActive(false);
    Node& model = world.Instantiate(templatePath, &studio);
    Image picture = RenderModel(model, kIconSize);
    studio.Destroy();
    bool any = false;
    // Looks at the alpha bytes alone, at 3, 7, 11 and so on. A template that draws no visible
    // pixel leaves the sprite null rather than yielding an empty icon.
    for (std::size_t i = 3; i < picture.rgba.size() && !any; i += 4) any = picture.rgba[i] != 0;
    if (any) sprite = SpriteOf(picture);
  }
  // Stored even when null, so a path without a picture is not built again at the next request.
  if (cache) cache->sprites.emplace(templatePath, sprite);
  return sprite;
}

std::shared_ptr<ui::Sprite> SuitIcon(World& world, const Suit& suit) {
  // The prefix keeps suits apart from the template paths that share this map.
  const std::string key = "Suit:" + suit.suitName + ":" + suit.title;
  IconCache* cache = IconCache::Current();
  if (cache) {
    if (auto found = cache->sprites.find(key); found != cache->sprites.end()) return found->second;
  }
  Node& studio = world.SceneRoot().AddChild("IconStudio");
  studio.SetActive(false);
  bool any = false;
  for (const PartDefine* part : suit.GetPartDefines()) {
    const std::string path = "Part/" + ResourceUtils::TrimExtension(part->path);
    // A part whose path is refused or has no template is skipped, and the suit is drawn from the
    // others.
    if (!Resources::IsSafePath(path) || !world.GetResources().FindTemplate(path)) continue;
    world.Instantiate(path, &studio);
    any = true;
  }
  std::shared_ptr<ui::Sprite> sprite;
  if (any) {
    // Renders the studio node itself, so the parts appear together in one picture with a common
    // scale.
    Image picture = RenderModel(studio, kIconSize);
    sprite = SpriteOf(picture);
  }
  studio.Destroy();
  if (cache) cache->sprites.emplace(key, sprite);
  return sprite;
}

std::shared_ptr<ui::Sprite> TireIcon(const std::string& path) {
  IconCache* cache = IconCache::Current();
  if (!cache) return SpriteOf(TirePicture(path));
  auto& slot = cache->sprites[path];
  // An empty slot is drawn now, whether the lookup has just made it or PartIcon left a null under
  // the same path.
  if (!slot) slot = SpriteOf(TirePicture(path));
  return slot;
}

std::shared_ptr<Texture> RimTexture(const std::string& path) {
  // Captures path by reference, which holds because it is called before this function returns and
  // is not stored.
  auto make = [&] { return Texture::FromImage(RimPicture(path), {TextureFilter::Linear, TextureWrap::Clamp, false}); };
  IconCache* cache = IconCache::Current();
  if (!cache) return make();
  auto& slot = cache->textures[path];
  if (!slot) slot = make();
  return slot;
}

}  // namespace cs::garage_icons
