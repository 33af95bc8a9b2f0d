#include "engine/render/renderer.h"

#include "engine/base/log.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr int kShadowMapSize = 2048;
constexpr float kShadowRadius = 28;      // metres of shadowed ground around the focus
constexpr float kShadowFocusAhead = 18;  // metres in front of the camera
constexpr float kShadowDepthRange = 200;
constexpr int kMsaaSamples = 4;

Vec3 Linear(Vec3 v) {
  return v;
}

/// True when a lit material shows neither sky reflections nor a livery, which the plain lit shader leaves out.
bool IsPlainLit(const Material& material) {
  // A property that is missing or holds something other than a float counts as not positive.
  const auto positive = [&](std::string_view name) {
    const MaterialValue* value = material.Properties().Find(name);
    const float* number = value ? std::get_if<float>(value) : nullptr;
    return number && *number > 0;
  };
  const auto picture = [&](std::string_view name) {
    const MaterialValue* value = material.Properties().Find(name);
    const TextureRef* texture = value ? std::get_if<TextureRef>(value) : nullptr;
    // A texture one texel wide counts as no picture.
    return texture && *texture && (*texture)->Width() > 1;
  };
  return !positive("uClearCoat") && !positive("uReflect") && !picture("_DecalTex") && !picture("_LiveryTex");
}

/// The screen's shape at no more than `cap`'s height.
glm::ivec2 ScaledSize(glm::ivec2 screen, glm::ivec2 cap) {
  // Only the cap's height matters: a 1920 × 1080 screen capped at 720 lines gives a scale of 2/3
  // and so 1280 × 720. A cap of 0, or one at or above the screen's height, leaves the size alone.
  if (cap.y <= 0 || cap.y >= screen.y || screen.y <= 0) return screen;
  const float scale = static_cast<float>(cap.y) / static_cast<float>(screen.y);
  return {std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.x) * scale))), cap.y};
}

}  // namespace

// The depth texture and framebuffer exist only once a shadow pass has run at High quality; the
// one-texel map lasts as long as the renderer.
struct Renderer::ShadowMap {
  TextureRef unlit;  // one texel that reads "lit", bound when shadows are off
  TextureRef depth;
  GlObject framebuffer;
  Mat4 viewProjection{1};
};

Vec3 CameraView::Position() const {
  // The inverse of the view takes camera space to the world, so its last column is where the
  // camera stands.
  return Vec3(glm::inverse(view)[3]);
}

