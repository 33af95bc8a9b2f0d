/*
 * Turns drags, held arrows, typed numbers and picker changes into edits of the selected layer.
 * DLayerControls gives the same target to its panes and shows one tagged pane at a time, with the
 * mirror pane handled apart. For a drag, DLayerControl::Touches follows a single finger and calls
 * DragStart, DragMove and DragEnd; the layer changes live, and one command with the matrix from
 * before and after is issued at the end. Typed values follow the same pattern in a single step,
 * while mirror, colour, blend and flag changes issue their commands directly.
 */
#include "livery/editor/d_layer_tools.h"

#include "core/math_utils.h"
#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "garage/color_picker.h"
#include "livery/editor/d_layer_input_dialog.h"
#include "livery/editor/decal_commands.h"
#include "livery/editor/ui_decal_pane.h"
#include "livery/render/decal_drawer.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace cs {
namespace {

using namespace DecalCommands;

// Compared with a squared length, so the real distance is about 0.32 pixels.
constexpr float kMoveThreshold = 0.1f;     // squared pixels a touch must move before it counts
constexpr int kFirstRepeatFrames = 30;     // a held arrow's second step
constexpr int kRepeatFrames = 5;           // and every one after it
constexpr float kDegreesPerHeight = -360;  // a drag of one screen height up turns the layer back a full turn

std::int64_t FrameNumber() {
  return Clock::Current().FrameCount();
}

float RoundEven(float v) {
  return static_cast<float>(MathUtils::RoundToInt(static_cast<double>(v)));
}

Vec4 Unit(Color32 c) {
  // The bytes become floats before the division, so 128 gives about 0.5 and not 0.
  return Vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

/// Shows the part (x, y, width, height) of an indicator's picture.
void ShowPart(ui::Image& image, Vec4 part) {
  // Works on a copy of the current sprite and changes only its uv, so the picture stays the same.
  ui::Sprite sprite = image.GetSprite();
  sprite.uv = {part.x, part.y, part.z, part.w};
  image.SetSprite(sprite);
}

}  // namespace

std::optional<Vec2> ParseEntry(const std::string& x, const std::string* y) {
  auto parse = [](const std::string& text) -> std::optional<std::int32_t> {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "-7" passes, while "", "1.5", " 12", "+5" and the
    // out-of-range "2147483648" are refused.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
  };
  const auto vx = parse(x);
  // A null `y` means the tool has one field, and 0 fills the second value; a non-null but empty
  // text is still an error.
  const auto vy = y ? parse(*y) : std::optional<std::int32_t>(0);
  if (!vx || !vy) return std::nullopt;
  return Vec2(static_cast<float>(*vx), static_cast<float>(*vy));
}

int DLayerControlInfo::SelectedOption() const {
  // A live option group decides; the stored `option` serves when there is none.
  return options.Live() ? options->SelectedIndex() : option;
}

void DLayerControlInfo::SetText(const std::string& text) {
  if (infoText.Live()) infoText->SetText(text);
}

ui::Button* DLayerControlInfo::EntryButton() const {
  return infoText.Live() ? infoText->GetNode().GetInChildren<ui::Button>() : nullptr;
}

void DLayerControl::SetTarget(std::shared_ptr<DecalData> d) {
  if (d == target) return;
  target = std::move(d);
  OnTargetChanged();
}

void DLayerControl::OnTargetChanged() {
  // Lets go of a finger that is still dragging, so its later moves can't act on the new target.
  controlID = -1;
  UpdateInfo();
}

void DLayerControl::Show() {
  if (shown) return;
  shown = true;
  OnShow();
}

void DLayerControl::Hide() {
  if (!shown) return;
  shown = false;
  OnHide();
}

void DLayerControl::Touches(const std::vector<Touch>& touches) {
  if (!target || !Drags() || !shown) return;
  for (const Touch& t : touches) {
    // -1 means no finger is held. The first touch that begins inside the rect is taken, and other
    // fingers are ignored until it ends.
    if (controlID < 0) {
      if (t.phase != TouchPhase::Began || !CanStartDrag()) continue;
      const bool inside = t.position.x >= rect.x && t.position.x < rect.x + rect.z && t.position.y >= rect.y &&
                          t.position.y < rect.y + rect.w;
      if (!inside) continue;
      controlID = t.fingerId;
      startTPos = _lastMousePos = t.position;
      // Saved before DragStart and the first move, because the command at the end needs the
      // untouched matrix as its old state.
      oldMatrix = target->matrix;
      DragStart();
      continue;
    }
    if (t.fingerId != controlID) continue;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      controlID = -1;
      DragEnd();
      continue;
    }
    const Vec2 moved = t.position - _lastMousePos;
    // _lastMousePos stays as it is when a move is skipped, so a slow drag adds up until it passes
    // the threshold.
    if (glm::dot(moved, moved) < kMoveThreshold) continue;
    _lastMousePos = t.position;
    // Gets the position, not the step: the tools measure from startTPos, so skipped or rounded
    // moves don't build up an error.
    DragMove(t.position);
    if (master) master->SetDirty(true);
    UpdateInfo();
  }
}

