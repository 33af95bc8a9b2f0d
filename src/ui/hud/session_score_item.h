#pragma once
// The live score item of one course zone: it pops up as the car enters the zone, shows the zone's figures while
// it is driven, and shrinks into the corner with the zone's total when the car leaves it.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/path_point.h"
#include "events/scoring/session_score_view.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cs {

struct SegmentScoreForm;
namespace ui {
class Element;
class Image;
class Text;
}  // namespace ui

/// One icon per zone type and the failure mark; the score rows of the result panes use it too.
class SessionIcon : public Component {
 public:
  /// icons[i] stands for zone type i + 1.
  std::vector<Ref<ui::Image>> icons;
  Ref<ui::Image> red;

  /// Shows the icon of `zt` alone.
  void InitType(ZoneType zt);
};

/// Made from "UI/SessionScoreItem" under the race HUD root by a zone of the course, which keeps it for the race
/// scene's life and binds it to its new score form at every run.
class SessionScoreItem final : public SessionIcon {
 public:
  static constexpr const char* kTemplate = "UI/SessionScoreItem";
  static constexpr Vec2 kCorner{60, -60};        // where a solo item parks, from the top-left
  static constexpr float kStartTop = -152;       // below the top edge
  static constexpr float kSoloStartLeft = 135;   // left of the middle
  static constexpr float kBattleStartLeft = 35;  // left of the middle
  static constexpr float kTextRefresh = 0.15f;   // s
  static const std::array<Vec4, 5> colors;

  Ref<Node> straight;
  Ref<ui::Image> straightImage1, straightImage2;
  Ref<ui::Text> straightText1, straightText2;
  Ref<Node> curve;
  Ref<ui::Image> curveImage;
  Ref<ui::Text> curveText;
  Ref<ui::Text> textEnd;
  int state = 3;  // 0 growing, 1 live, 2 ended and shrinking, 3 hidden
  float speed = 0, scale = 0, acl = 0;
  std::shared_ptr<const SegmentScoreForm> score;
  Ref<ui::Element> rectTrans;
  std::string sbuilder2;
  float updateTextDuration = 0;  // s
  ZoneType zoneType = ZoneType::None;
  bool isBattle = false;

  void Init(std::shared_ptr<const SegmentScoreForm> s, bool battle);
  void InitAsChase(ZoneType zt, int zi);
  void Reset();
  void Begin();
  void End();
  void Hide();
  void SetZero();
  void SetColor(Vec4 c);

  /// One frame of the item, `dt` seconds (the smoothed clamped frame time); public for tests.
  void Tick(float dt);

  /// The zone's figures as the curve row shows them; public for tests.
  std::string CurveFigures();

 protected:
  void Update() override;

 private:
  /// Moves the displayed scale toward `target` on a spring; true once it has settled there.
  bool Spring(float target, float stiffness, float friction, float dt);
  void RefreshTexts();
  float DisplayedScale() const;
  void SetDisplayedScale(float s);
};

/// The zones' handle on their item: forwards to the component while it lives.
class SessionScoreItemView final : public ISessionScoreItem {
 public:
  explicit SessionScoreItemView(SessionScoreItem& item) : item_(item) {}
  void Init(std::shared_ptr<const SegmentScoreForm> form, bool battle) override;
  void InitAsChase(ZoneType zoneType, int zoneIndex) override;
  void Reset() override;
  void Begin() override;
  void End() override;
  void Hide() override;
  Ref<SessionScoreItem> Item() const { return item_; }

 private:
  Ref<SessionScoreItem> item_;
};

/// Makes the zones' items under `uiRoot`.
SessionScoreItemFactory MakeSessionScoreItems(Node& uiRoot);

}  // namespace cs
