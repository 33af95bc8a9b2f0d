#pragma once
// The game's stock surfaces on the lit shader: matte scenery, clear-coat paint, tinted glass, glowing lamps.
#include "engine/render/render_device.h"

namespace cs {

/// Diffuse with a faint highlight; `texture` may be null. Colours are sRGB as picked by a person.
std::shared_ptr<Material> MakeMatte(RenderDevice& device, Vec3 srgb, TextureRef texture = nullptr);
/// Car paint: base colour under a clear coat that mirrors the sky (Fresnel) and carries a sharp highlight.
std::shared_ptr<Material> MakePaint(RenderDevice& device, Vec3 srgb);
/// Tinted, see-through, strongly reflecting at grazing angles.
std::shared_ptr<Material> MakeGlass(RenderDevice& device, Vec3 srgbTint, float opacity = 0.35f);
/// A lens that glows with `srgb` at `intensity` (above 1 blooms to white through the tone curve).
std::shared_ptr<Material> MakeLamp(RenderDevice& device, Vec3 srgb, float intensity);
/// Polished metal: rims, exhaust tips.
std::shared_ptr<Material> MakeChrome(RenderDevice& device, Vec3 srgb);

/// sRGB as picked by a person, to the linear values the shaders light with.
Vec3 SrgbToLinear(Vec3 srgb);

}  // namespace cs
