#pragma once
// Tweens of interface parts: fading graphics and groups, and sliding elements by their anchored position.
#include "engine/scene/tween.h"

namespace cs::ui {

class AlphaGroup;
class Element;
class Graphic;

/// Fades a graphic's alpha to `to` (0 … 1).
TweenHandle Fade(TweenRunner& tweens, Graphic& graphic, float to, float duration);
/// Fades a whole subtree.
TweenHandle Fade(TweenRunner& tweens, AlphaGroup& group, float to, float duration);
/// Slides an element's anchored position to `to` (canvas units), so that it moves with its layout.
TweenHandle MoveAnchored(TweenRunner& tweens, Element& element, Vec2 to, float duration);

}  // namespace cs::ui
