#pragma once
// The on-screen frame-rate counter the settings switch on, with a test image beside it for developers.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <memory>

namespace cs {

class Node;
class Texture;
namespace ui {
class Image;
class Text;
}  // namespace ui

/// On the counter's text; its parent holds the text and the test image and is what is shown or hidden.
class FPSCounter : public Component {
 public:
  static constexpr const char* kTemplate = "UI/FPSCounter";
  static constexpr float fpsMeasurePeriod = 1;  // s
  static constexpr const char* display = "FPS {0}";

  Ref<ui::Image> testImage;
  bool dontDestroy = true;
  std::int32_t m_CurrentFps = 0;
  Ref<ui::Text> m_Text;
  double measureStart = 0;  // real s
  std::int32_t m_FpsAccumulator = 0;
  static inline Ref<Node> ins;
  static inline bool visible = false;

  static void SetVisible(bool value);
  static void SetTestImage(std::shared_ptr<Texture> texture);
  /// The rate shown for `frames` counted over `seconds`, rounded half to even.
  static std::int32_t Rate(std::int32_t frames, double seconds);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
