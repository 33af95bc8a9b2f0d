#pragma once
// Floating name tags over the cars of an online race or its replay.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <map>

namespace cs {

class DriftCamera;
class DriftCarV4;
namespace ui {
class Text;
}

/// One car's tag, made from "UI/PlayerTitle" by its holder; it follows the car on screen.
class PlayerTitle final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/PlayerTitle";
  static constexpr float kAnchorHeight = 1.1f;  // m above the car
  static constexpr float kScreenLift = 15;      // screen pixels above the anchor

  Ref<ui::Text> text;
  Ref<DriftCarV4> car;
  Ref<DriftCamera> driftCamera;
  bool hero = false;

  void SetPlayer(DriftCarV4& c, DriftCamera* dc, bool isHero);
  /// Whether the tag shows under the race-tips setting `raceTips`.
  bool Wanted(int raceTips) const;

 protected:
  void LateUpdate() override;
};

/// The holder of the tags, made from "UI/PlayerTitleCanvas"; at most one tag per car.
class PlayerTitleCanvas final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/PlayerTitleCanvas";

  PlayerTitle* AddTitle(DriftCarV4& car, DriftCamera* driftCamera, bool hero);
  void DisposeTitle(DriftCarV4& car);
  std::size_t Count() const { return map.size(); }

 private:
  // Keyed by the car's handle: a car that is gone leaves a dead key, never a dangling pointer.
  std::map<std::uint64_t, Ref<PlayerTitle>> map;
};

}  // namespace cs
