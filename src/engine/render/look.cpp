/*
 * Builds ready-made materials by giving one lit shader different numbers. The factories start from
 * Lit, which sets base colour, gloss and specular, then add what their surface needs, such as
 * reflection, a clear coat, emission or blending. When the device gives no material, they return
 * null, so callers must check.
 */
#include "engine/render/look.h"

#include <cmath>

namespace cs {
namespace {

std::shared_ptr<Material> Lit(RenderDevice& device, Vec3 srgb, float gloss, float specular) {
  auto material = device.MakeMaterial("shaders/lit");
  if (!material) return nullptr;
  material->SetColour("uColour", Vec4(SrgbToLinear(srgb), 1));
  material->SetFloat("uGloss", gloss);
  material->SetFloat("uSpecular", specular);
  return material;
}

}  // namespace

Vec3 SrgbToLinear(Vec3 srgb) {
  // A plain 2.2 power approximates the sRGB curve: 0.5 becomes about 0.22, while 0 and 1 stay put.
  // Channels must not be negative, or the result is NaN.
  return {std::pow(srgb.r, 2.2f), std::pow(srgb.g, 2.2f), std::pow(srgb.b, 2.2f)};
}

std::shared_ptr<Material> MakeMatte(RenderDevice& device, Vec3 srgb, TextureRef texture) {
  auto material = Lit(device, srgb, 0.2f, 0.04f);
  if (material && texture) material->SetTexture("uMainTex", std::move(texture));
  return material;
}

std::shared_ptr<Material> MakePaint(RenderDevice& device, Vec3 srgb) {
  auto material = Lit(device, srgb, 0.6f, 0.45f);
  if (material) material->SetFloat("uClearCoat", 1.0f);
  return material;
}

std::shared_ptr<Material> MakeGlass(RenderDevice& device, Vec3 srgbTint, float opacity) {
  auto material = Lit(device, srgbTint, 0.9f, 0.8f);
  if (!material) return nullptr;
  // Replaces the opaque colour set by Lit, putting the opacity in alpha for the blend below.
  material->SetColour("uColour", Vec4(SrgbToLinear(srgbTint), opacity));
  material->SetFloat("uReflect", 0.55f);
  material->blend = BlendState::Alpha();
  // Without depth writes, glass does not hide surfaces drawn later behind it.
  material->depthWrite = false;
  material->queue = kQueueTransparent;
  material->castsShadows = false;
  return material;
}

std::shared_ptr<Material> MakeLamp(RenderDevice& device, Vec3 srgb, float intensity) {
  auto material = Lit(device, srgb, 0.9f, 0.6f);
  if (!material) return nullptr;
  // Scaled after the conversion to linear, so an intensity of 2 doubles the light itself.
  material->SetColour("uEmission", Vec4(SrgbToLinear(srgb) * intensity, 0));
  material->SetFloat("uReflect", 0.3f);
  return material;
}

std::shared_ptr<Material> MakeChrome(RenderDevice& device, Vec3 srgb) {
  auto material = Lit(device, srgb, 0.85f, 1.0f);
  if (material) material->SetFloat("uReflect", 0.8f);
  return material;
}

}  // namespace cs
