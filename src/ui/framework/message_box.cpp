/*
 * Builds modal dialogs from scene templates, wires their buttons and runs the handler of the
 * button pressed. A static creator makes the box, fills in its texts, hangs it under a canvas of
 * its own and then stores the handlers; the caller can chain further setters on the returned
 * reference. A press passes the `closed` guard, starts the closing and calls its handler last.
 * Closing destroys the canvas at once, or flips the panel out first if AnimateShow was called. The
 * message box and the input box share the helper functions here rather than a common dialog base.
 */
#include "ui/framework/message_box.h"

#include "core/reflection.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "ui/framework/script_localization.h"

#include <stdexcept>

namespace cs {
namespace {

constexpr Vec3 kFlipInFrom{-90, 90, 0};  // degrees
constexpr Vec3 kFlipOutTo{90, -90, 0};
constexpr float kBoxFlipIn = 0.4f;  // s
constexpr float kBoxFlipOut = 0.25f;
constexpr float kInputFlipIn = 0.7f;
constexpr float kInputFlipOut = 0.35f;

Node& MakeCanvas(World& world) {
  return world.Instantiate(MessageBox::CANVAS_PATH);
}

// A button without a text child is left as it is, without an error.
void SetLabel(const Ref<ui::Button>& button, const std::string& label) {
  if (!button.Live()) return;
  if (auto* text = button->GetNode().GetInChildren<ui::Text>()) text->SetText(label);
}

// For a one-button box: x becomes 0 and y stays, so an OK at (-120, -80) moves to (0, -80).
void CentreOk(const Ref<ui::Button>& ok, const Ref<ui::Button>& cancel) {
  if (cancel.Live()) cancel->GetNode().SetActive(false);
  if (!ok.Live()) return;
  ui::Element& element = ui::ElementOf(ok->GetNode());
  element.SetAnchoredPosition({0, element.AnchoredPosition().y});
}

// Turns the inner `box` part, or the whole node when there is none. `done` runs at the end of a
// flip out; a flip in drops it.
template <class Box>
void Flip(Box& box, bool in, float duration, std::function<void()> done = {}) {
  Node& target = box.box.Live() ? box.box.Get() : box.GetNode();
  TweenRunner& tweens = box.GetWorld().Tweens();
  if (in) {
    RotateFrom(tweens, target, kFlipInFrom, duration).SetEase(Ease::BackOut);
  } else {
    Rotate(tweens, target, kFlipOutTo, duration).SetEase(Ease::QuadIn).OnComplete(std::move(done));
  }
}

// The box is a child of the canvas made for it, so the canvas has to go; destroying the box alone
// would leave an empty canvas behind.
template <class Box>
void DestroyWithCanvas(Box& box) {
  if (box.canvas.Live()) {
    box.canvas->Destroy();
  } else {
    box.GetNode().Destroy();
  }
}

}  // namespace

std::function<void(int)> MessageBox::openStore;

void MessageBox::OnCreate() {
  Ref<MessageBox> self(*this);
  if (okButton.Live()) okButton->onClick.Connect(self, [this] { __OK(); });
  if (cancelButton.Live()) cancelButton->onClick.Connect(self, [this] { __Cancel(); });
}

// A null `path` picks the default template. A count of 1 hides Cancel and centres OK; another
// count leaves both buttons where the template puts them. Throws when the template carries no
// MessageBox.
MessageBox& MessageBox::CreateBox(const char* path, const std::string& msg, int btnCount) {
  auto* made = Reflection::Reflect<MessageBox>(path ? path : PREFAB_PATH);
  if (!made)
    throw std::runtime_error(std::string("the template ") + (path ? path : PREFAB_PATH) + " has no message box");
  MessageBox& box = *made;
  if (btnCount == 1) CentreOk(box.okButton, box.cancelButton);
  if (box.text.Live()) box.text->SetText(msg);
  SetLabel(box.okButton, ScriptLocalization::OK());
  if (btnCount != 1) SetLabel(box.cancelButton, ScriptLocalization::Cancel());
  Node& canvas = MakeCanvas(box.GetWorld());
  box.canvas = Ref<Node>(canvas);
  box.GetNode().SetParent(&canvas, false);
  return box;
}

MessageBox& MessageBox::ShowDialog(const std::string& msg) {
  return CreateBox(nullptr, msg, 1);
}

MessageBox& MessageBox::ShowDialog(const std::string& msg, std::function<void()> ok) {
  MessageBox& box = CreateBox(nullptr, msg, 1);
  box.okHandler = std::move(ok);
  return box;
}

MessageBox& MessageBox::ShowDialog(const std::string& msg, std::function<void()> cancel, std::function<void()> ok) {
  return ShowDialog(nullptr, msg, std::move(cancel), std::move(ok));
}

// Either handler may be empty; that button then just closes the box.
MessageBox& MessageBox::ShowDialog(const char* path, const std::string& msg, std::function<void()> cancel,
                                   std::function<void()> ok) {
  MessageBox& box = CreateBox(path, msg, 2);
  box.cancelHandler = std::move(cancel);
  box.okHandler = std::move(ok);
  return box;
}

namespace {
// `openStore` is looked at when the button is pressed, so a store installed while the box is open
// is still reached.
void OpenStoreTab(int tab) {
  if (MessageBox::openStore) {
    MessageBox::openStore(tab);
  } else {
    Log::Warning("The store is not available yet; tab {} was asked for", tab);
  }
}
}  // namespace

MessageBox& MessageBox::ShowNotEnoughGold() {
  return ShowDialog(ScriptLocalization::Dialogs::Not_Enough_Gold(), nullptr, [] { OpenStoreTab(0); });
}

MessageBox& MessageBox::ShowNotEnoughCash() {
  return ShowDialog(ScriptLocalization::Dialogs::Not_Enough_Cash(), nullptr, [] { OpenStoreTab(1); });
}

MessageBox& MessageBox::ShowNotEnoughMoney(Price p) {
  // The price packed as one signed 64-bit value: cash in the low half, gold in the high half.
  const std::int64_t packed =
      (static_cast<std::int64_t>(p.gold) << 32) | static_cast<std::int64_t>(static_cast<std::uint32_t>(p.cash));
  // True from one gold upwards: 2 gold and 500 cash pack to 2 * 2^32 + 500 and report gold, while
  // 0 gold and 500 cash pack to 500 and report cash.
  return packed >= (std::int64_t{1} << 32) ? ShowNotEnoughGold() : ShowNotEnoughCash();
}

// Setting `animated` also makes Close flip the box out later.
MessageBox& MessageBox::AnimateShow() {
  animated = true;
  Flip(*this, true, kBoxFlipIn);
  return *this;
}

// Keeping the canvas keeps the box too, since the box hangs under it.
MessageBox& MessageBox::MakeDontDestroy() {
  if (canvas.Live()) GetWorld().KeepAcrossLoads(canvas.Get());
  return *this;
}

MessageBox& MessageBox::SetOKButtonText(const std::string& t) {
  SetLabel(okButton, t);
  return *this;
}

MessageBox& MessageBox::SetCancelButtonText(const std::string& t) {
  SetLabel(cancelButton, t);
  return *this;
}

MessageBox& MessageBox::SetTextFontSize(float fz) {
  if (text.Live()) text->SetFontSize(fz);
  return *this;
}

void MessageBox::Destroy() {
  DestroyWithCanvas(*this);
}

void MessageBox::AnimateDestroy() {
  // A Ref instead of `this`, because the box can go with its scene before the flip out ends.
  Ref<MessageBox> self(*this);
  Flip(*this, false, kBoxFlipOut, [self] {
    if (self.Live()) self->Destroy();
  });
}

void MessageBox::Close() {
  if (animated) {
    AnimateDestroy();
  } else {
    Destroy();
  }
}

void MessageBox::__OK() {
  // The buttons outlive the first press while the box flips out; the guard stops a second press,
  // or Cancel after OK, from running another handler.
  if (closed) return;
  closed = true;
  Close();
  // Taken out of the box first, so the box no longer holds the handler while it runs.
  auto handler = std::move(okHandler);
  okHandler = nullptr;
  if (handler) handler();
}

void MessageBox::__Cancel() {
  if (closed) return;
  closed = true;
  Close();
  auto handler = std::move(cancelHandler);
  cancelHandler = nullptr;
  if (handler) handler();
}

void InputBox::OnCreate() {
  Ref<InputBox> self(*this);
  if (okButton.Live()) okButton->onClick.Connect(self, [this] { __OK(); });
  if (cancelButton.Live()) cancelButton->onClick.Connect(self, [this] { __Cancel(); });
}

// Unlike MessageBox, this leaves the button labels as the template has them and offers no other
// template.
InputBox& InputBox::CreateBox(const std::string& msg, int btnCount) {
  auto* made = Reflection::Reflect<InputBox>(PREFAB_PATH);
  if (!made) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no input box");
  InputBox& box = *made;
  if (btnCount == 1) CentreOk(box.okButton, box.cancelButton);
  if (box.text.Live()) box.text->SetText(msg);
  Node& canvas = MakeCanvas(box.GetWorld());
  box.canvas = Ref<Node>(canvas);
  box.GetNode().SetParent(&canvas, false);
  return box;
}

InputBox& InputBox::ShowDialog(const std::string& msg, std::function<void(const std::string&)> ok,
                               const std::string& defalutValue) {
  InputBox& box = CreateBox(msg, 1);
  box.okHandler = std::move(ok);
  // An empty default leaves the text that the template's field already holds.
  if (!defalutValue.empty() && box.inputer.Live()) box.inputer->SetText(defalutValue);
  return box;
}

InputBox& InputBox::ShowDialog(const std::string& msg, std::function<void()> cancel,
                               std::function<void(const std::string&)> ok, const std::string& defalutValue) {
  InputBox& box = CreateBox(msg, 2);
  box.cancelHandler = std::move(cancel);
  box.okHandler = std::move(ok);
  if (!defalutValue.empty() && box.inputer.Live()) box.inputer->SetText(defalutValue);
  return box;
}

InputBox& InputBox::AnimateShow() {
  animated = true;
  Flip(*this, true, kInputFlipIn);
  return *this;
}

void InputBox::Destroy() {
  DestroyWithCanvas(*this);
}

void InputBox::AnimateDestroy() {
  Ref<InputBox> self(*this);
  Flip(*this, false, kInputFlipOut, [self] {
    if (self.Live()) self->Destroy();
  });
}

void InputBox::Close() {
  if (animated) {
    AnimateDestroy();
  } else {
    Destroy();
  }
}

void InputBox::__OK() {
  if (closed) return;
  // Copied before Close, which may destroy the field along with the box. Without a live field the
  // handler gets an empty string.
  const std::string typed = inputer.Live() ? inputer->GetText() : std::string();
  Close();
  closed = true;
  auto handler = std::move(okHandler);
  okHandler = nullptr;
  if (handler) handler(typed);
}

void InputBox::__Cancel() {
  if (closed) return;
  closed = true;
  Close();
  auto handler = std::move(cancelHandler);
  cancelHandler = nullptr;
  if (handler) handler();
}

}  // namespace cs
