/*
 * Flattens a built car's liveries into picture bytes, each picture preceded by its length, and
 * applies such bytes back to a car. Encoding draws quads into a temporary target, reads it back
 * and compresses it: the body as JPEG over its paint, the window as PNG with its alpha. A picture
 * that cannot be made becomes an empty span, which Frame writes as length 0 and decoding skips.
 * The blend materials are cached and shared, so drawing code changes copies of them, not the
 * cached ones.
 */
#include "car/assembly/livery_image_bytes.h"

#include "car/assembly/car_structure.h"
#include "engine/render/command_list.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/texture.h"

#include <stdexcept>

namespace cs {

namespace {

// Needs four readable bytes from `at`. They are widened to unsigned before shifting, so a top byte
// of 128 or more does not overflow a signed int.
std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint32_t value = std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
                              (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
  return static_cast<std::int32_t>(value);
}

// Lowest byte first, matching ReadInt32: 300 is written as 44, 1, 0, 0 and read back as 44 + 256.
void WriteInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Both blend materials draw through the livery layer shader: a flat quad covering the target, no camera.
constexpr const char* kImageShader = "shaders/decal";

struct CachedMaterial {
  RenderDevice* device = nullptr;
  std::shared_ptr<Material> material;
};

std::shared_ptr<Material> MakeImageMaterial(RenderDevice& device, const BlendState& blend) {
  auto material = device.MakeMaterial(kImageShader);
  if (!material) return nullptr;
  material->blend = blend;
  // Without depth or culling the quads simply cover each other in the order they are recorded.
  material->depthTest = false;
  material->depthWrite = false;
  material->cull = CullMode::Off;
  material->castsShadows = false;
  material->SetFloat("_AlphaMode", 0);
  material->SetColour("_Color", Vec4(1));
  material->SetVector("_MainTex_ST", Vec4(1, 1, 0, 0));
  return material;
}

std::shared_ptr<Material> Cached(CachedMaterial& cache, RenderDevice& device, const BlendState& blend) {
  // Rebuilt when another device asks, and also when the last attempt gave no material, so a
  // failure is retried on the next call.
  if (cache.device != &device || !cache.material) cache = {&device, MakeImageMaterial(device, blend)};
  return cache.material;
}

// The corners already span the target from -1 to 1, so an identity matrix is enough to draw it.
// The v coordinate is 0 at the top edge and 1 at the bottom. The mesh is built on the first call
// and shared afterwards.
const std::shared_ptr<Mesh>& FullQuad() {
  static const std::shared_ptr<Mesh> quad = [] {
    auto mesh = Mesh::Create();
    mesh->SetPositions({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
    mesh->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetIndices(0, {0, 2, 1, 0, 3, 2});
    return mesh;
  }();
  return quad;
}

RenderDevice* DeviceOf(CarStructure& car) {
  SceneRenderer* scene = SceneRenderer::For(car.GetWorld());
  return scene ? &scene->GetRenderer().Device() : nullptr;
}

/// A temporary 2-D target of the texture's size, drawn by `record` and read back. The device's own target,
/// viewport and camera stay as they were.
template <class Record>
std::optional<Image> DrawAndReadBack(RenderDevice& device, const Texture& like, Record record) {
  RenderTextureSettings settings;
  settings.width = like.Width();
  settings.height = like.Height();
  settings.depth = false;
  auto target = RenderTexture::Create(settings);
  if (!target) return std::nullopt;
  CommandList list;
  list.SetRenderTarget(target);
  // A false from `record` gives up before anything is sent to the device.
  if (!record(list)) return std::nullopt;
  device.Execute(list);
  return target->ReadPixels();
}

}  // namespace

std::shared_ptr<Material> LiveryImageBytes::GetImageAddColorMat(RenderDevice& device) {
  static CachedMaterial cache;
  // The colour factors add source to target, so 0.25 drawn on 0.5 gives 0.75; the alpha factors
  // keep the target's alpha.
  return Cached(cache, device,
                BlendState::Enabled(BlendFactor::One, BlendFactor::One, BlendFactor::Zero, BlendFactor::One));
}

std::shared_ptr<Material> LiveryImageBytes::GetImageAlphaBlendMat(RenderDevice& device) {
  static CachedMaterial cache;
  // A source of 1 with alpha 0.25 over a target of 0 gives 0.25. The target's alpha is kept here
  // too.
  return Cached(
      cache, device,
      BlendState::Enabled(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::Zero, BlendFactor::One));
}

std::optional<std::vector<std::uint8_t>> LiveryImageBytes::EncodeBodyLivery(CarStructure& car) {
  const std::shared_ptr<Texture> livery = car.decalTexture();
  RenderDevice* device = DeviceOf(car);
  if (!livery || !device) return std::nullopt;
  Vec4 paint(1);
  if (const auto& colour = car.colorData())
    paint = Vec4(colour->body.r, colour->body.g, colour->body.b, colour->body.a) / 255.0f;
  // Despite its name, colorAdd multiplies the paint channel by channel: 0.8 with 0.5 gives 0.4.
  if (const CarDefine* model = car.data() ? car.data()->def() : nullptr)
    paint *= Vec4(model->colorAdd.r, model->colorAdd.g, model->colorAdd.b, model->colorAdd.a);
  const AppliqueApplier* applique = car.appliqueApplier();
  const auto image = DrawAndReadBack(*device, *livery, [&](CommandList& list) {
    // The order makes the picture: paint first, the applique added onto it, then the livery
    // blended over both. Without the blend material there is no picture at all, while a missing
    // add material only leaves out the applique.
    list.ClearTarget(paint, false);
    auto blend = GetImageAlphaBlendMat(*device);
    if (!blend) return false;
    if (applique && applique->t2d) {
      if (auto add = GetImageAddColorMat(*device)) {
        Material tiled = *add;
        tiled.SetTexture("_MainTex", applique->t2d);
        tiled.SetVector("_MainTex_ST", Vec4(applique->tiling, applique->offset));
        list.DrawMesh(FullQuad(), 0, Mat4(1), tiled);
      }
    }
    Material over = *blend;
    over.SetTexture("_MainTex", livery);
    list.DrawMesh(FullQuad(), 0, Mat4(1), over);
    return true;
  });
  if (!image) return std::nullopt;
  return EncodeJpeg(*image, kBodyJpegQuality);
}

std::optional<std::vector<std::uint8_t>> LiveryImageBytes::EncodeWindowLivery(CarStructure& car) {
  const std::shared_ptr<Texture> window = car.windowTexture();
  RenderDevice* device = DeviceOf(car);
  if (!window || !device) return std::nullopt;
  const auto image = DrawAndReadBack(*device, *window, [&](CommandList& list) {
    auto blend = GetImageAlphaBlendMat(*device);
    if (!blend) return false;
    // A plain copy: the picture keeps its own alpha.
    Material copy = *blend;
    // The shared blend keeps the target's alpha, which would lose the window's own, so the copy
    // gets a default state instead.
    copy.blend = BlendState{};
    copy.SetTexture("_MainTex", window);
    list.DrawMesh(FullQuad(), 0, Mat4(1), copy);
    return true;
  });
  if (!image) return std::nullopt;
  return EncodePng(*image);
}

std::vector<std::uint8_t> LiveryImageBytes::EncodeLiveryToImageBytes(CarStructure& car) {
  const auto body = EncodeBodyLivery(car);
  const auto window = EncodeWindowLivery(car);
  // Each picture may be missing without the other: a car with only a window livery gives a body
  // length of 0 followed by the window picture.
  return Frame(body ? std::span<const std::uint8_t>(*body) : std::span<const std::uint8_t>(),
               window ? std::span<const std::uint8_t>(*window) : std::span<const std::uint8_t>());
}

void LiveryImageBytes::TestEncodeBodyLivery(CarStructure& car) {
  const auto bytes = EncodeLiveryToImageBytes(car);
  DecodeLiveryImageBytes(car, bytes);
}

void LiveryImageBytes::DecodeLiveryImageBytes(CarStructure& car, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kFields = 8;
  // The two length fields alone take 8 bytes, so an input of that size holds no picture.
  if (bytes.size() <= kFields) return;
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t bodyLength = ReadInt32(bytes, 0);
  // Lengths are held in 64 bits, so adding 8 to a large int32 cannot overflow. The 8 also reserves
  // room for the second length field read below: in 100 bytes the body may take at most 92.
  if (bodyLength < 0 || 8 + bodyLength > size) {
    throw std::invalid_argument("livery image bytes: body length " + std::to_string(bodyLength) + " does not fit " +
                                std::to_string(size) + " bytes");
  }
  std::int64_t windowLength = ReadInt32(bytes, static_cast<std::size_t>(4 + bodyLength));
  if (8 + bodyLength + windowLength > size) {
    throw std::invalid_argument("livery image bytes: window length " + std::to_string(windowLength) + " does not fit " +
                                std::to_string(size) + " bytes");
  }
  TextureSettings settings;
  settings.mips = true;
  if (bodyLength > 0) {
    const auto body = bytes.subspan(4, static_cast<std::size_t>(bodyLength));
    car.ApplyExternalDecal(Texture::FromBytes(body, ImageFormat::Jpeg, "hosted body livery", settings));
  }
  if (windowLength > 0) {
    // The window starts after both length fields and the body: a body of 60 bytes puts it at
    // offset 68.
    const auto window = bytes.subspan(static_cast<std::size_t>(8 + bodyLength), static_cast<std::size_t>(windowLength));
    car.ApplyExternalWindowPaper(Texture::FromBytes(window, ImageFormat::Png, "hosted window livery", settings));
  }
}

std::vector<std::uint8_t> LiveryImageBytes::Frame(std::span<const std::uint8_t> body,
                                                  std::span<const std::uint8_t> window) {
  std::vector<std::uint8_t> out;
  // A body of 20 bytes and no window give 28 bytes in all. Each size must fit an int32.
  out.reserve(8 + body.size() + window.size());
  WriteInt32(out, static_cast<std::int32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  WriteInt32(out, static_cast<std::int32_t>(window.size()));
  out.insert(out.end(), window.begin(), window.end());
  return out;
}

}  // namespace cs
