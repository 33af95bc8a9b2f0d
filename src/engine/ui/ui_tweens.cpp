/*
 * Each function wraps its target in a Ref and hands the runner a function that reads the starting
 * value when called and returns the per-step setter. The start is thus read when the runner calls
 * that function, not when the tween is requested.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

namespace cs::ui {

TweenHandle Fade(TweenRunner& tweens, Graphic& graphic, float to, float duration) {
  const Ref<Graphic> target(graphic);
  return tweens.Start(target, duration, [target, to]() -> TweenRunner::Step {
    const float from = target->Alpha();
    // Linear blend: from 0.2 to 1, t = 0.5 sets 0.6.
    return [target, from, to](float t) { target->SetAlpha(from + (to - from) * t); };
  });
}

TweenHandle Fade(TweenRunner& tweens, AlphaGroup& group, float to, float duration) {
  const Ref<AlphaGroup> target(group);
  return tweens.Start(target, duration, [target, to]() -> TweenRunner::Step {
    const float from = target->Alpha();
    return [target, from, to](float t) { target->SetAlpha(from + (to - from) * t); };
  });
}

TweenHandle MoveAnchored(TweenRunner& tweens, Element& element, Vec2 to, float duration) {
  const Ref<Element> target(element);
  return tweens.Start(target, duration, [target, to]() -> TweenRunner::Step {
    const Vec2 from = target->AnchoredPosition();
    return [target, from, to](float t) { target->SetAnchoredPosition(from + (to - from) * t); };
  });
}

}  // namespace cs::ui
