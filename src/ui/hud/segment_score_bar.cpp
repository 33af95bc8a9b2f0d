/*
 * Shows a zone's score in two ways: a bar that polls the running total, and a text that lists the
 * parts and then fades. The bar needs Init() before it shows anything and leaves by one of two
 * paths, blinking out in Tick() after a failure or sliding up through FadeOut(). The text is
 * reusable: Begin() shows it, Tick() times it and End() only deactivates its node.
 */
#include "ui/hud/segment_score_bar.h"

#include "core/math_utils.h"
#include "engine/base/format.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"
#include "events/scoring/zone_segments.h"
#include "ui/framework/ui_stepper.h"

#include <cmath>

namespace cs {
namespace {

constexpr float kBlinkHalf = 0.4f;  // s: ping-pong length of the failure blink

}  // namespace

void SegmentScoreBar::OnCreate() {
  const ui::Element* acc = accIcon.TryGet();
  if (!acc) return;
  // The three icons share one place, that of the acceleration icon.
  for (Ref<ui::Element>* icon : {&turnIcon, &transitionIcon}) {
    if (ui::Element* e = icon->TryGet()) e->SetAnchoredPosition(acc->AnchoredPosition());
  }
}

void SegmentScoreBar::Init(const PathSegment& ps) {
  segment = &ps;
  flashOutDuration = kFlashOut;
}

void SegmentScoreBar::Update() {
  Tick(GetWorld().Time().delta);
}

void SegmentScoreBar::Tick(float dt) {
  if (!segment || !segment->score) return;
  const SegmentScoreForm& form = *segment->score;
  UIOverlayProgress* bar = progress.TryGet();
  if (!form.failed()) {
    if (bar) bar->SetProgressValue(form.Total());
    if (ui::Text* t = scoreText.TryGet()) t->SetText(FormatNumber(form.Total(), "F1"));
    return;
  }
  if (bar) bar->SetProgressValue(0);
  if (ui::Text* t = scoreText.TryGet()) t->SetText("0");
  flashOutDuration -= dt;
  if (flashOutDuration < 0) {
    GetNode().Destroy();
    return;
  }
  // The bar alternates 0.4 s on and 0.4 s off: with 1.3 s left the ping-pong gives 0.3 and it
  // shows, with 1.7 s left it gives 0.1 and it hides.
  if (bar) bar->GetNode().SetActive(PingPong(flashOutDuration, kBlinkHalf) > kBlinkHalf / 2);
}

// Does nothing for a failed zone, whose blink already removes the bar; the callback isn't called
// then.
void SegmentScoreBar::FadeOut(std::function<void(const PathSegment&)> callback) {
  if (!segment || (segment->score && segment->score->failed())) return;
  ui::Element& rect = ui::ElementOf(GetNode());
  // The bar may go before the slide ends. The callback still runs, with the segment pointer
  // captured here, because the course keeps the segment alive.
  Ref<SegmentScoreBar> self(*this);
  const PathSegment* shown = segment;
  ui::MoveAnchored(GetWorld().Tweens(), rect, rect.AnchoredPosition() + Vec2{0, kSlideUp}, kSlideSeconds)
      .OnComplete([self, shown, done = std::move(callback)] {
        if (SegmentScoreBar* bar = self.TryGet()) bar->GetNode().Destroy();
        if (done) done(*shown);
      });
}

void SegmentScoreBrief::Begin(const SegmentScoreForm& score) {
  duration = kLinger;
  _alpha = 1;
  GetNode().SetActive(true);
  SetData(score);
}

// Changes the text without restarting the linger time, which only Begin() does.
void SegmentScoreBrief::SetData(const SegmentScoreForm& score) {
  ui::Text* t = text.TryGet();
  if (!t) return;
  switch (score.zoneType) {
    case ZoneType::LeftTurn:
    case ZoneType::RightTurn:
      t->SetText(Format("Angle +{0:F1}\nFluency +{1:F1}\nAvg. Speed +{2:F1}\nTotal +{3:F1}", score.angle, score.fluency,
                        score.speed, score.Total()));
      break;
    case ZoneType::LeftTransition:
    case ZoneType::RightTransition:
      t->SetText(Format("Perfect Transision +{0:F1}\nFluency +{1:F1}\nAvg. Speed +{2:F1}\nTotal +{3:F1}",
                        score.perfectTransition, score.fluency, score.speed, score.Total()));
      break;
    case ZoneType::Acceleration:
      t->SetText(
          Format("Max. Speed +{0:F1}\nAvg. Speed +{1:F1}\nTotal +{2:F1}", score.maxSpeed, score.speed, score.Total()));
      break;
    default:
      t->SetText("Unknown Seg");
      break;
  }
}

void SegmentScoreBrief::End() {
  GetNode().SetActive(false);
}

void SegmentScoreBrief::LateUpdate() {
  Tick(GetWorld().Time().delta, MathUtils::DtSmoothClamped());
}

void SegmentScoreBrief::Tick(float dt, float smoothedDt) {
  duration -= dt;
  if (duration >= 0) return;
  // Alpha falls by 2 per second, so the fade takes about 0.5 s after the linger time.
  _alpha -= 2 * smoothedDt;
  if (ui::Text* t = text.TryGet()) t->SetAlpha(std::max(_alpha, 0.0f));
  if (_alpha <= 0) End();
}

}  // namespace cs
