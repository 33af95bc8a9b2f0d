#pragma once
// The one object that talks to OpenGL ES: state, draws, targets, counters and read-back.
#include "engine/platform/platform.h"
#include "engine/render/command_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cs {

/// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
};

/// Made by the app once the platform's context is current; outlives every mesh, texture and material.
class RenderDevice {
 public:
  /// Loads every shader in `shaderFolder` (normally the platform's assets folder + "shaders").
  explicit RenderDevice(const std::string& shaderFolder);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  /// True when every shader built.
  bool Ready() const { return ready_; }
  ShaderLibrary& Shaders() { return shaders_; }
  /// The shader at `path` in a new material; null (and logged) when there is no such shader.
  std::shared_ptr<Material> MakeMaterial(const std::string& shaderPath);

  /// Values every shader may read when its material lacks them: camera, sun, fog, time.
  PropertyBlock& Globals() { return globals_; }
  const TextureRef& WhiteTexture() const { return white_; }

  /// Draws into `target`, or into the screen of `screenSize` pixels when null. Sets the viewport to all of it.
  void SetTarget(RenderTexture* target, glm::ivec2 screenSize);
  void SetViewport(const PixelRect& rect);
  const PixelRect& Viewport() const { return viewport_; }
  void Clear(Vec4 colour, bool depth = true);
  void SetViewProjection(const Mat4& view, const Mat4& projection);

  void Draw(Mesh& mesh, int subMesh, const Material& material, const Mat4& model);
  /// While set, every draw whose material has the shader `from` uses `to` instead, with the same material values
  /// (the renderer's cheaper variants at the low quality levels). A null `to` ends it.
  void SetStandIn(const Shader* from, std::shared_ptr<Shader> to);
  /// Queues a line of one pixel for the next FlushLines.
  void DrawLine(Vec3 from, Vec3 to, Vec4 colour);
  void FlushLines();
  /// Runs a recorded list now and leaves the target, viewport and camera as they were.
  void Execute(const CommandList& list);

  const RenderStats& Stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

  /// The screen's pixels as drawn so far this frame (call before Platform::Present), row 0 at the bottom.
  Image ReadScreen(glm::ivec2 screenSize);

  /// Mirror views see the world flipped, so the winding of front faces turns over.
  void SetMirrored(bool mirrored);

  /// Writes the screen as drawn so far this frame to a PNG file (`--screenshot FILE`); logs and returns false
  /// when it cannot.
  bool SaveScreenshot(glm::ivec2 screenSize, const std::string& path);

  /// Waits until everything drawn so far has been drawn (a software device draws on its own threads); the
  /// benchmark times whole frames with it.
  void Finish();

  /// Forgets cached GL state; call after code outside the device touched GL.
  void InvalidateState();

 private:
  void ApplyState(const Material& material);
  void SetColourWrite(bool on);
  void BindUniforms(const Shader& shader, const Material& material, const Mat4& model);

  bool ready_ = false;
  ShaderLibrary shaders_;
  std::vector<std::pair<const Shader*, std::shared_ptr<Shader>>> standIns_;
  PropertyBlock globals_;
  TextureRef white_;
  RenderStats stats_;
  PixelRect viewport_;
  unsigned framebuffer_ = 0;
  glm::ivec2 screenSize_{0};
  RenderTexture* target_ = nullptr;

  // Cached fixed-function state; -1 means unknown.
  unsigned program_ = 0;
  int blendEnabled_ = -1;
  BlendState blend_;
  int depthTest_ = -1;
  int depthWrite_ = -1;
  int colourWrite_ = -1;
  int cull_ = -1;

  std::shared_ptr<Mesh> lines_;
  std::vector<std::uint32_t> lineIndices_;
  std::shared_ptr<Material> lineMaterial_;
};

}  // namespace cs
