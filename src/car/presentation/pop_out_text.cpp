/*
 * Drives the pop-up texts and banners, each of which steps a PopSpring every frame. The spring is
 * rebuilt from the speed, scale and acl fields and copied back afterwards, so those fields carry
 * its state between frames. A pooled text passes from Create through PopInstance and Init to
 * Update, which pulls it towards its size, then towards zero once its time is up, and finally
 * recycles it.
 */
#include "car/presentation/pop_out_text.h"

#include "core/math_utils.h"
#include "core/reflection.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"

#include <array>

namespace cs {

namespace {
// The limits differ in scale because a text springs towards a font size and a banner towards 1.
constexpr float kRecycleBelow = 5;     // font units
constexpr float kTipHideBelow = 0.1f;  // of full size
constexpr float kTipStartSize = 0.2f;
}  // namespace

ui::Text* PopOutText::text() const {
  return text_.TryGet();
}

void PopOutText::OnCreate() {
  if (auto* found = GetNode().Get<ui::Text>()) text_ = *found;
  originScale = 0.8f;
}

void PopOutText::fontSize(float size) {
  _fsize = size;
  // With the original size at 60 and originScale at 0.8, size 60 gives a node scale of 0.8 and
  // size 30 gives 0.4.
  GetNode().SetLocalScale(Vec3(size / originFontSize * originScale));
}

PopOutText* PopOutText::Create(std::string_view message, Node* parent, Vec4 colour, Vec3 position, float size,
                               float lifeTime) {
  PopOutText* pop = PopInstance(parent);
  if (pop) pop->Init(message, parent, colour, position, size, lifeTime);
  return pop;
}

PopOutText* PopOutText::PopInstance(Node* parent) {
  // Entries whose objects are gone are dropped until a live one turns up. A new text is made only
  // when the pool runs dry.
  while (!pool.empty()) {
    const Ref<PopOutText> taken = pool.back();
    pool.pop_back();
    if (PopOutText* live = taken.TryGet()) return live;
  }
  return Reflection::Reflect<PopOutText>(kTemplate, parent);
}

void PopOutText::Init(std::string_view message, Node* parent, Vec4 colour, Vec3 position, float size, float lifeTime) {
  Node& self = GetNode();
  if (parent && self.Parent() != parent) self.SetParent(parent);
  if (ui::Text* shown = text()) {
    shown->SetText(std::string(message));
    shown->SetColour(colour);
  }
  if (ui::Element* element = self.Get<ui::Element>()) {
    // An interface node is placed by its anchoring in every layout pass: pin its centre on the screen point.
    const ui::Canvas* canvas = element->GetCanvas();
    // Converts screen pixels to canvas units: at a canvas scale of 2, the point (400, 200) is
    // anchored at (200, 100).
    const float pixelsPerUnit = canvas && canvas->Scale() > 0 ? canvas->Scale() : 1;
    element->SetAnchors({0, 0}, {0, 0});
    element->SetPivot({0.5f, 0.5f});
    element->SetAnchoredPosition(Vec2(position) / pixelsPerUnit);
  } else {
    self.SetPosition(position);
  }
  fontSize(0);
  duration = lifeTime;
  targetSize = size;
  self.SetActive(true);
  // A recycled text still holds the spring state of its last pop, which would carry over into this
  // one.
  scale = acl = speed = 0;
}

void PopOutText::Recycle() {
  // Call once per life: pooled twice, the same text would be handed to two callers.
  pool.emplace_back(*this);
  GetNode().SetActive(false);
}

void PopOutText::Update() {
  const float t = GetWorld().Time().delta;
  duration -= t;
  float goal = targetSize;
  if (duration <= 0) {
    goal = 0;
    if (scale < kRecycleBelow) {
      Recycle();
      return;
    }
  }
  PopSpring spring{speed, scale, acl};
  spring.Step(_fsize, goal, t);
  speed = spring.speed;
  scale = spring.scale;
  acl = spring.acl;
  fontSize(scale);
}

PopOutImgTipUpdater::PopOutImgTipUpdater(Ref<Node> image) : target(image) {
  if (target) target->SetActive(false);
}

void PopOutImgTipUpdater::StartPop(float seconds) {
  showing = true;
  duration = seconds;
  // The spring pulls from `size` but moves `scale`, which begins at 0. In a single step of 0.01 s
  // the pull is (1 - 0.2) * 400 = 320, so speed becomes 3.2 and the new size 0.032.
  speed = scale = acl = 0;
  size = kTipStartSize;
  if (target) {
    target->SetActive(true);
    target->SetLocalScale(Vec3(size));
  }
}

void PopOutImgTipUpdater::UpdatePop(float frameTime) {
  if (!showing) return;
  duration -= frameTime;
  float goal = 1;
  if (duration <= 0) {
    goal = 0;
    if (scale < kTipHideBelow) {
      if (target) target->SetActive(false);
      showing = false;
      return;
    }
  }
  PopSpring spring{speed, scale, acl};
  size = spring.Step(size, goal, frameTime);
  speed = spring.speed;
  scale = spring.scale;
  acl = spring.acl;
  if (target) target->SetLocalScale(Vec3(size));
}

void PopOutImgTip::OnCreate() {
  updaters.clear();
  updaters.reserve(7);
  for (const Ref<Node>* image : {&HITWALL, &OPPOSITE, &STRAIGHTEN, &OFFTRACK, &WRONGWAY, &FINISH, &FAIL})
    updaters.emplace_back(*image);
  // These point into the vector, so anything that makes it reallocate must set them again.
  hitwall = &updaters[0];
  opposite = &updaters[1];
  straighten = &updaters[2];
  offtrack = &updaters[3];
  wrongway = &updaters[4];
  finish = &updaters[5];
  fail = &updaters[6];
}

PopOutImgTipUpdater* PopOutImgTip::Find(std::string_view name) {
  // Must keep the order of the list in OnCreate, since the index found here picks the updater.
  static constexpr std::array<std::string_view, 7> kNames{"hitwall",  "opposite", "straighten", "offtrack",
                                                          "wrongway", "finish",   "fail"};
  for (std::size_t i = 0; i < kNames.size() && i < updaters.size(); ++i)
    if (kNames[i] == name) return &updaters[i];
  return nullptr;
}

void PopOutImgTip::Update() {
  const float t = GetWorld().Time().delta;
  for (auto& updater : updaters) updater.UpdatePop(t);
}

FlyText* FlyText::Create(std::string_view message, Vec4 /*colour*/, Node* parent) {
  // The colour is not applied: the template's own colour shows.
  FlyText* fly = Reflection::Reflect<FlyText>(kTemplate, parent);
  if (fly) fly->text = std::string(message);
  return fly;
}

void FlyText::Fly(Vec3 localPosition, float /*height*/, float seconds) {
  duration = seconds;
  GetNode().SetLocalPosition(localPosition);
}

void FlyText::LateUpdate() {
  Node& self = GetNode();
  if (Camera* camera = Camera::Main(GetWorld())) {
    const Vec3 away = self.Position() - camera->GetNode().Position();
    if (glm::length(away) > 0.00001f) self.SetRotation(LookRotation(glm::normalize(away), kUp));
  }
  // Divides by the time left, so the fade quickens: a step of 0.1 s takes 0.1 off the alpha with 1
  // s left and 0.2 with 0.5 s left. The duration given to Fly must therefore be above zero.
  colorAlpha(colorAlpha() - MathUtils::DtSmoothClamped() / duration);
  PopSpring spring{speed, scale, acl};
  spring.Step(self.LocalScale().x, 1, GetWorld().Time().delta);
  speed = spring.speed;
  scale = spring.scale;
  acl = spring.acl;
  self.SetLocalScale(Vec3(scale));
  duration -= GetWorld().Time().delta;
  if (duration <= 0) self.Destroy();
}

}  // namespace cs
