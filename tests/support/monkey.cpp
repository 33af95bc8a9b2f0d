/*
 * Plays a game with random input and keeps a report of what it did and where. Run repeats Act,
 * which picks one action by a roll; the actions go through Frame, which advances the game, counts
 * the frame, lets go of held keys whose time is up and has WatchStay look at the scene. WatchStay
 * in turn steers Act: after too long in one scene it sets leavingSince_, and Act then tries just
 * Escape and widgets until the scene changes or the stay is recorded as stuck. The choices draw
 * from one generator, seeded by the options.
 */
#include "support/monkey.h"

#include "engine/scene/node.h"
#include "engine/ui/element.h"
#include "engine/ui/pointer.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"

#include <algorithm>
#include <array>

namespace cs::test {
namespace {

// Text a keyboard, an input method or a paste may bring: markup, scripts of every direction, joiners, marks,
// control characters, broken UTF-8 and far too much of it.
const std::array<const char*, 22> kTexts = {
    "a",
    "Drift King",
    "<b>bold</b>",
    "<color=#ff0000>red",
    "<size=99999>huge</size>",
    "</b></i></color>",
    "<<<>>>",
    "<",
    "\xF0\x9F\x98\x80\xF0\x9F\x8F\x8E",          // two emoji
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",  // Arabic
    "\xE6\xBC\x82\xE7\xA7\xBB",                  // Chinese
    "e\xCC\x81\xCC\x81\xCC\x81",                 // a letter under three marks
    "\xE2\x80\xAE"
    "abc"
    "\xE2\x80\xAC",              // right-to-left override
    "\xE2\x80\x8D\xE2\x80\x8D",  // lone joiners
    "\xFF\xFE",                  // not UTF-8 at all
    "\xE6\xBC",                  // a sequence cut short
    "\xC0\x80",                  // an overlong zero
    "\t\r\n",
    "%s%n{}{0}",
    "'; DROP TABLE x; --",
    "..\\../\\..",
    " ",
};

// Up, Left and Right stand twice, so each is drawn in 2 of 24 picks. PressKeys turns three of four
// Escape picks into index 0, which makes Up likelier still and leaves Escape 1 in 96.
constexpr std::array<Key, 24> kKeys = {
    Key::Up,        Key::Down, Key::Left,      Key::Right,  Key::Up,   Key::Left,   Key::Right,  Key::Space,
    Key::Enter,     Key::Tab,  Key::Backspace, Key::Delete, Key::Home, Key::End,    Key::PageUp, Key::PageDown,
    Key::LeftShift, Key::A,    Key::D,         Key::W,      Key::S,    Key::Digit1, Key::F1,     Key::Escape,
};

/// Nodes with something that takes a tap: buttons, toggles, sliders, fields, and the game's own handlers.
void CollectTappable(const Node& node, std::vector<const Node*>& out) {
  if (!node.ActiveInHierarchy()) return;
  if (const auto* selectable = node.Get<ui::Selectable>()) {
    // A Selectable that is not interactable is left out even if it also has a pointer handler; its
    // children are still searched.
    if (selectable->Interactable()) out.push_back(&node);
  } else if (node.Get<ui::PointerHandler>() && node.Get<ui::Element>()) {
    out.push_back(&node);
  }
  for (const Node& child : node.Children()) CollectTappable(child, out);
}

}  // namespace

Monkey::Monkey(GameHarness& game, MonkeyOptions options) : game_(game), options_(options), random_(options.seed) {}

void Monkey::Run(int frames) {
  // The goal counts from the frames already reported, so a second Run adds to the first. An action
  // is not cut short, so the run may go past `end`.
  const int end = report_.frames + frames;
  while (report_.frames < end) Act();
  ReleaseAll();
  game_.Frames(1);
}

void Monkey::Act() {
  const bool leaving = leavingSince_ >= 0;
  // Out of 1000: 330 idle frames, 270 widget taps, 100 taps anywhere, 80 drags, 130 key presses,
  // 50 texts, 35 wheel turns and 5 focus losses. Each branch runs at least one frame, which Run's
  // loop needs to end.
  const int roll = std::uniform_int_distribution<int>(0, 999)(random_);
  if (leaving) {
    if (roll < 300) {
      game_.Tap(Key::Escape);
      ++report_.keys;
      Frame();
    } else {
      TapWidget();
    }
    return;
  }
  if (roll < 330) {
    Frame();
  } else if (roll < 600) {
    TapWidget();
  } else if (roll < 700) {
    std::uniform_real_distribution<float> unit(0, 1);
    const int hold = std::uniform_int_distribution<int>(1, 40)(random_);
    const Vec2 screen = game_.GetGame().GetUi().ScreenSize();
    TapAt(unit(random_) * screen.x, unit(random_) * screen.y, hold);
  } else if (roll < 780) {
    Drag();
  } else if (roll < 910) {
    PressKeys();
  } else if (roll < 960) {
    TypeText();
  } else if (roll < 995) {
    const float notches = std::uniform_int_distribution<int>(-5, 5)(random_);
    game_.GetInput().OnMouseWheel(Vec2(0, notches));
    ++report_.wheels;
    Frame();
  } else {
    game_.GetInput().OnFocusLost();
    heldKeys_.clear();
    holdLeft_.clear();
    ++report_.focusLosses;
    Frame();
  }
}

void Monkey::Frame() {
  game_.Frames(1);
  ++report_.frames;
  // heldKeys_ and holdLeft_ run in parallel, so both lose the same index, and i stays put because
  // the next entry moves into it. A key given 5 is let go after the fifth frame.
  for (std::size_t i = 0; i < heldKeys_.size();) {
    if (--holdLeft_[i] > 0) {
      ++i;
      continue;
    }
    game_.Release(static_cast<Key>(heldKeys_[i]));
    heldKeys_.erase(heldKeys_.begin() + static_cast<std::ptrdiff_t>(i));
    holdLeft_.erase(holdLeft_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  WatchStay();
}

void Monkey::WatchStay() {
  const std::string& scene = game_.GetWorld().ScenePath();
  ++report_.sceneFrames[scene];
  if (scene != scene_) {
    if (!scene_.empty()) ++report_.sceneChanges;
    scene_ = scene;
    stay_ = 0;
    leavingSince_ = -1;
  }
  ++stay_;
  if (stay_ > report_.longestStay) {
    report_.longestStay = stay_;
    report_.longestStayScene = scene_;
  }
  // With longStay 100 and leaveWithin 50, for instance, leaving starts at the 101st frame of the
  // stay and the scene is noted as stuck 51 frames later. The stay then counts from 0 again, so a
  // scene that still holds the game can be noted more than once.
  if (leavingSince_ < 0 && stay_ > options_.longStay) leavingSince_ = report_.frames;
  if (leavingSince_ >= 0 && report_.frames - leavingSince_ > options_.leaveWithin) {
    report_.stuck.push_back(scene_ + " at frame " + std::to_string(report_.frames));
    stay_ = 0;
    leavingSince_ = -1;
  }
}

void Monkey::TapWidget() {
  World& world = game_.GetWorld();
  std::vector<const Node*> candidates;
  CollectTappable(world.KeptRoot(), candidates);
  CollectTappable(world.SceneRoot(), candidates);
  std::shuffle(candidates.begin(), candidates.end(), random_);
  UiDriver driver(game_);
  // The shuffle makes the first reachable widget a random one; at most 8 are tried. Name and
  // position are taken before TapAt, whose frames may change the scene and with it the nodes.
  for (std::size_t i = 0; i < candidates.size() && i < 8; ++i) {
    const Node& node = *candidates[i];
    if (!driver.Reachable(node).empty()) continue;
    const Vec2 at = ui::UiSystem::ScreenCentre(*node.Get<ui::Element>());
    ++report_.widgetsTapped[node.Name()];
    ++report_.widgetTaps;
    TapAt(at.x, at.y, std::uniform_int_distribution<int>(1, 3)(random_));
    return;
  }
  Frame();  // nothing to tap here
}

void Monkey::TapAt(float x, float y, int holdFrames) {
  const std::uint64_t finger = nextFinger_++;
  game_.GetInput().OnTouch(finger, TouchAction::Down, Vec2(x, y));
  ++report_.taps;
  for (int i = 0; i < holdFrames; ++i) Frame();
  game_.GetInput().OnTouch(finger, TouchAction::Up, Vec2(x, y));
  Frame();
}

void Monkey::Drag() {
  std::uniform_real_distribution<float> unit(0, 1);
  const Vec2 screen = game_.GetGame().GetUi().ScreenSize();
  const Vec2 from(unit(random_) * screen.x, unit(random_) * screen.y);
  const Vec2 to(unit(random_) * screen.x, unit(random_) * screen.y);
  const int frames = std::uniform_int_distribution<int>(2, 40)(random_);
  const std::uint64_t finger = nextFinger_++;
  game_.GetInput().OnTouch(finger, TouchAction::Down, from);
  Frame();
  for (int i = 1; i <= frames; ++i) {
    // With 4 frames the finger moves to 1/4, 1/2, 3/4 and then all of the way, so it is at `to`
    // before it lifts.
    game_.GetInput().OnTouch(finger, TouchAction::Move, from + (to - from) * (static_cast<float>(i) / frames));
    Frame();
  }
  // Now and then the system takes the finger away instead of letting it lift.
  game_.GetInput().OnTouch(finger, unit(random_) < 0.1f ? TouchAction::Cancel : TouchAction::Up, to);
  ++report_.drags;
  Frame();
}

void Monkey::PressKeys() {
  // Escape leaves most screens at once: rarer than the others, so that races and panes get played.
  std::size_t pick = std::uniform_int_distribution<std::size_t>(0, kKeys.size() - 1)(random_);
  if (kKeys[pick] == Key::Escape && std::uniform_int_distribution<int>(0, 3)(random_) != 0) pick = 0;
  const Key key = kKeys[pick];
  ++report_.keys;
  const bool hold = key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right || key == Key::Space;
  // A key already held is not pressed again and keeps its countdown; that call just runs a frame.
  if (hold && std::find(heldKeys_.begin(), heldKeys_.end(), static_cast<int>(key)) == heldKeys_.end()) {
    game_.Hold(key);
    heldKeys_.push_back(static_cast<int>(key));
    holdLeft_.push_back(std::uniform_int_distribution<int>(5, 300)(random_));
  } else if (!hold) {
    game_.Tap(key);
    if (std::uniform_int_distribution<int>(0, 9)(random_) == 0) {
      game_.GetInput().OnKey(key, true, true);  // the system's auto-repeat
      game_.GetInput().OnKey(key, false, false);
    }
  }
  Frame();
}

void Monkey::TypeText() {
  ++report_.texts;
  const int kind = std::uniform_int_distribution<int>(0, 9)(random_);
  std::string text;
  if (kind < 6) {
    text = kTexts[std::uniform_int_distribution<std::size_t>(0, kTexts.size() - 1)(random_)];
  } else if (kind < 8) {
    // Random bytes, any of them.
    const int length = std::uniform_int_distribution<int>(1, 12)(random_);
    // Starts at 1, so no zero byte gets in; the bytes need not form valid UTF-8.
    for (int i = 0; i < length; ++i) text += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random_));
  } else if (kind < 9) {
    text = std::string(std::uniform_int_distribution<int>(50, 600)(random_), 'W');
  } else {
    // An input method composes, then commits or gives up.
    const std::string composing = "\xE6\xBC\x82\xE7\xA7\xBB";
    game_.GetInput().OnComposition(composing, std::uniform_int_distribution<int>(0, 2)(random_), 0);
    Frame();
    game_.GetInput().OnComposition("", 0, 0);
    // Half the time the composition is given up: `text` stays empty and nothing is typed.
    if (std::uniform_int_distribution<int>(0, 1)(random_)) text = composing;
  }
  if (!text.empty()) game_.Type(text);
  Frame();
}

// Run ends with this, so no key the monkey holds stays down after it.
void Monkey::ReleaseAll() {
  for (int key : heldKeys_) game_.Release(static_cast<Key>(key));
  heldKeys_.clear();
  holdLeft_.clear();
}

}  // namespace cs::test
