/*
 * Lends square render textures from four stacks, split by size and by mip levels. A pulled texture
 * leaves its stack entirely, so while it is out its holder keeps it alive. Coming back, it is
 * sorted by its own width and mip setting, which spares the borrower from naming its kind. The
 * depth buffers stand apart from this: one per size, kept here and shared.
 */
#include "livery/render/livery_texture_pools.h"

#include "engine/base/log.h"

#include <algorithm>

namespace cs {

std::shared_ptr<RenderTexture> LiveryTexturePools::Make(bool glass, bool mipmap) {
  const int size = glass ? kGlassSize : kBodySize;
  return RenderTexture::Create({.width = size, .height = size, .depth = false, .mips = mipmap});
}

std::shared_ptr<DepthBuffer> LiveryTexturePools::DepthFor(const RenderTexture& texture) {
  const int size = texture.Width();
  if (texture.Height() != size || (size != kBodySize && size != kGlassSize)) return nullptr;
  std::shared_ptr<DepthBuffer>& depth = size == kGlassSize ? _glassDepth : _bodyDepth;
  if (!depth) depth = DepthBuffer::Create(size, size);
  return depth;
}

void LiveryTexturePools::Fill() {
  for (const bool mipmap : {false, true}) {
    for (const bool glass : {false, true}) {
      // Tops up to the limit and keeps what is there: from empty, six body textures with mips and
      // four of each other kind, 18 in all.
      auto& pool = Pool(glass, mipmap);
      while (pool.size() < Keep(glass, mipmap)) pool.push_back(Make(glass, mipmap));
    }
  }
}

std::vector<std::shared_ptr<RenderTexture>>& LiveryTexturePools::Pool(bool glass, bool mipmap) {
  if (glass) return mipmap ? _glassMipmapPool : _glassPool;
  return mipmap ? _bodyMipmapPool : _bodyPool;
}

const std::vector<std::shared_ptr<RenderTexture>>& LiveryTexturePools::Pool(bool glass, bool mipmap) const {
  if (glass) return mipmap ? _glassMipmapPool : _glassPool;
  return mipmap ? _bodyMipmapPool : _bodyPool;
}

std::shared_ptr<RenderTexture> LiveryTexturePools::Pull(bool glass, bool mipmap) {
  auto& pool = Pool(glass, mipmap);
  if (pool.empty()) {
    Log::Error("Out offf {} texture pool!", glass ? "glass" : "body");
    return Make(glass, mipmap);
  }
  // The last one returned goes out first. Nothing clears it here, so it may still show its
  // previous picture.
  auto texture = pool.back();
  pool.pop_back();
  return texture;
}

void LiveryTexturePools::Recycle(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  const int width = texture->Width();
  if (width != kBodySize && width != kGlassSize) {
    Log::Error("Not support recycle {}", width);
    return;
  }
  const bool glass = width == kGlassSize;
  auto& pool = Pool(glass, texture->Settings().mips);
  // Without this test a texture handed back twice would sit in the stack twice and be lent to two
  // borrowers.
  if (std::find(pool.begin(), pool.end(), texture) != pool.end()) return;
  if (pool.size() < Keep(glass, texture->Settings().mips)) {
    pool.push_back(texture);
    return;
  }
  // No reference is kept here, so the texture goes once its last holder lets go.
  Log::Info("Release one {} texture.", glass ? "glass" : "body");
}

void LiveryTexturePools::Clear() {
  _bodyPool.clear();
  _glassPool.clear();
  _bodyMipmapPool.clear();
  _glassMipmapPool.clear();
  _bodyDepth.reset();
  _glassDepth.reset();
}

}  // namespace cs
