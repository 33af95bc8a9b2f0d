/*
 * Animates one zone's score label and fills it with live figures. Init() or InitAsChase() comes
 * first, since Reset() picks position, colour and captions from what they set; Begin() then
 * activates the node. The state field drives Tick(): 0 springs the label in, 1 holds it, 2 shrinks
 * it after End(), and 3 is finished. Text is refreshed only in states 0 and 1 and only with a
 * score, so a chase item just animates. The scorer reaches the item through a view whose calls do
 * nothing once the item is gone.
 */
#include "ui/hud/session_score_item.h"

#include "core/math_utils.h"
#include "engine/base/format.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/course/clipping.h"
#include "events/course/touch_and_go.h"
#include "events/scoring/score_forms.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

constexpr Vec4 kFailRed{1, 0, 0, 1};
constexpr float kMinStep = 0.015f, kMaxStep = 0.035f;  // s
constexpr float kSettledSpeed = 1;
constexpr float kSettledScale = 0.01f;
constexpr float kWallLabelLimit = 100;  // m of wall distance shown in centimetres
constexpr float kGlideRate = 10;        // per second

void SetShown(Ref<Node>& node, bool shown) {
  if (Node* n = node.TryGet()) n->SetActive(shown);
}
template <class G>
void SetShown(Ref<G>& graphic, bool shown) {
  if (G* g = graphic.TryGet()) g->GetNode().SetActive(shown);
}
void SetText(Ref<ui::Text>& text, const std::string& value) {
  if (ui::Text* t = text.TryGet()) t->SetText(value);
}
/// A label image carries its caption as a child text (the race's caption term).
void SetCaption(Ref<ui::Image>& image, std::string_view term) {
  if (ui::Image* i = image.TryGet()) {
    if (ui::Text* caption = i->GetNode().GetInChildren<ui::Text>()) caption->SetTerm(std::string(term));
  }
}
std::string Whole(float value) {
  return std::to_string(MathUtils::RoundToInt(value));
}

}  // namespace

// Indexed by the zone type's value minus 1.
const std::array<Vec4, 5> SessionScoreItem::colors = {
    Vec4{0.52f, 0.98f, 0.43f, 1}, Vec4{0.31f, 0.76f, 0.99f, 1}, Vec4{0.31f, 0.76f, 0.99f, 1},
    Vec4{1, 0.83f, 0.13f, 1},     Vec4{1, 0.83f, 0.13f, 1},
};

void SessionIcon::InitType(ZoneType zt) {
  for (std::size_t i = 0; i < icons.size(); ++i) {
    // Type value 3 turns on icons[2] and turns the rest off; value 0 matches no icon.
    if (ui::Image* icon = icons[i].TryGet()) icon->GetNode().SetActive(static_cast<int>(zt) == static_cast<int>(i) + 1);
  }
}

void SessionScoreItem::Init(std::shared_ptr<const SegmentScoreForm> s, bool battle) {
  // The type must be read before the pointer is moved into score below.
  zoneType = s ? s->zoneType : ZoneType::None;
  isBattle = battle;
  sbuilder2.clear();
  sbuilder2.reserve(64);
  rectTrans = ui::ElementOf(GetNode());
  score = std::move(s);
  InitType(zoneType);
}

// A chase item has no score, so both figure groups are hidden and stay so; the zone index isn't
// used.
void SessionScoreItem::InitAsChase(ZoneType zt, int /*zi*/) {
  zoneType = zt;
  isBattle = true;
  score.reset();
  rectTrans = ui::ElementOf(GetNode());
  InitType(zt);
  SetShown(straight, false);
  SetShown(curve, false);
}

