#pragma once
// Screens laid out between the left and right edges of the display's safe area, each margin at most 5 % of
// the width, and canvases weighted by the shape of that safe width.
#include "engine/scene/component.h"
#include "engine/ui/anchoring.h"

#include <functional>

namespace cs::ui {
class Canvas;
}

namespace cs {

/// What the display reports, in pixels: its size and its safe rectangle. The app installs the source.
struct ScreenSafeArea {
  Vec2 screen{1280, 720};
  ui::Rect safe{0, 0, 1280, 720};
};

/// Lays its rectangle out over the safe width (or the whole screen with `ignore`), on its first frame and on
/// ReLayout. Also holds the margins, measured once at start-up.
class SafeAreaContainer : public Component {
 public:
  static constexpr float kMaxMarginRatio = 0.05f;  // of the screen width

  bool ignore = false;

  static float leftMarginRatio() { return left_; }
  static float rightMarginRatio() { return right_; }
  /// Where the screen size and safe rectangle come from; the app sets it.
  static std::function<ScreenSafeArea()> source;

  static void InitSafeAreaAtApplicationStart();
  static void InitSafeArea(Vec2 screen, ui::Rect safe);
  static ui::Rect GetSafeArea();
  static float xMin();
  static float xMax();
  static float widthHeightRatio();
  static bool HasSafeAreaMargin();
  void ReLayout(bool ignoreMargin);

 protected:
  void OnStart() override { Layout(); }

 private:
  static Vec2 ScreenSize();
  void Layout();
  static float left_;
  static float right_;
};

/// A bar over the left (or right) margin.
class SafeAreaMargin : public Component {
 public:
  bool left = true;

 protected:
  void OnStart() override;
};

class UITools {
 public:
  /// The canvas's width/height weighting for the safe width's shape; nothing for a missing canvas.
  static void AdjustCanvasScalerWithDifferentScreenRatio(ui::Canvas* scaler);
  /// 1 (height) above a ratio of 1.82, 0 (width) below 1.65, 0.5 between.
  static float MatchFor(float widthHeightRatio);
};

/// Applies UITools' weighting to the canvas on its node on its first frame.
class CanvasRatioScaler : public Component {
 protected:
  void OnStart() override;
};

}  // namespace cs
