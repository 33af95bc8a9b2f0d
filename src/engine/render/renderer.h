#pragma once
// Draws the render world through cameras: sky, culling, levels of detail, sorting, shadows, quality levels.
#include "engine/render/environment.h"
#include "engine/render/render_device.h"
#include "engine/render/render_world.h"

#include <functional>
#include <memory>
#include <vector>

namespace cs {

/// One camera's view of the world for one frame.
struct CameraView {
  Mat4 view{1};            // world to camera
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 1500;
  /// Part of the target drawn into, as fractions (x, y, width, height), origin bottom-left.
  Vec4 viewport{0, 0, 1, 1};
  std::shared_ptr<RenderTexture> target;  // null: the screen
  std::uint32_t cullingMask = ~0u;
  bool clear = true;
  bool drawSky = true;
  Vec4 clearColour{0, 0, 0, 1};  // when there is no sky
  /// Mirror views flip the winding.
  bool mirrored = false;

  Vec3 Position() const;
  Mat4 Projection(float aspect) const;
};

/// Extra drawing a component asks for inside a camera's pass (particles, mirrors): called after opaque
/// and before transparent objects, or after everything.
using PassHook = std::function<void(RenderDevice&, const CameraView&)>;

/// Owned by the app beside the device; keeps the shadow map and the multisampled screen buffer.
class Renderer {
 public:
  explicit Renderer(RenderDevice& device);
  ~Renderer();

  RenderDevice& Device() { return device_; }
  RenderWorld& World() { return world_; }
  Environment& Env() { return environment_; }
  void SetQuality(Quality quality);
  Quality GetQuality() const { return quality_; }
  /// The most the cameras that draw to the screen draw at (the settings' resolution): a frame of fewer lines than
  /// the screen is drawn at this height, the screen's shape kept, and scaled up onto the screen. {0, 0}: the
  /// screen's own size.
  void SetResolution(glm::ivec2 size);
  glm::ivec2 Resolution() const { return resolution_; }
  /// The size the screen's cameras draw at in this frame.
  glm::ivec2 DrawSize() const { return drawSize_; }
  /// Multiplies screen heights when choosing levels of detail (above 1 keeps finer meshes longer).
  float LodBias() const;

  /// Starts a frame on a screen of this size: clears the counters, sets time and the sun.
  void BeginFrame(glm::ivec2 screenSize, float time);
  /// Draws the world as seen by `camera`.
  void Render(const CameraView& camera);
  /// Finishes the frame: resolves multisampling onto the screen.
  void EndFrame();
  /// A frame on a screen of this size that shows the last one's picture again in place of drawing the cameras
  /// (nothing drawn into the screen's stand-in since). False, and nothing done, when there is no such picture:
  /// the last frame drew no camera to the screen, drew straight onto it, or was of another size or setting.
  bool ShowLastFrame(glm::ivec2 screenSize);

  /// Called in every camera pass after the opaque objects, before the transparent ones.
  int AddTransparentHook(PassHook hook);
  /// In a pass onto a multisampled target, soft see-through drawing that needs no smoothed edges (smoke) may go
  /// into a single-sampled layer between these two calls, which shades each pixel once instead of once a sample;
  /// the layer then lies over the frame as if drawn into it, hidden where the frame's nearer surfaces are. Begin
  /// gives false, and changes nothing, outside such a pass.
  bool BeginSoftLayer();
  void EndSoftLayer();
  void RemoveHook(int id);

  /// Counters of the frame so far.
  const RenderStats& Stats() const { return device_.Stats(); }
  int CulledLastFrame() const { return culled_; }

 private:
  struct DrawEntry {
    Mesh* mesh;
    int subMesh;
    const Material* material;
    const Mat4* world;
    float depth;
  };
  void SetEnvironmentGlobals(const CameraView& camera);
  void RenderShadowMap(const CameraView& camera);
  void DrawSky(const CameraView& camera, float aspect);
  void DrawEntries(const std::vector<DrawEntry>& entries, bool plainStandIn);
  void Collect(const CameraView& camera, const Frustum& frustum, float projectionScale);

  RenderDevice& device_;
  RenderWorld world_;
  Environment environment_;
  Quality quality_ = Quality::Medium;
  glm::ivec2 screenSize_{0};
  glm::ivec2 resolution_{0};
  glm::ivec2 drawSize_{0};
  std::shared_ptr<RenderTexture> screenBuffer_;  // stand-in for the screen: multisampled, or smaller, or both
  bool screenPassOpen_ = false;
  bool frameOpen_ = false;               // between BeginFrame and EndFrame
  bool shadowFresh_ = false;             // the shadow map was drawn this frame
  bool lastFrameKept_ = false;           // the stand-in holds the whole picture of the last frame's screen cameras
  RenderTexture* passTarget_ = nullptr;  // the camera pass's target (null: the screen) and its viewport
  PixelRect passViewport_{};
  bool softLayerOpen_ = false;
  std::shared_ptr<RenderTexture> softLayer_;     // single-sampled, the pass target's size, its depth copied in
  std::shared_ptr<Material> softLayerMaterial_;  // lays the layer over the frame
  std::vector<DrawEntry> opaque_;
  std::vector<DrawEntry> transparent_;
  std::vector<std::pair<int, PassHook>> hooks_;
  int nextHook_ = 1;
  int culled_ = 0;

  struct ShadowMap;
  std::unique_ptr<ShadowMap> shadow_;
  std::shared_ptr<Mesh> skyMesh_;
  std::shared_ptr<Material> skyMaterial_;
  std::shared_ptr<Material> depthMaterial_;
  std::shared_ptr<Shader> litShader_, litLowShader_;  // the low levels draw lit surfaces with the second
  std::shared_ptr<Shader> litPlainShader_;            // the others, for lit materials without reflections or a livery
};

}  // namespace cs