void SessionScoreItem::Reset() {
  // Takes back the mark of an earlier SetZero(); the red text is undone by SetColor() below when
  // there is a score.
  if (ui::Image* mark = red.TryGet()) mark->GetNode().SetActive(false);
  SetDisplayedScale(0);
  SetShown(textEnd, false);

  const Node* parent = GetNode().Parent();
  const ui::Element* parentRect = parent ? parent->Get<ui::Element>() : nullptr;
  const float x = parentRect ? parentRect->Size().x / 2 : 0;
  ui::Element& rect = ui::ElementOf(GetNode());
  // The clamp keeps the colour index valid: type value 0 would give -1 and becomes 0.
  const int zoneSlot = std::clamp(static_cast<int>(zoneType) - 1, 0, 4);
  if (score) {
    rect.SetAnchoredPosition({x - (isBattle ? kBattleStartLeft : kSoloStartLeft), kStartTop});
    SetColor(colors[zoneSlot]);
    if (zoneType == ZoneType::Acceleration) {
      SetShown(straight, true);
      SetShown(curve, false);
      SetCaption(straightImage1, "Race/MaxSpd");
      SetCaption(straightImage2, "Race/AvgSpd");
    } else {
      SetShown(straight, false);
      SetShown(curve, true);
      // Touch-and-go wins when a zone has clipping as well, in the same order as CurveFigures(). A
      // plain curve shows its total without a caption.
      if (score->hasTouchAndGo) {
        SetCaption(curveImage, "Race/WallDst");
        SetShown(curveImage, true);
      } else if (score->hasClippingZone || score->hasClippingPoint) {
        SetCaption(curveImage, "Race/ClippingPoints");
        SetShown(curveImage, true);
      } else {
        SetShown(curveImage, false);
      }
    }
  } else {
    rect.SetAnchoredPosition({x - kBattleStartLeft, kStartTop});
  }
  // The member scale and the node's scale must both start at 0, because Spring() moves the one and
  // measures the other.
  state = 0;
  speed = 0;
  scale = 0;
  GetNode().SetActive(false);
}

void SessionScoreItem::Begin() {
  // Zero makes the first Tick() write the figures at once, so no old text lingers.
  updateTextDuration = 0;
  GetNode().SetActive(true);
}

// Starts the shrink. A solo item swaps its figures for the rounded total; a battle item shows no
// total and disappears when the shrink settles.
void SessionScoreItem::End() {
  state = 2;
  SetShown(straight, false);
  SetShown(curve, false);
  if (score && !isBattle) {
    SetText(textEnd, Whole(score->Total()));
    SetShown(textEnd, true);
  }
}

// Reset() and then Begin() are needed to bring the item back.
void SessionScoreItem::Hide() {
  state = 3;
  GetNode().SetActive(false);
}

void SessionScoreItem::SetZero() {
  if (ui::Image* mark = red.TryGet()) mark->GetNode().SetActive(true);
  if (ui::Text* text = textEnd.TryGet()) text->SetColour(kFailRed);
}

void SessionScoreItem::SetColor(Vec4 c) {
  for (Ref<ui::Image>* image : {&straightImage1, &straightImage2, &curveImage}) {
    if (ui::Image* i = image->TryGet()) i->SetColour(c);
  }
  for (Ref<ui::Text>* text : {&straightText1, &straightText2, &curveText, &textEnd}) {
    if (ui::Text* t = text->TryGet()) t->SetColour(c);
  }
}

void SessionScoreItem::Update() {
  Tick(MathUtils::DtSmoothClamped());
}

void SessionScoreItem::Tick(float frameTime) {
  // Bounds the spring's step, since a long frame could throw it far past its target: a 0.1 s frame
  // counts as 0.035 s, and a 0.005 s frame as 0.015 s.
  const float dt = std::clamp(frameTime, kMinStep, kMaxStep);
  if (state == 0) {
    if (Spring(1, 400, 25, dt)) state = 1;
  } else if (state == 2) {
    // Shrinks to half size with a softer spring and less friction than the entry. A solo item then
    // stays visible in state 3 until it is hidden.
    if (Spring(0.5f, 200, 10, dt)) {
      state = 3;
      if (isBattle) GetNode().SetActive(false);
    }
    if (!isBattle) {
      ui::Element& rect = ui::ElementOf(GetNode());
      const Vec2 position = rect.AnchoredPosition();
      // Covers a share of the remaining way each frame: with dt 0.02 that is 10 * 0.02 = 0.2 of
      // it. The glide ends with the spring, as state 3 no longer enters this branch.
      rect.SetAnchoredPosition(position + std::clamp(kGlideRate * dt, 0.0f, 1.0f) * (kCorner - position));
    }
  }
  if (!score || state > 1) return;
  // End() moves to state 2, so the check above keeps a failure from being handled twice.
  if (score->failed()) {
    SetZero();
    End();
    return;
  }
  if (updateTextDuration > 0) {
    updateTextDuration -= dt;
    return;
  }
  updateTextDuration = kTextRefresh;
  RefreshTexts();
}

