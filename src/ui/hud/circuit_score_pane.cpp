/*
 * Fills and reveals the result of a leader run. CircuitScorePane lays out one row per segment,
 * writes the total and the failure text, then hides them all. Update feeds frame time to Tick,
 * which turns on the rows, the totals and the reward panel in turn, while ClickBG turns on
 * everything at once; both stop at allshown_. A pressed row hands its stored score to a new
 * SegmentScorePane, which shrinks and destroys itself on a tap. Widget refs are tested before use,
 * so a layout that lacks one skips that part.
 */
#include "ui/hud/circuit_score_pane.h"

#include "engine/base/format.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/course/big_fail.h"
#include "ui/hud/hud_sound.h"
#include "ui/hud/session_score_item.h"
#include "ui/screens/reward_panel.h"

#include <algorithm>

namespace cs {
namespace {

constexpr Vec4 kFailRed{1, 0, 0, 1};
constexpr const char* kStepSound = "Sound/UI/button03a";
constexpr float kStepVolume = 0.7f;

template <class G>
void Show(Ref<G>& graphic, bool shown) {
  if (G* g = graphic.TryGet()) g->GetNode().SetActive(shown);
}

std::string Term(std::string_view key) {
  return i18n::Localization::Instance().Translate(key);
}

/// The node just below the scene root: the outermost object of a pane.
Node& HierarchyRoot(Node& node) {
  // Climbs until the parent has no parent itself; a node without a parent is returned as it is.
  Node* top = &node;
  while (top->Parent() && top->Parent()->Parent()) top = top->Parent();
  return *top;
}

}  // namespace

void SegmentScoreItem::SetData(const SegmentScore& sc, bool details) {
  // A copy is kept because the breakdown is built only later, when the row is pressed.
  score = sc;
  detailEnabled = details;
  if (SessionIcon* i = icon.TryGet()) i->InitType(sc.zoneType);
  if (ui::Text* value = scoreValue.TryGet()) value->SetText(FormatNumber(sc.Total, "F1"));
  // A failed segment still shows its Total here, in red, while the breakdown replaces its parts
  // with 0.
  if (sc.failed) {
    if (SessionIcon* i = icon.TryGet(); i && i->red) i->red->GetNode().SetActive(true);
    if (ui::Text* value = scoreValue.TryGet()) value->SetColour(kFailRed);
  }
}

std::uint32_t SegmentScoreItem::HandledPointerEvents() const {
  return ui::kPointerClick;
}

void SegmentScoreItem::OnPointerClick(ui::PointerEvent& /*event*/) {
  OpenDetail();
}

void SegmentScoreItem::OpenDetail() {
  if (!detailEnabled) return;
  // Parented to the outermost node, not the row, so a row shrunk to 0.88 does not shrink the popup
  // too.
  Node& root = HierarchyRoot(GetNode());
  Node& made = GetWorld().Instantiate(SegmentScorePane::kTemplate, &root);
  SegmentScorePane* popup = made.Get<SegmentScorePane>();
  if (!popup) return;
  popup->SetData(score);
  // Read before it is zeroed, since this is the scale the pop-in must end at.
  const Vec3 own = made.LocalScale();
  made.SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), made, own, kPopupSeconds).SetEase(Ease::BackOut);
}

void CircuitScorePane::OnCreate() {
  // The layout's own row is entry 0, so 4 segments need only 3 copies.
  if (item) items.push_back(item);
}

