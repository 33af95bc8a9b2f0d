#include "online/devtools/scratch_test.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/render/command_list.h"
#include "engine/render/image.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"

#include <cmath>

namespace cs::Online {
namespace {

constexpr const char* kScratchShader = "shaders/dev_scratch";
constexpr int kSourceSize = 256;

// The source drawn over the whole target, with one scratch: pale streaks that fade out to the radius.
constexpr const char* kScratchVertex = R"(#version 300 es
uniform mat4 uModel;
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uModel * vec4(aPosition, 1.0);
}
)";
constexpr const char* kScratchFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
uniform vec4 _Hit;  // x, y in texture space, strength, radius
in vec2 vUv;
out vec4 fragColour;
void main() {
  vec4 paint = texture(uMainTex, vUv);
  vec2 d = vUv - _Hit.xy;
  float fall = clamp(1.0 - length(d) / max(_Hit.w, 0.0001), 0.0, 1.0);
  float streaks = 0.5 + 0.5 * sin((d.x * 0.8 + d.y) * 260.0);
  float mark = fall * fall * _Hit.z * (0.35 + 0.65 * streaks);
  fragColour = vec4(mix(paint.rgb, vec3(0.82, 0.83, 0.85), mark), paint.a);
}
)";

Random& Rng() {
  return Clock::Current().Rng();
}

RenderDevice* DeviceOf(const World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  return scene ? &scene->GetRenderer().Device() : nullptr;
}

/// A car seen from above, as its texture lays it out: body colour, a darker glasshouse, four wheel arches.
std::shared_ptr<Texture> CarTopTexture() {
  Image image(kSourceSize, kSourceSize);
  for (int y = 0; y < kSourceSize; ++y) {
    for (int x = 0; x < kSourceSize; ++x) {
      const float u = (x + 0.5f) / kSourceSize, v = (y + 0.5f) / kSourceSize;
      Rgba8 colour{176, 28, 22, 255};
      if (std::abs(u - 0.5f) < 0.28f && v > 0.36f && v < 0.64f) colour = {30, 36, 44, 255};
      for (float cx : {0.25f, 0.75f})
        for (float cy : {0.125f, 0.875f})
          if (std::hypot(u - cx, (v - cy) * 1.6f) < 0.08f) colour = {22, 22, 24, 255};
      if (std::abs(u - 0.5f) < 0.015f) colour = {236, 236, 232, 255};  // a stripe over roof and bonnet
      image.Set(x, y, colour);
    }
  }
  return Texture::FromImage(image);
}

std::shared_ptr<Mesh> BlitQuad() {
  auto mesh = Mesh::Create();
  mesh->SetPositions({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  mesh->SetUvs({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  mesh->SetIndices(0, {0, 2, 1, 0, 3, 2});
  return mesh;
}

}  // namespace

// --- scratch --------------------------------------------------------------------------------------------

void ScratchTest::OnStart() {
  RenderDevice* device = DeviceOf(GetWorld());
  if (!device) return;  // nothing to draw into without a screen
  if (!device->Shaders().Has(kScratchShader))
    device->Shaders().Register(kScratchShader, kScratchVertex, kScratchFragment);
  sourceMaterial = device->MakeMaterial(kScratchShader);
  if (!sourceMaterial) return;
  source = CarTopTexture();
  sourceMaterial->SetTexture("uMainTex", source);
  sourceMaterial->SetVector("_Hit", hit_);
  sourceMaterial->depthTest = false;
  sourceMaterial->depthWrite = false;
  sourceMaterial->cull = CullMode::Off;
  renderTexture = RenderTexture::Create({.width = TextureSize, .height = TextureSize, .depth = false, .mips = false});
  if (viewer.Live()) {
    if (auto material = viewer->GetMaterial()) {
      material->SetTexture("uMainTex", renderTexture->Colour());
      material->SetVector("uMainTexST", Vec4(1, 1, 0.5f, 0.5f));  // the card's uvs run from -0.5 to 0.5
    }
  }
  Redraw();
}

void ScratchTest::Scratch(float cornerX, float cornerY) {
  Random& rng = Rng();
  hit_ = Vec4(cornerX + rng.Range(-0.125f, 0.125f), cornerY + rng.Range(-0.075f, 0.075f), rng.Range(0.1f, 0.9f),
              rng.Range(0.1f, 0.2f));
  if (!sourceMaterial) return;
  sourceMaterial->SetVector("_Hit", hit_);
  Redraw();
}

void ScratchTest::Redraw() {
  RenderDevice* device = DeviceOf(GetWorld());
  if (!device || !renderTexture || !sourceMaterial) return;
  static const std::shared_ptr<Mesh> quad = BlitQuad();
  CommandList list;
  list.SetRenderTarget(renderTexture);
  list.ClearTarget(Vec4(0, 0, 0, 1), false);
  list.SetViewProjection(Mat4(1), Mat4(1));
  list.DrawMesh(quad, 0, Mat4(1), *sourceMaterial);
  device->Execute(list);
}

}  // namespace cs::Online