// Speed is updated before scale, and friction is applied last. From rest at 0 toward 1 with
// stiffness 400 and dt 0.02, the acceleration is 400, the speed 8 and the new scale 0.16.
bool SessionScoreItem::Spring(float target, float stiffness, float friction, float dt) {
  acl = (target - DisplayedScale()) * stiffness;
  speed += acl * dt;
  scale += speed * dt;
  speed *= MathUtils::GetFriction(friction, dt);
  SetDisplayedScale(scale);
  // Both tests are needed: a fast pass through the target is close but not settled, and a slow
  // turning point far from it isn't either.
  if (std::abs(speed) < kSettledSpeed && std::abs(DisplayedScale() - target) < kSettledScale) {
    SetDisplayedScale(target);
    return true;
  }
  return false;
}

float SessionScoreItem::DisplayedScale() const {
  return GetNode().LocalScale().x;
}

void SessionScoreItem::SetDisplayedScale(float s) {
  GetNode().SetLocalScale(Vec3(s));
}

// Needs a score; Tick() returns earlier when there is none.
void SessionScoreItem::RefreshTexts() {
  if (zoneType == ZoneType::Acceleration) {
    SetText(straightText1, Whole(score->_maxSpeed));
    SetText(straightText2, Whole(score->_avgSpeed));
    return;
  }
  SetText(curveText, CurveFigures());
}

std::string SessionScoreItem::CurveFigures() {
  if (!score) return {};
  if (score->hasTouchAndGo) {
    // Only the first wall of the zone is measured. If it is missing or has gone, the distance
    // stays infinite and the total is shown instead.
    const TouchAndGo* wall = !score->tag.empty() ? score->tag.front().TryGet() : nullptr;
    const float d = wall ? wall->minDist : std::numeric_limits<float>::infinity();
    // minDist starts infinite: compare before converting it to a whole number.
    if (d <= kWallLabelLimit) {
      // The caption names a wall distance, so it shows only beside one. A minDist of 0.37 gives
      // "37cm".
      SetShown(curveImage, true);
      return Whole(d * 100) + "cm";
    }
    SetShown(curveImage, false);
    return Whole(score->Total());
  }
  if (score->hasClippingZone || score->hasClippingPoint) {
    // Lists checked lines over all lines for each zone, then each point as 1/1 or 0/1. A zone with
    // 3 of 5 lines and one traversed point give "3/5  1/1  "; a zone that has gone counts as 0/0.
    sbuilder2.clear();
    for (const Ref<ClippingZone>& zone : score->cpz) {
      const ClippingZone* z = zone.TryGet();
      sbuilder2 += std::to_string(z ? z->pointChecked : 0);
      sbuilder2 += '/';
      sbuilder2 += std::to_string(z ? z->clippingLines : 0);
      sbuilder2 += "  ";
    }
    for (const Ref<ClippingPoint>& point : score->cpp) {
      const ClippingPoint* p = point.TryGet();
      sbuilder2 += p && p->traversed ? "1/1  " : "0/1  ";
    }
    return sbuilder2;
  }
  return Whole(score->Total());
}

void SessionScoreItemView::Init(std::shared_ptr<const SegmentScoreForm> form, bool battle) {
  if (SessionScoreItem* item = item_.TryGet()) item->Init(std::move(form), battle);
}
void SessionScoreItemView::InitAsChase(ZoneType zoneType, int zoneIndex) {
  if (SessionScoreItem* item = item_.TryGet()) item->InitAsChase(zoneType, zoneIndex);
}
void SessionScoreItemView::Reset() {
  if (SessionScoreItem* item = item_.TryGet()) item->Reset();
}
void SessionScoreItemView::Begin() {
  if (SessionScoreItem* item = item_.TryGet()) item->Begin();
}
void SessionScoreItemView::End() {
  if (SessionScoreItem* item = item_.TryGet()) item->End();
}
void SessionScoreItemView::Hide() {
  if (SessionScoreItem* item = item_.TryGet()) item->Hide();
}

// The root and the template are looked up on each call, so the factory may outlive the HUD; it
// then returns nullptr, as it does when the template lacks the item component.
SessionScoreItemFactory MakeSessionScoreItems(Node& uiRoot) {
  Ref<Node> root(uiRoot);
  return [root]() -> std::shared_ptr<ISessionScoreItem> {
    Node* parent = root.TryGet();
    if (!parent || !parent->GetWorld().GetResources().FindTemplate(SessionScoreItem::kTemplate)) return nullptr;
    SessionScoreItem* item =
        parent->GetWorld().Instantiate(SessionScoreItem::kTemplate, parent).Get<SessionScoreItem>();
    if (!item) return nullptr;
    return std::make_shared<SessionScoreItemView>(*item);
  };
}

}  // namespace cs
