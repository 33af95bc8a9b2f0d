/*
 * Supplies the blend presets and the lookup of named shader values. A property block is a small
 * list searched from the front, and its typed getters go through Find, giving a fallback when a
 * name is missing or holds an unsuitable type. A material asks its own block first and then its
 * shader's uniforms.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace cs {

BlendState BlendState::Enabled(BlendFactor srcColour, BlendFactor dstColour, BlendFactor srcAlpha,
                               BlendFactor dstAlpha) {
  return {.enabled = true, .srcColour = srcColour, .dstColour = dstColour, .srcAlpha = srcAlpha, .dstAlpha = dstAlpha};
}

BlendState BlendState::Alpha() {
  // Alpha uses One for the source so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75, where SrcAlpha would give only 0.5.
  return Enabled(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
}

BlendState BlendState::Additive() {
  // Zero and One for alpha leave the target's alpha as it was while the colour brightens.
  return Enabled(BlendFactor::SrcAlpha, BlendFactor::One, BlendFactor::Zero, BlendFactor::One);
}

BlendState BlendState::Premultiplied() {
  return Enabled(BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
}

BlendState BlendState::Multiply() {
  return Enabled(BlendFactor::DstColour, BlendFactor::Zero, BlendFactor::Zero, BlendFactor::One);
}

void PropertyBlock::Set(std::string_view name, MaterialValue value) {
  for (auto& [key, existing] : entries_) {
    if (key == name) {
      // Overwriting in place keeps names unique and in first-set order, which the comparison of
      // two blocks depends on.
      existing = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::move(value));
}

// The pointer leads into the list, so a Set that adds a name, or a Clear, can leave it dangling.
const MaterialValue* PropertyBlock::Find(std::string_view name) const {
  for (const auto& [key, value] : entries_)
    if (key == name) return &value;
  return nullptr;
}

float PropertyBlock::GetFloat(std::string_view name, float fallback) const {
  const auto* value = Find(name);
  if (!value) return fallback;
  if (const auto* f = std::get_if<float>(value)) return *f;
  // Numbers convert between int and float, so a value set as one can be read as the other.
  if (const auto* i = std::get_if<int>(value)) return static_cast<float>(*i);
  return fallback;
}

int PropertyBlock::GetInt(std::string_view name, int fallback) const {
  const auto* value = Find(name);
  if (!value) return fallback;
  if (const auto* i = std::get_if<int>(value)) return *i;
  // The cast drops the fraction: 2.9 reads as 2.
  if (const auto* f = std::get_if<float>(value)) return static_cast<int>(*f);
  return fallback;
}

Vec4 PropertyBlock::GetVector(std::string_view name, Vec4 fallback) const {
  const auto* value = Find(name);
  const auto* v = value ? std::get_if<Vec4>(value) : nullptr;
  return v ? *v : fallback;
}

TextureRef PropertyBlock::GetTexture(std::string_view name) const {
  const auto* value = Find(name);
  const auto* t = value ? std::get_if<TextureRef>(value) : nullptr;
  return t ? *t : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
  if (properties_.Has(name)) return true;
  if (!shader_) return false;
  const auto& uniforms = shader_->Uniforms();
  // A uniform the shader declares counts even when no value has been set for it.
  return std::any_of(uniforms.begin(), uniforms.end(), [&](const ShaderUniform& u) { return u.name == name; });
}

}  // namespace cs
