#pragma once
// The race label atlas: the short captions of races ("Angle", "OFF TRACK", ...) drawn once in the current
// language into one texture, handed out as sprites so that HUD pictures can be scaled and tinted. Made again
// when the language changes; the texture and its sprite map outlive scenes.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/sprite.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class Node;
class Texture;

namespace ui {
class Element;
class Image;
class Text;
}  // namespace ui

/// Lives four frames on an object of its own (template "UI/TextToTexture"): lays the captions out, draws them
/// into the atlas and removes itself.
class TextToTexture final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/TextToTexture";
  static constexpr std::array<const char*, 19> kKeys = {
      "Race/Angle",        "Race/AvgSpd",         "Race/ClippingPoints",
      "Race/Dst",          "Race/Fail",           "Race/Finish",
      "Race/HIT WALL",     "Race/MaxSpd",         "Race/Mimicking",
      "Race/OFF TRACK",    "Race/OPPOSITE DRIFT", "Race/Perfect Transition",
      "Race/Spd",          "Race/STRAIGHTEN",     "Race/WallDst",
      "Race/WRONG WAY",    "Race/Score",          "Time",
      "Race/Reverse Entry"};
  static constexpr int kMargin = 2;   // px around each caption's sprite
  static constexpr int kSpacing = 6;  // px between captions, twice the margin and more

  // Set in the template.
  Ref<ui::Element> container;
  Ref<ui::Text> originText;

  bool completed = false;
  std::vector<std::string> keys;
  std::vector<Ref<ui::Text>> texts;
  std::int32_t initCanvasCountdown = 5;

  static inline std::shared_ptr<Texture> texture;
  static inline std::map<std::string, ui::Sprite> map;

  /// Starts drawing a new atlas; poll IsCompleted (the object removes itself when done).
  static TextToTexture* Regernerate(World& world);
  /// The most recent regeneration has finished (false while one runs).
  static bool IsCompleted() { return lastCompleted_; }
  void SetCallback(std::function<void()> action) { callback_ = std::move(action); }

  static std::optional<ui::Sprite> GetSprite(const std::string& key);
  /// Shows the caption's sprite at its native size; a missing key leaves the image as it is.
  static void Fill(ui::Image& img, const std::string& key);
  /// Puts the text GAP units right of the image's right edge; returns the text's right edge.
  static float LayoutImageText(ui::Image& image, ui::Text& text, float GAP);
  /// The image shows the term's caption (nothing when missing) and the text sits GAP right of it. The image's
  /// pivot is not taken into account.
  static void LayoutImageText(ui::Image& image, ui::Text& text, const std::string& term, float GAP);
  static void SetX(ui::Element& rt, float x);
  void DisposeInstance();

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void LayoutCaptions();
  void CreateTexture();

  std::function<void()> callback_;
  Vec2 atlasSize_{0, 0};
  static inline bool lastCompleted_ = false;
};

}  // namespace cs