Mat4 CameraView::Projection(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

Renderer::Renderer(RenderDevice& device) : device_(device) {
  skyMesh_ = Mesh::Create();
  skyMesh_->SetPositions({{-1, -1, 1}, {-1, 3, 1}, {3, -1, 1}});  // one triangle over the whole view
  skyMesh_->SetIndices(0, {0, 1, 2});
  skyMesh_->SetFixedBounds({Vec3(-1e9f), Vec3(1e9f)});
  skyMaterial_ = device_.MakeMaterial("shaders/sky");
  if (skyMaterial_) {
    skyMaterial_->cull = CullMode::Off;
    skyMaterial_->depthWrite = false;
  }
  litShader_ = device_.Shaders().Find("shaders/lit");
  litLowShader_ = device_.Shaders().Find("shaders/lit_low");
  litPlainShader_ = device_.Shaders().Find("shaders/lit_plain");
  softLayerMaterial_ = device_.MakeMaterial("shaders/soft_layer");
  if (softLayerMaterial_) {
    // The layer holds premultiplied colour, and as its alpha what is left of the frame behind it.
    softLayerMaterial_->blend = BlendState::Premultiplied();
    softLayerMaterial_->depthTest = false;
    softLayerMaterial_->depthWrite = false;
    softLayerMaterial_->cull = CullMode::Off;
  }
  depthMaterial_ = device_.MakeMaterial("shaders/depth");
  if (depthMaterial_) depthMaterial_->cull = CullMode::Off;  // thin scenery casts from both faces

  // A 1-texel shadow map that reads "lit", bound when shadows are off so the sampler always has a depth texture.
  shadow_ = std::make_unique<ShadowMap>();
  auto unlitMap = Texture::CreateDepth(1, 1);
  GlObject framebuffer(GlKind::Framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, unlitMap->Id(), 0);
  glDepthMask(GL_TRUE);
  glClearDepthf(1);
  glClear(GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The calls above changed GL state directly, so the device must not rely on what it remembers of
  // it.
  device_.InvalidateState();
  shadow_->unlit = unlitMap;
  // Has to come after the one-texel map is in place, because it binds that map as the shadow
  // texture.
  SetQuality(Quality::Medium);
}

Renderer::~Renderer() = default;

void Renderer::SetQuality(Quality quality) {
  quality_ = quality;
  // Only High draws shadows, so the other levels give the large map back; RenderShadowMap makes it
  // again when it finds none.
  if (quality != Quality::High) {
    shadow_->depth.reset();
    shadow_->framebuffer.Reset();
  }
  // The sample count may change with the quality, so both buffers go and are made again on demand.
  // Until then ShowLastFrame finds no picture to repeat.
  screenBuffer_.reset();
  softLayer_.reset();
  // High starts unshadowed too; the next shadow pass swaps its own map in and turns shadows on.
  device_.Globals().SetTexture("uShadowMap", shadow_->unlit);
  device_.Globals().SetInt("uShadowsOn", 0);
}

void Renderer::SetResolution(glm::ivec2 size) {
  resolution_ = glm::max(size, glm::ivec2(0));
}

// For a level that needs a height of 0.1, an object 0.08 tall counts as 0.112 at High and gets it,
// but as 0.08 at Medium and 0.056 at Low and falls to a coarser one.
float Renderer::LodBias() const {
  switch (quality_) {
    case Quality::Low:
      return 0.7f;
    case Quality::Medium:
      return 1.0f;
    case Quality::High:
      return 1.4f;
  }
  return 1;
}

int Renderer::AddTransparentHook(PassHook hook) {
  // Hooks run in the order they were added. Ids count up from 1 and are not handed out again after
  // removal.
  hooks_.emplace_back(nextHook_, std::move(hook));
  return nextHook_++;
}

void Renderer::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

void Renderer::BeginFrame(glm::ivec2 screenSize, float time) {
  device_.ResetStats();
  culled_ = 0;
  screenSize_ = screenSize;
  device_.Globals().SetFloat("uTime", time);
  screenPassOpen_ = false;
  shadowFresh_ = false;
  frameOpen_ = true;
  drawSize_ = ScaledSize(screenSize, resolution_);
  const int samples = quality_ != Quality::Low ? kMsaaSamples : 1;
  if (samples > 1 || drawSize_ != screenSize) {
    if (!screenBuffer_ || screenBuffer_->Width() != drawSize_.x || screenBuffer_->Height() != drawSize_.y ||
        screenBuffer_->Settings().samples != samples)
      screenBuffer_ = RenderTexture::Create({.width = drawSize_.x, .height = drawSize_.y, .samples = samples});
  } else {
    screenBuffer_.reset();
  }
}

void Renderer::SetEnvironmentGlobals(const CameraView& camera) {
  auto& g = device_.Globals();
  const Environment& e = environment_;
  g.SetVector("uCameraPos", Vec4(camera.Position(), 1));
  // The environment holds the way the light travels; the shaders get the opposite, the way towards
  // the sun. Normalizing needs a direction that is not zero.
  g.SetVector("uSunDir", Vec4(-glm::normalize(e.sunDirection), 0));
  g.SetVector("uSunColour", Vec4(Linear(e.sunColour), 1));
  g.SetVector("uSkyZenith", Vec4(e.skyZenith, 1));
  g.SetVector("uSkyHorizon", Vec4(e.skyHorizon, 1));
  g.SetVector("uGroundColour", Vec4(e.groundColour, 1));
  g.SetFloat("uAmbient", e.ambient);
  g.SetVector("uFog", Vec4(e.fogDensity, e.fogStart, 0, 0));
  g.SetFloat("uExposure", e.exposure);
  g.SetFloat("uSunSize", e.sunSize);
}

// May also be called outside BeginFrame and EndFrame for a camera with its own target. The steps
// share device state, so their order matters: shadows first, then target and viewport, then
// drawing, and the state put back at the end.
void Renderer::Render(const CameraView& camera) {
  const bool toScreen = !camera.target;
  RenderTexture* target = camera.target.get();
  if (toScreen && screenBuffer_) target = screenBuffer_.get();
  const glm::ivec2 full = camera.target   ? glm::ivec2(camera.target->Width(), camera.target->Height())
                          : screenBuffer_ ? glm::ivec2(screenBuffer_->Width(), screenBuffer_->Height())
                                          : screenSize_;
  const PixelRect viewport{static_cast<int>(camera.viewport.x * full.x), static_cast<int>(camera.viewport.y * full.y),
                           std::max(1, static_cast<int>(camera.viewport.z * full.x)),
                           std::max(1, static_cast<int>(camera.viewport.w * full.y))};
  const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
  const Mat4 projection = camera.Projection(aspect);

  SetEnvironmentGlobals(camera);
  const bool cheapLight = quality_ == Quality::Low && litShader_ && litLowShader_;
  if (cheapLight) device_.SetStandIn(litShader_.get(), litLowShader_);
  // One sun shadow map a frame, around the first camera drawn; off-screen cameras drawn outside a frame make their own.
  if (quality_ == Quality::High && (!shadowFresh_ || !frameOpen_)) {
    RenderShadowMap(camera);
    shadowFresh_ = true;
  }

  device_.SetTarget(target, screenSize_);
  device_.SetViewport(viewport);
  passTarget_ = target;
  passViewport_ = viewport;
  device_.SetMirrored(camera.mirrored);
  device_.SetViewProjection(camera.view, projection);
  if (camera.clear) {
    const Vec4 clear = camera.drawSky ? Vec4(environment_.skyHorizon, 1) : camera.clearColour;
    device_.Clear(clear);
  }
  // Tells EndFrame that there is a picture to show, so it does not clear the screen to black.
  if (toScreen) screenPassOpen_ = true;

  const Frustum frustum = Frustum::FromViewProjection(projection * camera.view);
  // Screen height of an object of radius r at distance d is about r * scale / d.
  const float projectionScale = 1.0f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  Collect(camera, frustum, projectionScale);

  const bool plainStandIn = !cheapLight && litShader_ && litPlainShader_;
  DrawEntries(opaque_, plainStandIn);
  // The sky follows the opaque objects but precedes hooks and transparent ones, which have to
  // blend over it.
  if (camera.drawSky) DrawSky(camera, aspect);
  for (const auto& [id, hook] : hooks_) hook(device_, camera);
  DrawEntries(transparent_, plainStandIn);
  device_.FlushLines();
  device_.SetMirrored(false);
  // Outside a pass this stays null, which makes BeginSoftLayer refuse.
  passTarget_ = nullptr;
  if (cheapLight) device_.SetStandIn(litShader_.get(), nullptr);
  if (camera.target) {
    camera.target->Resolve();
    if (camera.target->Settings().mips) camera.target->GenerateMips();
  }
}

void Renderer::DrawEntries(const std::vector<DrawEntry>& entries, bool plainStandIn) {
  bool standingIn = false;
  for (const auto& entry : entries) {
    const bool plain = plainStandIn && entry.material->GetShader() == litShader_ && IsPlainLit(*entry.material);
    if (plain != standingIn) {
      device_.SetStandIn(litShader_.get(), plain ? litPlainShader_ : nullptr);
      standingIn = plain;
    }
    device_.Draw(*entry.mesh, entry.subMesh, *entry.material, *entry.world);
  }
  // Put back, or lit surfaces drawn later would keep the plain shader.
  if (standingIn) device_.SetStandIn(litShader_.get(), nullptr);
}

bool Renderer::BeginSoftLayer() {
  if (softLayerOpen_ || !passTarget_ || passTarget_->Settings().samples <= 1 || !softLayerMaterial_) return false;
  const int width = passTarget_->Width(), height = passTarget_->Height();
  // The layer matches the whole target, not just the viewport, so the same pixel rectangle fits
  // both in the depth copy; a multisampled source cannot be scaled while it is copied.
  if (!softLayer_ || softLayer_->Width() != width || softLayer_->Height() != height)
    softLayer_ = RenderTexture::Create({.width = width, .height = height});
  if (!softLayer_) return false;
  // Blended over a clear layer one after another, what is drawn adds up to what it would have made of the frame;
  // the frame's depth, copied in, hides it behind nearer surfaces.
  const PixelRect& r = passViewport_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, passTarget_->DrawFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, softLayer_->DrawFramebuffer());
  glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                    GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  device_.SetTarget(softLayer_.get(), screenSize_);
  device_.SetViewport(passViewport_);
  device_.Clear(Vec4(0), false);
  softLayerOpen_ = true;
  return true;
}

void Renderer::EndSoftLayer() {
  // Harmless after a Begin that returned false. After one that returned true it must run within
  // the same pass, since it goes back to that pass's target and viewport.
  if (!softLayerOpen_) return;
  softLayerOpen_ = false;
  device_.SetTarget(passTarget_, screenSize_);
  device_.SetViewport(passViewport_);
  softLayerMaterial_->SetTexture("uLayer", softLayer_->Colour());
  // The sky's triangle doubles as a full-view shape here.
  device_.Draw(*skyMesh_, 0, *softLayerMaterial_, Mat4(1));
  softLayerMaterial_->SetTexture("uLayer", nullptr);  // the layer goes with the quality that made it
}

// Fills both lists with raw pointers to meshes, materials and matrices inside the world's table.
// Nothing may be added to or removed from the world until the pass has drawn them, hooks included,
// because a growing table moves its entries.
void Renderer::Collect(const CameraView& camera, const Frustum& frustum, float projectionScale) {
  opaque_.clear();
  transparent_.clear();
  const Vec3 eye = camera.Position();
  const Vec3 forward = Vec3(glm::inverse(camera.view)[2]);
  const float bias = LodBias();
  world_.ForEach([&](Renderable& r) {
    // An empty material list has to stop here: size() - 1 below would wrap round.
    if (!r.visible || !(r.layer & camera.cullingMask) || r.materials.empty()) return;
    const Bounds box = r.WorldBounds();
    if (box.Empty()) return;
    if (!frustum.Intersects(box)) {
      ++culled_;
      return;
    }
    // The floor keeps the division finite when the camera sits at the centre of the box.
    const float distance = std::max(glm::length(box.Centre() - eye), 0.01f);
    const float screenHeight = r.WorldRadius() * projectionScale / distance;  // a spinning wheel keeps its level
    const auto& level = r.MeshFor(screenHeight, bias);
    if (!level) return;
    Mesh& mesh = level->ForScreenHeight(screenHeight * bias);
    // Depth runs along the view direction, unlike the straight-line distance used for the level of
    // detail.
    const float depth = glm::dot(box.Centre() - eye, forward);
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
      // With three sub-meshes and two materials, the picks are 0, 1, 1.
      const auto& material = r.materials[std::min<std::size_t>(sub, r.materials.size() - 1)];
      if (!material || !material->GetShader()) continue;
      auto& list = material->queue >= kQueueTransparent ? transparent_ : opaque_;
      list.push_back({&mesh, sub, material.get(), &r.world, depth});
    }
  });
  // Opaque: by shader to save program switches, then front to back so hidden pixels are skipped early.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawEntry& a, const DrawEntry& b) {
    // The queue comes first, as it is the order materials ask for. Comparing shader addresses only
    // brings equal shaders together.
    if (a.material->queue != b.material->queue) return a.material->queue < b.material->queue;
    if (a.material->GetShader() != b.material->GetShader()) return a.material->GetShader() < b.material->GetShader();
    return a.depth < b.depth;
  });
  // Within a queue, farther objects go first so that nearer ones blend over them.
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawEntry& a, const DrawEntry& b) {
    if (a.material->queue != b.material->queue) return a.material->queue < b.material->queue;
    return a.depth > b.depth;
  });
}

