#pragma once
// What a surface looks like: a shader, its named properties and how it blends.
#include "engine/base/maths.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cs {

enum class BlendFactor {
  Zero,
  One,
  SrcColour,
  OneMinusSrcColour,
  DstColour,
  OneMinusDstColour,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstAlpha,
  OneMinusDstAlpha,
  SrcAlphaSaturate,
};
enum class BlendOp { Add, Subtract, ReverseSubtract, Min, Max };
enum class CullMode { Back, Front, Off };

/// Blending, separately for colour and alpha. Off: the surface replaces what is behind it.
struct BlendState {
  bool enabled = false;
  BlendFactor srcColour = BlendFactor::One;
  BlendFactor dstColour = BlendFactor::Zero;
  BlendFactor srcAlpha = BlendFactor::One;
  BlendFactor dstAlpha = BlendFactor::Zero;
  BlendOp colourOp = BlendOp::Add;
  BlendOp alphaOp = BlendOp::Add;
  bool operator==(const BlendState&) const = default;

  static BlendState Alpha();          // ordinary transparency
  static BlendState Additive();       // glows
  static BlendState Premultiplied();  // colour already scaled by its coverage; alpha is what shows through
  static BlendState Multiply();       // darkens what is behind by the colour, leaving its alpha

  /// An enabled state adding source and destination by these factors.
  static BlendState Enabled(BlendFactor srcColour, BlendFactor dstColour, BlendFactor srcAlpha, BlendFactor dstAlpha);
};

/// Draw order: opaque first, front to back; then transparent, back to front.
inline constexpr int kQueueOpaque = 2000;
inline constexpr int kQueueTransparent = 3000;

using TextureRef = std::shared_ptr<Texture>;
/// A property value. Colours are vectors (linear r, g, b, a).
using MaterialValue = std::variant<float, int, Vec4, Mat4, TextureRef>;

/// Named values a shader reads; shared by materials and the renderer's per-frame values.
class PropertyBlock {
 public:
  void Set(std::string_view name, MaterialValue value);
  void SetFloat(std::string_view name, float value) { Set(name, value); }
  void SetInt(std::string_view name, int value) { Set(name, value); }
  void SetVector(std::string_view name, Vec4 value) { Set(name, value); }
  void SetColour(std::string_view name, Vec4 linear) { Set(name, linear); }
  void SetMatrix(std::string_view name, const Mat4& value) { Set(name, value); }
  void SetTexture(std::string_view name, TextureRef texture) { Set(name, std::move(texture)); }

  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  const MaterialValue* Find(std::string_view name) const;
  float GetFloat(std::string_view name, float fallback = 0) const;
  int GetInt(std::string_view name, int fallback = 0) const;
  Vec4 GetVector(std::string_view name, Vec4 fallback = Vec4(0)) const;
  TextureRef GetTexture(std::string_view name) const;
  void Clear() { entries_.clear(); }
  /// The same names set in the same order to the same values.
  bool operator==(const PropertyBlock&) const = default;

 private:
  std::vector<std::pair<std::string, MaterialValue>> entries_;
};

/// A shader with its properties and fixed-function state. Renderers share one (`std::shared_ptr`);
/// `Clone` before tinting one car.
class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
  }
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  const std::shared_ptr<Shader>& GetShader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

  PropertyBlock& Properties() { return properties_; }
  const PropertyBlock& Properties() const { return properties_; }
  void SetFloat(std::string_view name, float value) { properties_.Set(name, value); }
  void SetInt(std::string_view name, int value) { properties_.Set(name, value); }
  void SetVector(std::string_view name, Vec4 value) { properties_.Set(name, value); }
  void SetColour(std::string_view name, Vec4 linear) { properties_.Set(name, linear); }
  void SetTexture(std::string_view name, TextureRef texture) { properties_.Set(name, std::move(texture)); }
  bool HasProperty(std::string_view name) const;
  /// Whether a surface drawn with `other` looks the same: the same shader, properties and state.
  bool SameLook(const Material& other) const {
    return shader_ == other.shader_ && properties_ == other.properties_ && blend == other.blend &&
           depthTest == other.depthTest && depthWrite == other.depthWrite && cull == other.cull &&
           queue == other.queue && castsShadows == other.castsShadows;
  }

  BlendState blend;
  bool depthTest = true;
  bool depthWrite = true;
  /// Off: only depth is written (a pass that marks what later draws may skip).
  bool colourWrite = true;
  CullMode cull = CullMode::Back;
  int queue = kQueueOpaque;
  /// Drawn into the sun's shadow map.
  bool castsShadows = true;

 private:
  std::shared_ptr<Shader> shader_;
  PropertyBlock properties_;
};

}  // namespace cs
