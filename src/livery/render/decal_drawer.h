#pragma once
// Bakes a livery tree into a square render texture that the car maps onto its body or windows. Draws are recorded
// into a command list that the render queue executes. The runtime drawer serves every car through the queue; the
// editor makes its own, which also keeps layer bounds, group icons, the isolated view of a focused group and the
// highlight of the selected layer.
#include "engine/render/command_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "livery/model/decal_data.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cs {

class LiveryTexturePools;
class RenderDevice;
class Resources;
struct AppliqueApplier;

/// Where a drawer finds a layer's image.
class ILayerTextureLoader {
 public:
  virtual ~ILayerTextureLoader() = default;
  virtual std::shared_ptr<Texture> LoadTexture2D(DecalData& layer) = 0;
};

/// Gathers the bounds of one group while its leaves are drawn.
struct BoundsCounter {
  DecalData* group = nullptr;
  bool IsIdentity = true;
  /// From the innermost open group's content frame to this group's content frame.
  Matrix3x3 matrix = Matrix3x3::identity;
};

class BoundsCounterStack {
 public:
  bool IsNeedUpdate = false;
  void Push(DecalData& group);
  /// False when the top counter is not this group's.
  bool Pop(DecalData& group);
  /// Grows every open group by the four corners of a drawn quad (in the innermost group's frame).
  void Feed(const Vec2 (&corners)[4]);
  bool Empty() const { return counters_.empty(); }
  void Clear() {
    counters_.clear();
    IsNeedUpdate = false;
  }

 private:
  std::vector<BoundsCounter> counters_;
};

class DecalDrawer : public ILayerTextureLoader {
 public:
  static constexpr int DRAW_COUNT_LIMIT = 1300;
  static constexpr int MAX_BODY_LAYER_COUNT = 1300;
  static constexpr int MAX_WINDOW_LAYER_COUNT = 500;
  static constexpr int kBlendModeCount = 8;
  /// The target and 8 group buffers.
  static constexpr std::size_t kMaxBufferStack = 9;

  std::shared_ptr<RenderTexture> targetTexture;
  std::shared_ptr<RenderTexture> bufferTexture;
  std::shared_ptr<RenderTexture> focusTexture;
  /// Skips what later opaque layers cover, when the target has a depth buffer. The bake is the same either way.
  bool skipCovered = true;

  DecalDrawer(RenderDevice& device, LiveryTexturePools& pools, Resources& resources);
  ~DecalDrawer() override;

  void InitAsRuntime(std::shared_ptr<RenderTexture> target, bool glass);
  DecalDrawer& InitAsEditor(bool glass);
  /// Keeps red, green and blue; the background's alpha is always 0.
  void SetBackgroundColor(Vec4 colour);
  void SetApplique(const AppliqueApplier* applier);
  void SetTextureLoader(ILayerTextureLoader* loader) { _textureLoader = loader ? loader : this; }
  void SetGroup(DecalData* group) { _group = group; }
  void SetSelectedLayer(DecalData* node);
  void ReleaseBuffer();
  void Release();

  /// The localised names of the eight blend modes.
  static std::vector<std::string> GetBlendModeNames();
  static const char* const kBlendModeTerms[kBlendModeCount];

  /// Draws the root's children into `target` (null: the target texture).
  void Draw(CommandList& list, DecalData& root, std::shared_ptr<RenderTexture> target);
  /// Copies the drawn buffer into the target texture, with the selection highlight when asked.
  void DumpBuffer(CommandList& list, bool needDumpHighlight);
  void UpdateHighlight(CommandList& list, bool flashSelection);

  std::shared_ptr<Texture> LoadTexture2D(DecalData& layer) override;

  bool EditorMode() const { return _editorMode; }
  Vec4 BackgroundColor() const { return _backgroundColor; }
  std::size_t GroupBufferPoolSize() const { return _groupBufferPool.size(); }
  int InitedGroupBufferWidth() const { return _initedGroupBufferWidth; }
  int TargetWidth() const;
  /// A copy of `source` into `destination` through the scale and offset (s.x, s.y, o.x, o.y).
  void Copy(CommandList& list, const std::shared_ptr<RenderTexture>& source,
            const std::shared_ptr<RenderTexture>& destination, Vec4 st = Vec4(1, 1, 0, 0));

 private:
  void CheckGroupBufferPool();
  std::shared_ptr<Material> MakeLayerMaterial(int mode);
  void DrawLayer(CommandList& list, const std::shared_ptr<Mesh>& mesh, const Mat4& transform,
                 const std::shared_ptr<Texture>& image, int mode, Vec4 colour, bool mirrorX, bool mirrorY);
  void DrawNode(CommandList& list, DecalData& node, int& counter);
  bool PushGroup(CommandList& list, DecalData& group);
  void PopGroup(CommandList& list, DecalData& group);
  void DrawSelectionRect(CommandList& list, const Matrix3x3& transform, const Rect& bounds);
  /// What of this leaf surely hides everything beneath it once drawn, or null.
  std::shared_ptr<Mesh> CoverOf(DecalData& leaf, const std::shared_ptr<Texture>& image);
  void DrawCovers(CommandList& list);
  Matrix3x3 SelectionTransform() const;

  RenderDevice& device_;
  LiveryTexturePools& pools_;
  Resources& resources_;
  std::shared_ptr<RenderTexture> _groupMipmapGenBuffer;
  std::shared_ptr<Material> _matLayers[kBlendModeCount];
  std::shared_ptr<Material> _matCutout;
  std::shared_ptr<Material> _matHighlight;
  std::shared_ptr<Mesh> _mesh;
  bool _editorMode = false;
  bool _glass = false;
  std::shared_ptr<RenderTexture> _highlightTexture;
  std::shared_ptr<RenderTexture> _selectionGroupBuffer;
  DecalData* _bufferedSelectionGroup = nullptr;
  std::weak_ptr<DecalData> _selection;
  DecalData* _group = nullptr;
  std::vector<std::shared_ptr<RenderTexture>> _bufferStack;
  BoundsCounterStack _bcStack;
  std::vector<std::shared_ptr<RenderTexture>> _groupBufferPool;
  int _initedGroupBufferWidth = 0;
  ILayerTextureLoader* _textureLoader = this;
  Vec4 _backgroundColor{1, 1, 1, 0};
  std::shared_ptr<Texture> _applique;
  Vec4 _appliqueST{1, 1, 0, 0};
  std::map<std::uint16_t, std::shared_ptr<Texture>> _txtCache;

  /// The opaque inside of a layer's image, as quads of the layer's own frame, made once per image.
  struct ImageCover {
    std::weak_ptr<Texture> image;
    std::shared_ptr<Mesh> mesh;  // null: nothing in it is opaque enough
  };
  /// One drawn layer's cover, with the place in the bake it was drawn at.
  struct Cover {
    std::shared_ptr<Mesh> mesh;
    Mat4 transform;
    float depth;
    bool mirrorX, mirrorY;
  };
  std::shared_ptr<Material> _matCover;
  std::map<std::pair<const Texture*, bool>, ImageCover> _coverCache;  // by image, and whether it replaces
  std::vector<Cover> _covers;
  bool _skipping = false;  // this draw tests the target's depth
  float _layerDepth = 0;   // of the target-level node being drawn
};

}  // namespace cs