void Renderer::DrawSky(const CameraView& camera, float aspect) {
  if (!skyMaterial_) return;
  // Dropping the view's translation leaves only its rotation, so the sky does not shift as the
  // camera moves.
  const Mat4 viewRotation = Mat4(glm::mat3(camera.view));
  device_.Globals().SetMatrix("uInverseViewProjection", glm::inverse(camera.Projection(aspect) * viewRotation));
  device_.Draw(*skyMesh_, 0, *skyMaterial_, Mat4(1));
}

void Renderer::RenderShadowMap(const CameraView& camera) {
  if (!depthMaterial_) return;
  if (!shadow_->depth) {
    shadow_->depth = Texture::CreateDepth(kShadowMapSize, kShadowMapSize);
    shadow_->framebuffer = GlObject(GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_->framebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_->depth->Id(), 0);
  }
  const Mat4 cameraToWorld = glm::inverse(camera.view);
  Vec3 focus = Vec3(cameraToWorld[3]) + Vec3(cameraToWorld[2]) * kShadowFocusAhead;
  const Vec3 light = glm::normalize(environment_.sunDirection);
  // Looking almost straight up or down, kUp would be nearly parallel to the light and give lookAt
  // no usable sideways axis.
  const Vec3 up = std::abs(light.y) > 0.99f ? kForward : kUp;
  // Placed at the origin, this view only rotates, so the texel grid below is fixed to the world
  // rather than to the camera.
  Mat4 lightView = glm::lookAtLH(Vec3(0), light, up);
  // Move the focus in whole texels, so the shadow's edges do not crawl as the camera moves.
  const float texel = 2 * kShadowRadius / kShadowMapSize;
  // A texel is 56 / 2048, about 0.0273 m: x at 1.00 and at 1.01 both floor to 36 texels, 0.984 m,
  // and the map stays put between them.
  Vec3 inLight = Vec3(lightView * Vec4(focus, 1));
  inLight.x = std::floor(inLight.x / texel) * texel;
  inLight.y = std::floor(inLight.y / texel) * texel;
  focus = Vec3(glm::inverse(lightView) * Vec4(inLight, 1));
  // The light's eye sits 100 m back from the focus, which puts the focus halfway through the 200 m
  // of depth.
  lightView = glm::lookAtLH(focus - light * (kShadowDepthRange * 0.5f), focus, up);
  const Mat4 lightProjection =
      glm::orthoLH_NO(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 0.0f, kShadowDepthRange);
  shadow_->viewProjection = lightProjection * lightView;

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_->framebuffer.Id());
  device_.SetViewport({0, 0, kShadowMapSize, kShadowMapSize});
  // glClear leaves depth untouched while depth writes are off, as an earlier material may have
  // left them.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
  // themselves.
  glPolygonOffset(2.0f, 4.0f);
  device_.SetViewProjection(lightView, lightProjection);
  const Frustum frustum = Frustum::FromViewProjection(shadow_->viewProjection);
  world_.ForEach([&](Renderable& r) {
    if (!r.visible || !r.castsShadows || !(r.layer & camera.cullingMask)) return;
    if (!frustum.Intersects(r.WorldBounds())) return;
    const auto& level = r.lods.empty() ? r.mesh : r.lods.back().mesh;
    if (!level) return;
    Mesh& mesh = level->Coarsest();  // the coarsest level casts well enough
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
      const auto& material = r.materials[std::min<std::size_t>(sub, r.materials.size() - 1)];
      if (!material || !material->castsShadows || material->queue >= kQueueTransparent) continue;
      device_.Draw(mesh, sub, *depthMaterial_, r.world);
    }
  });
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Maps clip space's -1 to 1 onto the 0 to 1 of texture coordinates and stored depth: -1 gives 0
  // and 1 gives 1.
  const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  device_.Globals().SetMatrix("uShadowMatrix", toTexture * shadow_->viewProjection);
  device_.Globals().SetTexture("uShadowMap", shadow_->depth);
  device_.Globals().SetInt("uShadowsOn", 1);
}