void CircuitScorePane::SetData(const CircuitScore& sc, int reward) {
  if (Node* panel = rewardPanel.TryGet()) {
    if (RewardPanel* counter = panel->Get<RewardPanel>()) counter->reward = reward;
  }
  const int n = static_cast<int>(sc.segments.size());
  const ui::Element* templateRect = item ? item->GetNode().Get<ui::Element>() : nullptr;
  const float baseY = templateRect ? templateRect->AnchoredPosition().y : 0;
  const float baseX = templateRect ? templateRect->AnchoredPosition().x : 0;
  const bool failed = sc.bigFail != BigFailType::NotFail;
  // With no segments the template row must go too; clearing the list keeps ShowRows from turning
  // it back on.
  if (n == 0) {
    for (Ref<SegmentScoreItem>& row : items) {
      if (SegmentScoreItem* r = row.TryGet()) r->GetNode().SetActive(false);
    }
    items.clear();
  }
  Node* rowParent = item ? item->GetNode().Parent() : nullptr;
  // No copies are made without a parent or a template, which is why the fill loop is also bounded
  // by items.size().
  while (static_cast<int>(items.size()) < n && rowParent && itemTemplate) {
    SegmentScoreItem& copy = itemTemplate.Instantiate(*rowParent);
    // An anchored position means the same place only under the same anchoring, so copies take the
    // template row's.
    if (templateRect) ui::ElementOf(copy.GetNode()).SetAnchoring(templateRect->GetAnchoring());
    items.push_back(copy);
  }
  for (int i = 0; i < n && i < static_cast<int>(items.size()); ++i) {
    SegmentScoreItem* row = items[i].TryGet();
    if (!row) continue;
    // A run with a bigFail turns details off on the rows it fills, so pressing them opens nothing.
    row->SetData(sc.segments[i], !failed);
    Place(i, n, *row, {baseX, baseY});
  }
  if (ui::Text* t = total.TryGet()) t->SetText(FormatNumber(sc.finalScore, "F1"));
  if (failed) {
    if (ui::Text* t = total.TryGet()) t->SetColour(kFailRed);
    if (ui::Text* f = fail.TryGet()) {
      f->SetText(BigFail::GetString(sc.bigFail));
      f->GetNode().SetAsLastSibling();
    }
  } else if (ui::Text* f = fail.TryGet()) {
    f->SetText("");
  }
  Show(total, false);
  Show(fail, false);
  ShowRows(false);
}

void CircuitScorePane::Place(int i, int n, SegmentScoreItem& row, Vec2 base) {
  ui::Element& rect = ui::ElementOf(row.GetNode());
  const float h = rect.SizeDelta().y;
  // Every row starts from the template row's place, read before the template row itself moves.
  const float x = base.x, baseY = base.y;
  // One column: with h = 50 and gap = 8, row 3 sits 3 * 58 = 174 below the base.
  if (n <= 5) {
    rect.SetAnchoredPosition({x, baseY - (h + gap) * i});
    return;
  }
  // Two columns of up to five: i = 6 becomes r = 1 in the second, at x + 100, while the first
  // moves to x - 60.
  if (n <= 10) {
    const bool first = i < 5;
    const int r = first ? i : i - 5;
    rect.SetAnchoredPosition({x + (first ? kSplitShift : kSecondColumnShift), baseY - (h + gap) * r});
    return;
  }
  // Above ten, six rows stay in the first column and the rest go to the second. h is the unscaled
  // height, so it is multiplied by 0.88 here: h = 50 and gap = 8 give a step of 4 + 44 = 48.
  const bool first = i < 6;
  const int r = first ? i : i - 6;
  row.GetNode().SetLocalScale(Vec3(kSmallRows));
  rect.SetAnchoredPosition(
      {x + (first ? kSplitShift : kSecondColumnShift), baseY - (std::max(gap - 4, 4.0f) + h * kSmallRows) * r});
}

void CircuitScorePane::ShowRows(bool shown) {
  for (Ref<SegmentScoreItem>& row : items) {
    if (SegmentScoreItem* r = row.TryGet()) r->GetNode().SetActive(shown);
  }
}

void CircuitScorePane::ClickBG() {
  if (allshown_) return;
  // Also makes Tick return early from now on, so the step sounds still to come are not played.
  allshown_ = true;
  ShowRows(true);
  Show(total, true);
  Show(fail, true);
  if (Node* panel = rewardPanel.TryGet()) panel->SetActive(true);
}

void CircuitScorePane::Update() {
  Tick(GetWorld().Time().delta);
}

void CircuitScorePane::Tick(float dt) {
  // With the default clock the steps fall due after about 0.8, 1.3 and 1.8 s. One call runs at
  // most one step and the leftover time stays in timeElapsed, so a long frame is caught up over
  // the next ones.
  if (allshown_ || !RevealClock::Due(timeElapsed, timeStep, dt)) return;
  switch (showStep) {
    case 0:
      ShowRows(true);
      PlayUiSound(GetWorld(), kStepSound, kStepVolume, 1);
      break;
    case 1:
      Show(total, true);
      Show(fail, true);
      PlayUiSound(GetWorld(), kStepSound, kStepVolume, 1);
      break;
    case 2:
      if (Node* panel = rewardPanel.TryGet()) {
        allshown_ = true;
        panel->SetActive(true);
      }
      break;
    // Reached only when step 2 found no reward panel; with kNever as the step, nothing more falls
    // due.
    case 3:
      timeStep = RevealClock::kNever;
      break;
    default:
      break;
  }
  ++showStep;
}

