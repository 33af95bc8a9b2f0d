/*
 * Keeps the display's side margins as two shares of the screen width and derives anchors, pixel
 * edges and canvas weights from them. The margins have to be measured before the components start,
 * since those read the stored shares in OnStart. Pixel results multiply the shares by the screen
 * size at the time of the call.
 */
#include "ui/framework/safe_area.h"

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"

#include <algorithm>

namespace cs {

float SafeAreaContainer::left_ = 0;
float SafeAreaContainer::right_ = 0;
std::function<ScreenSafeArea()> SafeAreaContainer::source;

Vec2 SafeAreaContainer::ScreenSize() {
  return source ? source().screen : ui::kReferenceSize;
}

void SafeAreaContainer::InitSafeAreaAtApplicationStart() {
  const ScreenSafeArea area = source ? source() : ScreenSafeArea{};
  InitSafeArea(area.screen, area.safe);
}

// For a width of 2000 and a safe rectangle from x 60 to 1920, left is 60 / 2000 = 0.03 and right
// 80 / 2000 = 0.04. The lower bound of 1 on the width avoids a division by zero.
void SafeAreaContainer::InitSafeArea(Vec2 screen, ui::Rect safe) {
  const float width = std::max(screen.x, 1.0f);
  left_ = std::clamp(safe.x / width, 0.0f, kMaxMarginRatio);
  right_ = std::clamp((width - (safe.width + safe.x)) / width, 0.0f, kMaxMarginRatio);
}

// Margins come off the sides only; the height is the full screen's.
ui::Rect SafeAreaContainer::GetSafeArea() {
  const Vec2 screen = ScreenSize();
  return {left_ * screen.x, 0, (1 - left_ - right_) * screen.x, screen.y};
}

float SafeAreaContainer::xMin() {
  return left_ * ScreenSize().x;
}

float SafeAreaContainer::xMax() {
  const float width = ScreenSize().x;
  return width - right_ * width;
}

float SafeAreaContainer::widthHeightRatio() {
  const Vec2 screen = ScreenSize();
  return (1 - left_ - right_) * screen.x / std::max(screen.y, 1.0f);
}

// The small threshold keeps a rounding remainder from counting as a margin.
bool SafeAreaContainer::HasSafeAreaMargin() {
  return left_ > 0.0001f || right_ > 0.0001f;
}

void SafeAreaContainer::ReLayout(bool ignoreMargin) {
  ignore = ignoreMargin;
  Layout();
}

void SafeAreaContainer::Layout() {
  ui::Element& element = ui::ElementOf(GetNode());
  if (ignore) {
    element.SetAnchors({0, 0}, {1, 1});
    return;
  }
  // The safe rectangle as fractions of the screen: (left, 0) to (1 - right, 1).
  element.SetAnchors({left_, 0}, {1 - right_, 1});
}

void SafeAreaMargin::OnStart() {
  ui::Element& element = ui::ElementOf(GetNode());
  if (left) {
    element.SetAnchors({0, 0}, {SafeAreaContainer::leftMarginRatio(), 1});
  } else {
    element.SetAnchors({1 - SafeAreaContainer::rightMarginRatio(), 0}, {1, 1});
  }
}

// A 16:9 screen without margins has 1.78 and gets 0.5; with 5 % off both sides it has 1.6 and gets
// 0.
float UITools::MatchFor(float ratio) {
  if (ratio > ui::kWideScreen) return 1;
  if (ratio < ui::kNarrowScreen) return 0;
  return 0.5f;
}

void UITools::AdjustCanvasScalerWithDifferentScreenRatio(ui::Canvas* scaler) {
  if (!scaler) return;
  scaler->SetMatch(MatchFor(SafeAreaContainer::widthHeightRatio()));
}

void CanvasRatioScaler::OnStart() {
  UITools::AdjustCanvasScalerWithDifferentScreenRatio(GetNode().Get<ui::Canvas>());
}

}  // namespace cs