// ---- move ----

std::string DLayerMover::GetValueInfo() {
  return target ? fmt::format("{}, {}", target->px, target->py) : std::string();
}

void DLayerMover::OnTargetChanged() {
  controlID = -1;
  UpdateInfo();
  if (!target) return;
  const auto up = target->parent.lock();
  // Kept for the whole time the layer is the target, as Move needs both directions of the
  // conversion; a layer without a parent uses the identity.
  parentMatrix = up ? up->MatrixGlobal() : Matrix3x3::identity;
  parentMatrixInverse = parentMatrix.inverse();
}

void DLayerMover::UpdateInfo() {
  info.SetText(GetValueInfo());
  if (!target || !indicator.Live()) return;
  const Vec2 uv = IndicatorOffset();
  ShowPart(*indicator, {uv.x, uv.y, 1, 1});
}

void DLayerMover::__Input() {
  if (!target || !inputer) return;
  inputer->Show([this](Vec2 v) { Enter(static_cast<int>(v.x), static_cast<int>(v.y)); }, Vec2(target->px, target->py));
}

Vec2 DLayerMover::IndicatorOffset() const {
  if (!target) return Vec2(0);
  const Vec2 p = target->Position();
  // Turns the offset to match the camera's side: for position (0.2, 0.1), side 1 gives (-0.1,
  // -0.2) and the default gives (-0.2, 0.1).
  switch (master ? master->side() : 0) {
    case 1:
      return {-p.y, -p.x};
    case 2:
      return {p.x, -p.y};
    case 3:
      return {p.y, p.x};
    default:
      return {-p.x, p.y};
  }
}

void DLayerMover::InitiateMove() {
  const auto up = target->parent.lock();
  focusMode = up && up->focusMode;
  // In focus mode the start stays in the parent's own space; otherwise it is taken through the
  // parent's matrix. Move must undo exactly this, so focusMode is fixed here for the whole
  // gesture.
  startDPos = focusMode ? target->Position() : parentMatrix.MultiplyPoint(target->Position());
  oldMatrix = target->matrix;
}

// `dp` is the whole offset since InitiateMove, not the step since the last call; repeated calls
// with the same value leave the layer in the same place.
void DLayerMover::Move(Vec2 dp) {
  if (!target) return;
  if (focusMode) {
    target->Position(startDPos + dp);
  } else {
    // Turned to the camera's side, so that a drag to the right moves the layer right as the player sees it.
    switch (master ? master->side() : 0) {
      // A drag to the right of (0.1, 0) becomes (0, 0.1) on side 1, (-0.1, 0) on side 2 and (0,
      // -0.1) on side 3.
      case 1:
        dp = {-dp.y, dp.x};
        break;
      case 2:
        dp = {-dp.x, -dp.y};
        break;
      case 3:
        dp = {dp.y, -dp.x};
        break;
      default:
        break;
    }
    // The sum is in the space outside the parent, so the inverse brings it back to the position
    // the layer stores.
    target->Position(parentMatrixInverse.MultiplyPoint(startDPos + dp));
  }
  if (master) master->SetDirty(true);
  UpdateInfo();
}

