#pragma once
// Race feedback pop-ups: pooled screen texts for score lines, seven image tips for fault and result banners,
// and a floating text in the world. The race scoring and race manager create and trigger them.
#include "car/presentation/pop_spring.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace cs {

class Node;
namespace ui {
class Text;
}

/// On the template "UI/PopOutText": springs to its font size, lives, springs away and returns to the pool.
class PopOutText : public Component {
 public:
  static constexpr const char* kTemplate = "UI/PopOutText";

  float duration = 0.5f;  // s of life left
  float targetSize = 0;   // font units
  float originFontSize = 60;
  float originScale = 1;
  /// Recycled instances for the whole process; entries whose objects went with their scene test as none.
  static inline std::vector<Ref<PopOutText>> pool;
  float speed = 0, scale = 0, acl = 0;

  ui::Text* text() const;
  float fontSize() const { return _fsize; }
  void fontSize(float size);

  static PopOutText* Create(std::string_view message, Node* parent, Vec4 colour, Vec3 position, float size,
                            float lifeTime);
  static PopOutText* PopInstance(Node* parent);
  void Init(std::string_view message, Node* parent, Vec4 colour, Vec3 position, float size, float lifeTime);
  void Recycle();
  void SetDuration(float seconds) { duration = seconds; }

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  Ref<ui::Text> text_;
  float _fsize = 0;
};

/// One image tip's spring; a plain object owned by PopOutImgTip.
class PopOutImgTipUpdater {
 public:
  explicit PopOutImgTipUpdater(Ref<Node> image);

  Ref<Node> target;
  float speed = 0, scale = 0, acl = 0;
  float size = 1;
  float duration = 0.5f;
  bool showing = false;

  void StartPop(float seconds);
  void UpdatePop(float frameTime);
};

/// The race scene's seven banners.
class PopOutImgTip : public Component {
 public:
  Ref<Node> HITWALL, OPPOSITE, STRAIGHTEN, OFFTRACK, WRONGWAY, FINISH, FAIL;
  std::vector<PopOutImgTipUpdater> updaters;  // in the order above
  PopOutImgTipUpdater *hitwall = nullptr, *opposite = nullptr, *straighten = nullptr, *offtrack = nullptr,
                      *wrongway = nullptr, *finish = nullptr, *fail = nullptr;

  /// The tip by its lower-case name ("hitwall" …), or null.
  PopOutImgTipUpdater* Find(std::string_view name);

 protected:
  void OnCreate() override;
  void Update() override;
};

/// On the template "FlyText": a text in the world that faces the camera, grows to full size and fades.
class FlyText : public Component {
 public:
  static constexpr const char* kTemplate = "FlyText";

  std::string text;
  Vec4 colour{1, 1, 1, 1};
  float duration = 1;  // s
  float speed = 0, acl = 0, scale = 0;

  static FlyText* Create(std::string_view message, Vec4 colour, Node* parent);
  void Fly(Vec3 localPosition, float height, float seconds);
  float colorAlpha() const { return colour.a; }
  void colorAlpha(float alpha) { colour.a = alpha; }

 protected:
  void LateUpdate() override;
};

}  // namespace cs
