/*
 * Counts frames against real time and writes the rate to a text about once a second. The counter
 * sits on a child node and its parent is held in a static reference, which is what gets shown or
 * hidden. The wanted visibility is static too, so a choice made before the counter exists is
 * applied when it starts.
 */
#include "car/presentation/fps_counter.h"

#include "core/math_utils.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

#include <fmt/format.h>

namespace cs {

void FPSCounter::SetVisible(bool value) {
  visible = value;
  if (ins) ins->SetActive(value);
}

void FPSCounter::SetTestImage(std::shared_ptr<Texture> texture) {
  if (!ins || !texture) return;
  auto* counter = ins->GetInChildren<FPSCounter>();
  if (!counter || !counter->testImage) return;
  // Read before the pointer is moved into the call below.
  const int w = texture->Width(), h = texture->Height();
  counter->testImage->SetSprite(ui::Sprite::FromTexture(std::move(texture), w, h));
  counter->testImage->GetNode().SetActive(true);
}

std::int32_t FPSCounter::Rate(std::int32_t frames, double seconds) {
  if (seconds <= 0) return 0;
  // Ties go to the even number: 121 frames in 2 s is 60.5 and shows 60.
  return static_cast<std::int32_t>(MathUtils::RoundHalfEven(frames / seconds));
}

void FPSCounter::OnCreate() {
  if (auto* text = GetNode().Get<ui::Text>()) m_Text = *text;
  Node* parent = GetNode().Parent();
  ins = Ref<Node>(parent);
  if (dontDestroy && parent) GetWorld().KeepAcrossLoads(*parent);
}

void FPSCounter::OnStart() {
  measureStart = GetWorld().Time().realTime;
  if (ins) ins->SetActive(visible);
}

void FPSCounter::Update() {
  ++m_FpsAccumulator;
  const double now = GetWorld().Time().realTime;
  if (now < measureStart + fpsMeasurePeriod) return;
  m_CurrentFps = Rate(m_FpsAccumulator, now - measureStart);
  m_FpsAccumulator = 0;
  measureStart = now;
  if (m_Text) m_Text->SetText(fmt::format("FPS {}", m_CurrentFps));
}

}  // namespace cs
