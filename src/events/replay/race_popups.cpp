/*
 * Drives the score popups: a damped spring sizes each one, and its caption row is laid out and
 * centred. StartPopup places a popup at size zero and activates its node; every Update then feeds
 * the frame time to Tick, which moves scale and speed and passes scale to fontSize to become the
 * node's local scale. Once the duration is used up the spring pulls towards zero, and Recycle
 * switches the node off. The derived kinds supply only their texts, tints and row layout.
 */
#include "events/replay/race_popups.h"

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/replay/text_to_texture.h"

#include <algorithm>

namespace cs::Popup {
namespace {

constexpr float kLabelGap = 12;  // units between a label and its number
constexpr float kRowGap = 16;    // units along the wall zone's row

void Tint(const Ref<ui::Image>& image, Vec4 cl) {
  if (image) image->SetColour(cl);
}
void Tint(const Ref<ui::Text>& text, Vec4 cl) {
  if (text) text->SetColour(cl);
}

/// Centres the row (the popup's only child) on the popup's origin once its right edge is known.
void CentreRow(PopupBase& popup, float right) {
  // The loop returns after the first child, so a popup without children is left alone. A right
  // edge of 200 puts the row at x = -100; its y is kept.
  for (Node& child : popup.GetNode().Children()) {
    ui::Element& row = ui::ElementOf(child);
    row.SetAnchoredPosition({-right / 2, row.AnchoredPosition().y});
    return;
  }
}

// Fill must come before any measuring, because it resizes the label to its sprite. The result is
// the row's right edge: zero without a label, the bare label width without a text.
float LabelAndNumber(const Ref<ui::Image>& label, const Ref<ui::Text>& text, const char* key) {
  if (!label) return 0;
  TextToTexture::Fill(*label, key);
  if (!text) return ui::ElementOf(label->GetNode()).SizeDelta().x;
  return TextToTexture::LayoutImageText(*label, *text, kLabelGap);
}

}  // namespace

// With the default origins, size 60 gives a local scale of 60 / 60 * 0.8 = 0.8. originFontSize is
// a divisor and must not be zero.
void PopupBase::fontSize(float size) {
  _fsize = size;
  const float s = _fsize / originFontSize * originScale;
  GetNode().SetLocalScale(Vec3(s));
}

void PopupBase::StartPopup(Vec4 cl, Vec3 pos, float size, float lifeTime) {
  SetColor(cl);
  ui::Element& element = ui::ElementOf(GetNode());
  const ui::Canvas* canvas = element.GetCanvas();
  // Screen pixels become canvas units: at a canvas scale of 2, pixel 960 lands at unit 480.
  // Without a canvas or a positive scale, pixels are taken as units.
  const float pixelsPerUnit = canvas && canvas->Scale() > 0 ? canvas->Scale() : 1;
  element.SetAnchors({0, 0}, {0, 0});
  element.SetAnchoredPosition(Vec2(pos) / pixelsPerUnit);
  fontSize(0);
  duration = lifeTime;
  targetSize = size;
  GetNode().SetActive(true);
  // Clearing the spring state along with the size lets a popup that is still showing start again
  // from nothing instead of keeping its old speed.
  scale = acl = speed = 0;
}

void PopupBase::Recycle() {
  GetNode().SetActive(false);
}

void PopupBase::Update() {
  Tick(GetWorld().Time().delta);
}

// Each piece updates speed before scale, then applies the damping. From rest with target 60 and h
// = 0.02: acl = 24000, speed = 480, scale = 9.6, and speed drops to 480 / 1.5 = 320.
void PopupBase::Tick(float dt) {
  duration -= dt;
  // A long frame is integrated in pieces: one explicit step of the stiff spring diverges above about 0.08 s.
  float left = std::max(dt, 0.0f);
  // A 0.12 s frame runs as 0.05, 0.05 and 0.02. The duration was already reduced by the whole
  // frame, so all its pieces take the same branch.
  do {
    const float h = std::min(left, kMaxStep);
    left -= h;
    if (duration > 0) {
      acl = (targetSize - fontSize()) * kStiffness;
    } else {
      acl = -fontSize() * kStiffness;
      // Tested only while closing, since an opening popup also starts below this size. It hides
      // the popup before the spring can swing far past zero.
      if (scale < kHideBelow) {
        Recycle();
        return;
      }
    }
    speed += acl * h;
    scale += speed * h;
    speed *= 1 / (kDamping * h + 1);
    fontSize(scale);
  } while (left > 0);
}

MimickingScore& MimickingScore::SetData(int score) {
  if (text) text->SetText("+" + std::to_string(score) + "!");
  return *this;
}

void MimickingScore::SetColor(Vec4 cl) {
  Tint(label, cl);
  Tint(text, cl);
}

void MimickingScore::LayoutLabels() {
  CentreRow(*this, LabelAndNumber(label, text, kLabel));
}

PerfectTransitionScore& PerfectTransitionScore::SetData(int score) {
  if (text) text->SetText("+" + std::to_string(score) + "!");
  return *this;
}

void PerfectTransitionScore::SetColor(Vec4 cl) {
  Tint(label, cl);
  Tint(text, cl);
}

void PerfectTransitionScore::LayoutLabels() {
  CentreRow(*this, LabelAndNumber(label, text, kLabel));
}

void ReverseEntryScore::SetColor(Vec4 cl) {
  Tint(label, cl);
}

void ReverseEntryScore::LayoutLabels() {
  CentreRow(*this, LabelAndNumber(label, Ref<ui::Text>(), kLabel));
}

WallZoneScore& WallZoneScore::SetData(int angle, int spd, int dst, int sc, int total) {
  if (AngleText) AngleText->SetText(":" + std::to_string(angle));
  if (SpdText) SpdText->SetText(":" + std::to_string(spd));
  if (DstText) DstText->SetText(":" + std::to_string(dst));
  if (ScoreText) ScoreText->SetText(":" + std::to_string(sc) + "/" + std::to_string(total) + "!");
  return *this;
}

void WallZoneScore::SetColor(Vec4 cl) {
  for (const auto* image : {&Angle, &Spd, &Dst, &Score}) Tint(*image, cl);
  for (const auto* text : {&AngleText, &SpdText, &DstText, &ScoreText}) Tint(*text, cl);
}

// Each picture after the first starts at the right edge of the pair before it. An unset picture is
// skipped and leaves that edge unchanged, so the next pair closes the gap.
void WallZoneScore::LayoutLabels() {
  const std::pair<const Ref<ui::Image>*, const Ref<ui::Text>*> row[] = {
      {&Angle, &AngleText}, {&Spd, &SpdText}, {&Dst, &DstText}, {&Score, &ScoreText}};
  const char* keys[] = {"Race/Angle", "Race/Spd", "Race/Dst", "Race/Score"};
  float right = 0;
  for (std::size_t i = 0; i < std::size(row); ++i) {
    const Ref<ui::Image>& image = *row[i].first;
    if (!image) continue;
    if (i > 0) TextToTexture::SetX(ui::ElementOf(image->GetNode()), right);
    TextToTexture::Fill(*image, keys[i]);
    right = *row[i].second
                ? TextToTexture::LayoutImageText(*image, **row[i].second, kRowGap)
                : ui::ElementOf(image->GetNode()).AnchoredPosition().x + ui::ElementOf(image->GetNode()).SizeDelta().x;
  }
  CentreRow(*this, right);
}

void RacePopupManager::OnStart() {
  if (wallZoneScore) wallZoneScore->Recycle();
  if (perfectTransitionScore) perfectTransitionScore->Recycle();
  if (reverseEntryScore) reverseEntryScore->Recycle();
  if (mimickingScore) mimickingScore->Recycle();
}

}  // namespace cs::Popup