void DLayerMover::DragMove(Vec2 t) {
  // Both axes are divided by the screen height, so equal finger distances move the layer equally.
  // At a ratio of 1, 100 pixels right on a 1000-pixel-high screen give 0.15. A disabled axis
  // contributes 0.
  const float r = (master ? master->LookDistanceRatio() : 1) * 1.5f;
  const float dx = info.IsXEnabled() ? (t.x - startTPos.x) / screenHeight * r : 0;
  const float dy = info.IsYEnabled() ? -(t.y - startTPos.y) / screenHeight * r : 0;
  Move({dx, dy});
}

void DLayerMover::DragEnd() {
  if (master && target) {
    // The last argument tells the transforms apart: 0 from the mover, 1 from the scaler, 2 from
    // the rotator.
    master->commandSystem().Do(std::make_shared<CmdTransform>(*master, target, oldMatrix, target->matrix, 0));
  }
}

void DLayerMover::ArrowDown(std::int16_t x, std::int16_t y) {
  // A drag and an arrow share startDPos and oldMatrix, so an arrow can't start while a finger
  // holds the layer.
  if (!target || controlID >= 0) return;
  ax = x, ay = y;
  arrowPressing = true;
  arrowStartTime = FrameNumber();
  InitiateMove();
  Move(Vec2(ax, ay) / DecalData::PK);
  arrowMovedTimes = 1;
}

void DLayerMover::ArrowHeld() {
  if (!arrowPressing || !target) return;
  const std::int64_t since = FrameNumber() - arrowStartTime;
  // The count is also the total distance, since Move measures from the start. Called every frame,
  // a held arrow stands at 1 step on the press, 2 after 30 frames, 3 after 35 and 4 after 40.
  if ((arrowMovedTimes <= 1 && since >= kFirstRepeatFrames) || (arrowMovedTimes > 1 && since >= kRepeatFrames)) {
    ++arrowMovedTimes;
    Move(Vec2(ax, ay) * static_cast<float>(arrowMovedTimes) / DecalData::PK);
    arrowStartTime = FrameNumber();
  }
}

void DLayerMover::OnArrowUp() {
  if (!arrowPressing) return;
  ax = ay = 0;
  arrowMovedTimes = 0;
  arrowPressing = false;
  // However many steps were made, the whole hold becomes one command, from the matrix saved on the
  // press to the present one.
  if (master && target) {
    master->commandSystem().Do(std::make_shared<CmdTransform>(*master, target, oldMatrix, target->matrix, 0));
  }
}

void DLayerMover::Enter(int px, int py) {
  if (!target || !master) return;
  oldMatrix = target->matrix;
  target->px = static_cast<std::int16_t>(px);
  target->py = static_cast<std::int16_t>(py);
  // Must run between writing the fields and building the command, which takes its new state from
  // `matrix`. Enter in the rotator and the scaler keeps the same order.
  target->UpdateMatrix();
  master->commandSystem().Do(std::make_shared<CmdTransform>(*master, target, oldMatrix, target->matrix, 0));
  master->SetDirty(true);
}

// ---- rotate ----

std::string DLayerRotator::GetValueInfo() {
  return target ? fmt::format("{}", target->rt) : std::string();
}

void DLayerRotator::OnTargetChanged() {
  if (target) {
    const auto up = target->parent.lock();
    const Matrix3x3 m = up ? up->MatrixGlobal() : Matrix3x3::identity;
    // A parent mirrored on one axis, such as m00 = -1 with m11 = 1, makes a turn look reversed, so
    // drags and the indicator change direction with it.
    directionModifier = m.m00 * m.m11 < 0 ? -1.0f : 1.0f;
  }
  controlID = -1;
  UpdateInfo();
}

float DLayerRotator::IndicatorAngle() const {
  return target ? -(directionModifier * target->Rotate()) : 0;
}

void DLayerRotator::UpdateInfo() {
  info.SetText(GetValueInfo());
  if (!target || !indicator.Live()) return;
  indicator->GetNode().SetLocalRotation(glm::angleAxis(glm::radians(IndicatorAngle()), Vec3(0, 0, 1)));
}