void SegmentScorePane::SetTextPlus(ui::Text& txt, float v, bool failed) {
  if (failed) {
    txt.SetText("0");
    txt.SetColour(kFailRed);
    return;
  }
  txt.SetText("+" + FormatNumber(v, "F1"));
}

// No sign is added, so a deduction shows a minus only if v itself is negative.
void SegmentScorePane::SetTextMinus(ui::Text& txt, float v, bool failed) {
  if (failed) {
    txt.SetText("0");
    txt.SetColour(kFailRed);
    return;
  }
  txt.SetText(FormatNumber(v, "F1"));
}

void SegmentScorePane::SetNotAvailable(ui::Text& lText, ui::Text& /*vText*/) {
  // The label and its value share one row object.
  if (Node* row = lText.GetNode().Parent()) row->SetActive(false);
}

void SegmentScorePane::SetData(const SegmentScore& f) {
  const bool failed = f.failed;
  if (ui::Text* t = title.TryGet()) t->SetText(Format("S{0} ", f.zoneIndex) + Term("Score"));
  if (ui::Text* t = totalScore.TryGet()) {
    t->SetText(FormatNumber(f.Total, "F1"));
    if (failed) t->SetColour(kFailRed);
  }
  if (ui::Element* block = fail.TryGet()) block->GetNode().SetActive(failed);
  if (failed) {
    if (ui::Text* t = failReason.TryGet()) t->SetText(SegmentScoreForm::GetFailString(f.failType));
  }
  const auto plus = [failed](Ref<ui::Text>& text, float v) {
    if (ui::Text* t = text.TryGet()) SetTextPlus(*t, v, failed);
  };
  const auto minus = [failed](Ref<ui::Text>& text, float v) {
    if (ui::Text* t = text.TryGet()) SetTextMinus(*t, v, failed);
  };
  const auto hide = [](Ref<ui::Text>& label, Ref<ui::Text>& value) {
    if (label && value) SetNotAvailable(*label, *value);
  };
  const bool acceleration = f.zoneType == ZoneType::Acceleration;
  const bool transition = f.zoneType == ZoneType::LeftTransition || f.zoneType == ZoneType::RightTransition;
  // The angle line doubles as the transition line: transition zones put perfectTransition here and
  // get another label below, and acceleration zones hide the row.
  plus(angle, transition ? f.perfectTransition : f.angle);
  plus(clippingZone, f.clippingZone);
  plus(clippingPoint, f.clippingPoint);
  plus(touchAndGo, f.touchAndGo);
  if (ui::Text* label = fluencyLabel.TryGet()) {
    label->SetText(Term(acceleration ? "Play/Max. Speed Score" : "Play/Fluency Score"));
  }
  plus(fluency, acceleration ? f.maxSpeed : f.fluency);
  plus(speed, f.speed);
  minus(deceleration, f.deaccel);
  minus(outOfRoad, f.wheelsOut);
  if (transition) {
    if (ui::Text* label = angleLabel.TryGet()) label->SetText(Term("Play/Perfect Transition"));
  }
  if (acceleration) hide(angleLabel, angle);
  if (!f.hasClippingZone) hide(clippingZoneLabel, clippingZone);
  if (!f.hasClippingPoint) hide(clippingPointLabel, clippingPoint);
  if (!f.hasTouchAndGo) hide(touchAndGoLabel, touchAndGo);
}

std::uint32_t SegmentScorePane::HandledPointerEvents() const {
  return ui::kPointerClick;
}

void SegmentScorePane::OnPointerClick(ui::PointerEvent& /*event*/) {
  // Only the first tap starts the shrink. Its completion holds a Ref because the node may be gone
  // before the tween ends.
  if (closing_) return;
  closing_ = true;
  Ref<Node> self(GetNode());
  Scale(GetWorld().Tweens(), GetNode(), Vec3(0), kCloseSeconds).SetEase(Ease::BackIn).OnComplete([self] {
    if (Node* node = self.TryGet()) node->Destroy();
  });
}

}  // namespace cs
