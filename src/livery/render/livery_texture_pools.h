#pragma once
// The livery-sized render textures that bakes and the editor borrow and give back: body (1024) and glass (512),
// each with and without mip levels, and the one depth buffer of each size that a livery is drawn with. Owned by
// the render queue.
#include "engine/render/texture.h"

#include <memory>
#include <vector>

namespace cs {

class LiveryTexturePools {
 public:
  static constexpr int kBodySize = 1024;   // pixels
  static constexpr int kGlassSize = 512;   // pixels
  static constexpr std::size_t kKeep = 4;  // textures kept per kind; more handed back are freed
  /// Baked body liveries, which the cars hold while they are shown: the largest field, the player and four AI
  /// cars, holds five, and a bake draws with one more while it runs.
  static constexpr std::size_t kKeepBodyMipmapped = 6;
  static constexpr std::size_t Keep(bool glass, bool mipmap) { return !glass && mipmap ? kKeepBodyMipmapped : kKeep; }

  static std::shared_ptr<RenderTexture> Make(bool glass, bool mipmap);
  /// Each kind to what it keeps.
  void Fill();
  /// The top texture of that kind's pool; an empty pool logs and makes a new one.
  std::shared_ptr<RenderTexture> Pull(bool glass, bool mipmap);
  /// Back to its pool: nothing for null or one already there; freed (and logged) when the pool is full; another
  /// size is refused with an error.
  void Recycle(const std::shared_ptr<RenderTexture>& texture);
  std::size_t Count(bool glass, bool mipmap) const { return Pool(glass, mipmap).size(); }
  /// The depth buffer shared by every texture of the body or glass size that a livery is drawn into (the drawer
  /// marks there what later layers cover), made on first use; null for a texture of neither size.
  std::shared_ptr<DepthBuffer> DepthFor(const RenderTexture& texture);
  void Clear();

 private:
  std::vector<std::shared_ptr<RenderTexture>>& Pool(bool glass, bool mipmap);
  const std::vector<std::shared_ptr<RenderTexture>>& Pool(bool glass, bool mipmap) const;

  std::vector<std::shared_ptr<RenderTexture>> _bodyPool;
  std::vector<std::shared_ptr<RenderTexture>> _glassPool;
  std::vector<std::shared_ptr<RenderTexture>> _bodyMipmapPool;
  std::vector<std::shared_ptr<RenderTexture>> _glassMipmapPool;
  std::shared_ptr<DepthBuffer> _bodyDepth;
  std::shared_ptr<DepthBuffer> _glassDepth;
};

}  // namespace cs