void DLayerRotator::__Input() {
  if (!target || !inputer) return;
  inputer->Show([this](Vec2 v) { Enter(static_cast<int>(v.x)); }, Vec2(target->rt, target->rt));
}

void DLayerRotator::DragStart() {
  // The y part carries the starting angle in degrees; x is not used for a rotation.
  startDPos = {0, target->Rotate()};
}

void DLayerRotator::DragMove(Vec2 t) {
  const float ratio = master ? master->LookDistanceRatio() : 1;
  // At a ratio of 1, half a screen height up from 0 gives -180, or 180 under a mirrored parent.
  float a = startDPos.y + (t.y - startTPos.y) / screenHeight * (ratio * kDegreesPerHeight) * directionModifier;
  // Snaps the resulting angle, not the amount turned, so any start lands on a multiple: 100 / 45
  // is about 2.2, rounded to 2, giving 90. With both options on, the step of 5 leaves a multiple
  // of 45 as it is.
  if (info.Is45()) a = RoundEven(a / 45) * 45;
  if (info.Is5()) a = RoundEven(a / 5) * 5;
  target->Rotate(a);
}

void DLayerRotator::DragEnd() {
  if (master && target) {
    master->commandSystem().Do(std::make_shared<CmdTransform>(*master, target, oldMatrix, target->matrix, 2));
  }
}

void DLayerRotator::Enter(int rt) {
  if (!target || !master) return;
  oldMatrix = target->matrix;
  target->rt = static_cast<std::int16_t>(rt);
  target->UpdateMatrix();
  master->commandSystem().Do(std::make_shared<CmdTransform>(*master, target, oldMatrix, target->matrix, 2));
  master->SetDirty(true);
}

// ---- scale ----

std::string DLayerScaler::GetValueInfo() {
  return target ? fmt::format("{}, {}", target->sx, target->sy) : std::string();
}

Vec4 DLayerScaler::IndicatorRect() const {
  if (!target) return {0, 0, 1, 1};
  const Vec2 scale = target->Scale();
  // The picture's visible part shrinks as the layer grows: a scale of 2 shows a width of 0.5
  // starting at 0.25, centred across. A zero scale gives a zero size instead of a division by
  // zero.
  const float w = scale.x != 0 ? 1 / scale.x : 0, h = scale.y != 0 ? 1 / scale.y : 0;
  return {0.5f - 0.5f * w, 0, w, h};
}

void DLayerScaler::UpdateInfo() {
  info.SetText(GetValueInfo());
  if (target && indicator.Live()) ShowPart(*indicator, IndicatorRect());
}

void DLayerScaler::__Input() {
  if (!target || !inputer) return;
  inputer->Show([this](Vec2 v) { Enter(static_cast<int>(v.x), static_cast<int>(v.y)); }, Vec2(target->sx, target->sy));
}

void DLayerScaler::DragStart() {
  startDPos = target->Scale();
  // Without a master the angle of 90 cancels the subtraction, leaving just the layer's own
  // rotation.
  const float angle = glm::radians(target->Rotate() + (master ? master->orbitAngle() : 90) - 90);
  // True when the layer lies closer to a quarter turn than to upright, so that a horizontal drag
  // must change its y scale. At 60 degrees the tangent is about 1.73 and the axes swap; at 30 it
  // is about 0.58 and they don't. Decided once per drag, so the axes can't change midway.
  swap = std::abs(std::tan(angle)) > 1;
}