void Renderer::EndFrame() {
  frameOpen_ = false;
  lastFrameKept_ = screenPassOpen_ && screenBuffer_;
  if (!screenPassOpen_) {
    // No camera drew the screen this frame: start the interface from black, not from the last frame's pixels.
    device_.SetTarget(nullptr, screenSize_);
    device_.SetViewport({0, 0, screenSize_.x, screenSize_.y});
    device_.Clear(Vec4(0, 0, 0, 1));
    return;
  }
  if (!screenBuffer_) return;
  const int width = screenBuffer_->Width(), height = screenBuffer_->Height();
  // At equal sizes one copy resolves the samples and reaches the screen together.
  if (width == screenSize_.x && height == screenSize_.y) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenBuffer_->DrawFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    // A multisampled frame is resolved at its own size first: only a single-sampled one may be scaled.
    screenBuffer_->Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenBuffer_->ResolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, screenSize_.x, screenSize_.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  device_.SetTarget(nullptr, screenSize_);
}

bool Renderer::ShowLastFrame(glm::ivec2 screenSize) {
  // Any change of screen size or resolution cap since the last BeginFrame rules the kept picture
  // out.
  if (!lastFrameKept_ || !screenBuffer_ || screenSize != screenSize_ ||
      ScaledSize(screenSize, resolution_) != drawSize_)
    return false;
  device_.ResetStats();
  culled_ = 0;
  // Makes EndFrame take its copying path, which also marks the picture as kept again, so it can be
  // shown for many frames in a row.
  screenPassOpen_ = true;
  EndFrame();
  return true;
}

}  // namespace cs
