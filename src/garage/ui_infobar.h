#pragma once
// The money bar: the player's cash and gold, counting toward each new balance instead of jumping.
#include "core/price.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"

#include <cstdint>

namespace cs {

class PlayerData;

class UIInfobar : public Component {
 public:
  Ref<ui::Text> text;
  Ref<Node> videoButton, videoDot;
  Ref<Node> slotTitle, editorTitle;
  Ref<Node> topline;
  Vec2 originTextPos{0}, editorTextPos{0};
  int originTextFontSize = 48;
  int editorTextFontSize = 36;

  Price targetValue, renderValue;
  Vec2 lerpValue{0};
  float vx = 1, vy = 1;
  bool editorMode = false;

  void SetCoinsGolds(std::int32_t coins, std::int32_t golds);
  void SetEditorMode(bool on);
  /// Writes "$cash ^gold" into a text, the gold in its colour.
  static void SetCoinGoldText(ui::Text& text, std::int32_t cash, std::int32_t gold);
  void __CoinGoldChanged(std::int32_t c, std::int32_t g);
  /// The video shortcut: the store at its free videos.
  void __GotoVideo();
  /// One frame of counting, on the given frame number.
  void Count(std::uint64_t frame);
  /// Shows the video shortcut while a reward video may be watched; called every kVideoCheckFrames.
  void CheckVideo();
  static constexpr std::uint64_t kVideoCheckFrames = 210;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void UpdateMode();
};

}  // namespace cs