void DLayerScaler::DragMove(Vec2 t) {
  const float r = (master ? master->LookDistanceRatio() : 1) * 1.5f;
  float dy = (t.y - startTPos.y) / screenHeight * r;
  Vec2 scale;
  if (info.IsFixedScale()) {
    const float x0 = startDPos.x, y0 = startDPos.y;
    // Shares the drag between the axes in proportion to their starting size. From (0.4, 0.2), d is
    // 0.6 and a drag of 0.3 adds 0.2 and 0.1, giving (0.6, 0.3) with the 2 to 1 ratio kept. The
    // lower bound prevents a division by almost nothing.
    const float d = std::clamp(std::abs(x0) + std::abs(y0), 0.1f, 1.0f);
    const float ex = dy * std::abs(x0) / d, ey = dy * std::abs(y0) / d;
    const Vec2 now = target->Scale();
    // Growth goes away from zero on either side: -0.5 with an `ex` of 0.1 becomes -0.6. Stopping
    // at 0.01 or -0.01 keeps a shrinking layer from vanishing or flipping over.
    scale.x = now.x > 0 ? std::max(x0 + ex, 0.01f) : std::min(x0 - ex, -0.01f);
    scale.y = now.y > 0 ? std::max(y0 + ey, 0.01f) : std::min(y0 - ey, -0.01f);
  } else {
    const float dx = info.IsXEnabled() ? (t.x - startTPos.x) / screenHeight * r : 0;
    if (!info.IsYEnabled()) dy = 0;
    scale = swap ? Vec2(startDPos.x + dy, startDPos.y + dx) : Vec2(startDPos.x + dx, startDPos.y + dy);
  }
  target->Scale(scale);
}

void DLayerScaler::DragEnd() {
  if (master && target) {
    master->commandSystem().Do(std::make_shared<CmdTransform>(*master, target, oldMatrix, target->matrix, 1));
  }
}

void DLayerScaler::Enter(int sx, int sy) {
  if (!target || !master) return;
  oldMatrix = target->matrix;
  target->sx = static_cast<std::int16_t>(sx);
  target->sy = static_cast<std::int16_t>(sy);
  target->UpdateMatrix();
  master->commandSystem().Do(std::make_shared<CmdTransform>(*master, target, oldMatrix, target->matrix, 1));
  master->SetDirty(true);
}

// ---- mirror ----

void DLayerMirror::UpdateInfo() {
  // Show sets `shown` before OnShow, and a hidden pane leaves its toggles alone.
  if (!shown || !target) return;
  mirrorXToggle = target->mirrorX;
  mirrorYToggle = target->mirrorY;
}

void DLayerMirror::Changed(bool x, bool y) {
  mirrorXToggle = x;
  mirrorYToggle = y;
  if (!target || !master) return;
  // The old flags are read from the layer and not from the toggles, which already hold the new
  // state.
  master->commandSystem().Do(std::make_shared<CmdMirror>(*master, target, target->mirrorX, target->mirrorY, x, y));
}

// ---- colour ----

std::string DLayerColorer::GetValueInfo() {
  if (!target) return {};
  // Two hex digits each in the order red, green, blue, alpha: 255, 128, 0, 255 reads #FF8000FF.
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", target->cl.r, target->cl.g, target->cl.b, target->cl.a);
}

void DLayerColorer::OnTargetChanged() {
  controlID = -1;
  if (target) {
    oldColour = Unit(target->cl);
    stepperValue = target->bm;
    // Set only when the target changes, so the picker can go on comparing with the colour the
    // layer had when it was selected.
    if (colorPicker.Live()) colorPicker->SetOldColor(oldColour);
    if (stepper.Live()) stepper->SetValue(target->bm, false);
  }
  UpdateInfo();
}

void DLayerColorer::UpdateInfo() {
  info.SetText(GetValueInfo());
  if (!shown || !target) return;
  // While ColourChanged is running the picker is the source of the value, so a refresh caused by
  // its command must not write back into it.
  if (!_colorChanging) {
    pickerColour = Unit(target->cl);
    if (colorPicker.Live()) colorPicker->SetColor(pickerColour, false, true, true, true);
  }
  stepperValue = target->bm;
  if (stepper.Live()) stepper->SetValue(target->bm, false);
}

void DLayerColorer::Bind(ColorPicker& picker, UIStepper& blend) {
  colorPicker = Ref<ColorPicker>(picker);
  stepper = Ref<UIStepper>(blend);
  // Both handlers hold `this`, so the pane has to live for as long as they can fire.
  picker.OnColorChanged = [this](Vec4 c) { ColourChanged(c); };
  std::vector<std::string> names;
  // The stepper's index is passed on as the blend mode, so the order of these terms has to match
  // the mode numbers.
  for (const char* term : DecalDrawer::kBlendModeTerms) names.push_back(ScriptLocalization::Get(term));
  blend.SetNames(names);
  Ref<UIStepper> step(blend);
  blend.OnValueChanged.Connect(std::function<void()>([this, step] {
    if (step.Live()) BlendChanged(step->index);
  }));
}

