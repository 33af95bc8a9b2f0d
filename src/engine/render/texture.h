#pragma once
// Textures on the GPU: pictures, CPU-written tables, and render targets with read-back.
#include "engine/render/gl_object.h"
#include "engine/render/image.h"

#include <memory>
#include <vector>

namespace cs {

enum class TextureFilter { Nearest, Linear, Trilinear };
enum class TextureWrap { Clamp, Repeat };

struct TextureSettings {
  TextureFilter filter = TextureFilter::Trilinear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mips = true;
};

/// An RGBA8 texture. Shared by the materials that use it; dies with the last one.
class Texture {
 public:
  /// An empty texture of this size, or one holding `pixels` (rows bottom first).
  static std::shared_ptr<Texture> Create(int width, int height, const TextureSettings& settings = {},
                                         const Image* pixels = nullptr);
  static std::shared_ptr<Texture> FromImage(const Image& image, const TextureSettings& settings = {});
  /// PNG or JPEG bytes; null and a logged error naming `what` when they are damaged or too large.
  static std::shared_ptr<Texture> FromBytes(std::span<const std::uint8_t> bytes, ImageFormat format,
                                            const std::string& what, const TextureSettings& settings = {});

  /// A depth texture for shadow maps, read through a comparing sampler (sampler2DShadow).
  static std::shared_ptr<Texture> CreateDepth(int width, int height);

  /// Rewrites every pixel (a CPU-written table); sizes must match.
  void Update(const Image& pixels);
  void GenerateMips();
  void SetFilter(TextureFilter filter);
  /// The top level's pixels (rows bottom first), read back through a framebuffer of its own.
  Image ReadPixels() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned Id() const { return object_.Id(); }
  const TextureSettings& Settings() const { return settings_; }

 private:
  Texture() = default;
  void ApplySampling();

  GlObject object_;
  int width_ = 0;
  int height_ = 0;
  TextureSettings settings_;
};

struct RenderTextureSettings {
  int width = 256;
  int height = 256;
  bool depth = true;  // a depth buffer for 3D drawing; 2D targets go without
  int samples = 1;    // above 1: multisampled, resolved into the texture by `Resolve`
  bool mips = false;  // trilinear sampling; call GenerateMips after drawing
  TextureWrap wrap = TextureWrap::Clamp;
};

/// A depth buffer that render textures of its size can draw with in place of one of their own, one drawing at a
/// time (each clears it before it draws with it). Owned by whoever hands such textures out.
class DepthBuffer {
 public:
  static std::shared_ptr<DepthBuffer> Create(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  unsigned Id() const { return renderbuffer_.Id(); }

 private:
  DepthBuffer() = default;

  int width_ = 0;
  int height_ = 0;
  GlObject renderbuffer_;
};

/// A texture that cameras and command lists draw into. No sRGB conversion: what is written is what is read.
class RenderTexture {
 public:
  static std::shared_ptr<RenderTexture> Create(const RenderTextureSettings& settings);

  int Width() const { return settings_.width; }
  int Height() const { return settings_.height; }
  const RenderTextureSettings& Settings() const { return settings_; }
  const std::shared_ptr<Texture>& Colour() const { return colour_; }

  /// The framebuffer to draw into (the multisampled one, when there is one).
  unsigned DrawFramebuffer() const { return samples_ ? msaaFramebuffer_.Id() : framebuffer_.Id(); }
  /// The framebuffer of the texture itself, to read or copy from once resolved.
  unsigned ResolvedFramebuffer() const { return framebuffer_.Id(); }
  /// Copies multisampled drawing into the texture; nothing to do otherwise.
  void Resolve();
  void GenerateMips();
  /// The pixels, row 0 at the bottom.
  Image ReadPixels();
  /// Draws with `depth` from now on, where it has no depth buffer: false, and nothing changed, when it has one
  /// already, is multisampled or is of another size.
  bool ShareDepth(std::shared_ptr<DepthBuffer> depth);
  /// A depth buffer to draw with, its own or a shared one.
  bool HasDepth() const { return settings_.depth || sharedDepth_; }
  const std::shared_ptr<DepthBuffer>& SharedDepth() const { return sharedDepth_; }

 private:
  RenderTexture() = default;

  RenderTextureSettings settings_;
  std::shared_ptr<Texture> colour_;
  GlObject framebuffer_;
  GlObject depth_;
  int samples_ = 0;
  GlObject msaaFramebuffer_;
  GlObject msaaColour_;
  GlObject msaaDepth_;
  std::shared_ptr<DepthBuffer> sharedDepth_;
};

/// Render textures to borrow for a moment (a livery pass, an icon): one is handed out again once every holder
/// has let it go. Owned by whoever draws such passes.
class RenderTexturePool {
 public:
  std::shared_ptr<RenderTexture> Acquire(const RenderTextureSettings& settings);
  std::size_t Size() const { return targets_.size(); }
  void Clear() { targets_.clear(); }

 private:
  std::vector<std::shared_ptr<RenderTexture>> targets_;
};

/// Reads the bound framebuffer's pixels in this rectangle, row 0 at the bottom.
Image ReadFramebuffer(int x, int y, int width, int height);

}  // namespace cs