void DLayerColorer::LateTouches(const std::vector<Touch>& touches, std::int64_t frame) {
  if (!target) return;
  for (const Touch& t : touches) {
    // ColourChanged uses this frame to tell one gesture from the next, even when the touch had
    // nothing to do with the picker.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) lastMouseUpFrame = frame;
  }
}

void DLayerColorer::ColourChanged(Vec4 c) {
  _colorChanging = true;
  pickerColour = c;
  if (target && master) {
    // Null when the latest command is of another kind or there is none, and then a new command is
    // made.
    auto* current = dynamic_cast<CmdColor*>(master->commandSystem().Peek().get());
    // Joins the changes of one gesture into one undo step. If the last release was at frame 100,
    // the first change stores 100 and later ones extend the same command; after a release at frame
    // 180 the numbers differ and the next change starts a new one. A different layer also starts a
    // new one.
    if (current && current->data == target && lastMouseUpFrame == continuseFrame) {
      current->SetNewColor(c);
    } else {
      continuseFrame = lastMouseUpFrame;
      master->commandSystem().Do(std::make_shared<CmdColor>(*master, target, Unit(target->cl), c));
    }
  }
  _colorChanging = false;
}

void DLayerColorer::BlendChanged(int mode) {
  stepperValue = mode;
  if (!target || !master) return;
  master->commandSystem().Do(
      std::make_shared<CmdBlendMode>(*master, target, target->bm, static_cast<std::uint8_t>(mode)));
}

// ---- the panel ----

void DLayerControls::Init(UI_DecalPane& m) {
  master = &m;
  for (DLayerControl* pane : pedals()) {
    pane->master = &m;
    pane->Hide();
  }
  mirrorPane.master = &m;
  // GotoTag walks the pedals alone, so the mirror pane is shown here once and stays shown whatever
  // the tag.
  mirrorPane.Show();
  GotoTag(0);
  Visible = false;
}

void DLayerControls::SetTarget(const std::shared_ptr<DecalData>& d) {
  target = d;
  for (DLayerControl* pane : pedals()) pane->SetTarget(d);
  mirrorPane.SetTarget(d);
  // With no layer the panel hides and returns early, keeping the last toggle values. The panes
  // have been given the null target by then.
  Visible = static_cast<bool>(d);
  if (!d) return;
  intoGroupShown = d->IsGroup();
  visibleToggle = d->visible;
  // The mipmap toggle is offered for groups only, and its value is left alone for a plain layer.
  mipmapToggleShown = d->IsGroup();
  if (mipmapToggleShown) mipmapToggle = d->mipmap;
}

void DLayerControls::GotoTag(int i) {
  tag = i;
  auto panes = pedals();
  for (int k = 0; k < static_cast<int>(panes.size()); ++k) {
    // An index outside the panes matches none of them, so all end up hidden.
    if (k == i) {
      panes[k]->Show();
    } else {
      panes[k]->Hide();
    }
  }
}

void DLayerControls::UpdateInfo() {
  for (DLayerControl* pane : pedals()) pane->UpdateInfo();
}

void DLayerControls::IntoGroup() {
  if (master && target) master->list.IntoGroup(target);
}

void DLayerControls::VisibleChanged(bool b) {
  visibleToggle = b;
  // The old value comes from the layer itself, since visibleToggle has just been overwritten;
  // MipmapChanged does the same.
  if (master && target) master->commandSystem().Do(std::make_shared<CmdVisible>(*master, target, target->visible, b));
}

void DLayerControls::MipmapChanged(bool b) {
  mipmapToggle = b;
  if (master && target) master->commandSystem().Do(std::make_shared<CmdMipmap>(*master, target, target->mipmap, b));
}

}  // namespace cs
