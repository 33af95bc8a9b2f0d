/*
 * Runs a timed gymkhana attempt over the donuts, gates and stop boxes found under the scene's
 * score triggers. DoInit collects the elements and builds the HUD and score form, BeginRace resets
 * them and the clock, and CountDownFinal opens the run. DoInTrack then feeds one reading of the
 * car to the elements and adds their gains to the score. The elements receive this race on reset,
 * which lets them share its combo. Time running out or a stop box reporting the end leads to the
 * same finish.
 */
#include "events/race/gymkhana_race.h"

#include "car/dynamics/drift_car_v4.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/tween.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "events/course/clipping.h"
#include "events/course/stop_area.h"
#include "events/race/donut_circle.h"
#include "events/race/race_feedback.h"
#include "events/race/race_manager.h"
#include "ui/hud/gymkhana_panes.h"

namespace cs {
namespace {

constexpr int kHeatBarEvery = 5;       // frames
constexpr float kPaneScaleIn = 0.25f;  // s

/// The first component of type T on an object made from `path` under `parent`; none without the template.
template <class T>
T* MakeHud(World& world, const char* path, Node* parent) {
  if (!world.GetResources().FindTemplate(path)) return nullptr;
  return world.Instantiate(path, parent).Get<T>();
}

}  // namespace

GymkhanaRace::GymkhanaRace() = default;
GymkhanaRace::~GymkhanaRace() = default;

void GymkhanaRace::DoInit() {
  BaseRace::DoInit();
  RaceManager& rm = manager.Get();
  ownFeedback_ = std::make_unique<RaceFeedback>(GetWorld());
  // A feedback set by the caller before DoInit is kept; otherwise the race lends out the one it
  // owns, which lives as long as the race.
  if (!feedback) feedback = ownFeedback_.get();
  scoreTriggers = rm.scoreTriggers;
  // The lists are emptied first, so a repeated DoInit does not enter the same elements twice.
  donuts.clear();
  clippings.clear();
  stops.clear();
  if (Node* triggers = scoreTriggers.TryGet()) {
    std::vector<DonutCircle*> foundDonuts;
    std::vector<StopArea*> foundStops;
    std::vector<ClippingGymk*> foundGates;
    triggers->GetAllInChildren(foundDonuts);
    triggers->GetAllInChildren(foundStops);
    triggers->GetAllInChildren(foundGates);
    // Only the active elements, in hierarchy order.
    for (DonutCircle* d : foundDonuts)
      if (d->GetNode().ActiveInHierarchy()) donuts.emplace_back(*d);
    for (StopArea* s : foundStops)
      if (s->GetNode().ActiveInHierarchy()) stops.emplace_back(*s);
    for (ClippingGymk* g : foundGates)
      if (g->GetNode().ActiveInHierarchy()) clippings.emplace_back(*g);
  }
  Node* hudRoot = rm.uiRoot.TryGet();
  if (DonutUI* made = MakeHud<DonutUI>(GetWorld(), kDonutUI, hudRoot)) donutUI = *made;
  if (GymkhanaUI* made = MakeHud<GymkhanaUI>(GetWorld(), kGymkhanaUI, hudRoot)) {
    gymui = *made;
    if (ui::Text* total = made->totalScoreText.TryGet()) total->SetText("");
    // The HUD is built hidden; CountDownFinal shows it when the run opens.
    made->GetNode().SetActive(false);
  }
  const DriftCarV4* c = car.TryGet();
  score = std::make_unique<GymkhanaScoreForm>(c ? c->racerName : std::string(), raceData ? raceData->track.id : 0);
}

// Puts the elements, clock and HUD back to their starting state. Without race data the time limit
// is 0, so the first DoInTrack that reaches the clock ends the run.
void GymkhanaRace::BeginRace() {
  for (const Ref<DonutCircle>& donut : donuts) {
    if (DonutCircle* d = donut.TryGet()) d->Reset(donutUI.TryGet(), this, true);
  }
  for (const Ref<ClippingGymk>& gate : clippings) {
    if (ClippingGymk* g = gate.TryGet()) g->Reset(this, true);
  }
  for (const Ref<StopArea>& stop : stops) {
    if (StopArea* s = stop.TryGet()) s->Reset(this, true);
  }
  timeLeft = raceData ? static_cast<float>(raceData->track.gymk.seconds) : 0;
  if (GymkhanaUI* hud = gymui.TryGet()) {
    hud->SetTimeLeft(timeLeft, true);
    hud->SetScore(0);
  }
  if (const DriftCarV4* c = car.TryGet()) lastPosition = c->GetNode().Position();
}

void GymkhanaRace::CountDownFinal() {
  // Taken again although BeginRace already did: movement made between the two calls must not count
  // as driven distance.
  if (const DriftCarV4* c = car.TryGet()) lastPosition = c->GetNode().Position();
  state = State::InTrack;
  if (GymkhanaUI* hud = gymui.TryGet()) hud->GetNode().SetActive(true);
}

// One step of the run. It does nothing once finished is set, before DoInit has made the score
// form, or without a car.
void GymkhanaRace::DoInTrack(float dt) {
  if (finished || !score) return;
  const DriftCarV4* c = car.TryGet();
  if (!c) return;
  const Vec3 position = c->GetNode().Position();
  score->AddSeconds(dt);
  score->UpdateMaxSpeed(c->speed * 3.6f);
  _actualDistance += glm::length(position - lastPosition);
  // Metres per second times 3.6 gives km/h: 100 m in 10 s is 36 km/h. The check on the driven
  // seconds avoids a division by zero.
  if (score->drivedSeconds > 0) score->SetAvgSpeed(_actualDistance / score->drivedSeconds * 3.6f);
  lastPosition = position;

  // Heat drains only while a combo is running, so the initial comboHeat is not used up at combo 1.
  // The bar is refreshed on every fifth frame only, but the heat itself falls on each step.
  if (combo > 1) {
    comboHeat -= dt;
    if (gymui && GetWorld().Time().frame % kHeatBarEvery == 0) gymui->SetComboRatio(comboHeat / ComboHeatMax);
    if (comboHeat <= 0) {
      comboHeat = 0;
      Interrupt();
    }
  }

  // Read once per step, before the checks, so that donuts, gates and stop boxes judge the same
  // state of the car.
  judged_.Read(*c);
  CourseFeedback& says = feedback ? *feedback : CourseFeedback::Silent();
  const float frameTime = GetWorld().Time().delta;
  for (const Ref<DonutCircle>& donut : donuts) {
    DonutCircle* d = donut.TryGet();
    if (!d) continue;
    const float gain = d->Check(judged_.judged, frameTime, says);
    if (gain > 0) {
      score->AddDonut(gain);
      if (gymui) gymui->SetScore(score->total);
    }
  }
  for (const Ref<ClippingGymk>& gate : clippings) {
    ClippingGymk* g = gate.TryGet();
    if (!g) continue;
    float gain = 0;
    g->Check(judged_.judged, dt, says, gain);
    if (gain > 0) {
      score->AddClipping(gain);
      if (gymui) gymui->SetScore(score->total);
    }
  }
  // The clock is charged after donuts and gates but before the stop boxes. On the step that uses
  // up the time, the first two can still score, while a stop box is no longer asked.
  timeLeft -= dt;
  if (timeLeft <= 0) {
    timeLeft = 0;
    finished = true;
  }
  if (gymui) gymui->SetTimeLeft(timeLeft, finished);
  if (!finished) {
    for (const Ref<StopArea>& stop : stops) {
      StopArea* s = stop.TryGet();
      if (!s) continue;
      float gain = 0;
      finished = s->Check(judged_.judged, says, gain);
      if (gain > 0) {
        score->AddStop(gain);
        if (gymui) gymui->SetScore(score->total);
      }
      // Leaving here matters, because the next box's Check would overwrite finished with its own
      // result.
      if (finished) break;
    }
  }
  // The guard at the top turns later steps away while finished stays set, so the finish is
  // processed once.
  if (finished) ProcessFinish();
}

void GymkhanaRace::ShowScorePane() {
  if (!score) return;
  GymkhanaScorePane* pane = GymkhanaScorePane::Create(GetWorld());
  if (!pane) return;
  Node& shown = pane->GetNode();
  shown.SetLocalScale(Vec3(0));
  Scale(GetWorld().Tweens(), shown, Vec3(1), kPaneScaleIn);
  // The close callback holds a Ref instead of a raw pointer, so closing the pane after the race is
  // gone does nothing.
  const Ref<GymkhanaRace> self(*this);
  pane->SetData(
      manager.TryGet(), *score, raceData ? raceData->track.name : std::string(),
      [self] {
        if (GymkhanaRace* race = self.TryGet()) race->OnCloseScorePane();
      },
      [] { SaveProfile(); });
}

// Each step adds 0.1 and refills the heat to its full 18 s whatever was left: from 1, two steps
// give 1.2.
void GymkhanaRace::AddCombo() {
  combo += 0.1f;
  comboHeat = ComboHeatMax;
  if (gymui) gymui->AddCombo(combo, 1);
}

// Reached both from an element and from DoInTrack when the heat runs out. The heat needs no reset
// here, since it stops draining at combo 1 and AddCombo refills it.
void GymkhanaRace::Interrupt() {
  combo = 1;
  if (gymui) gymui->IntteruptCombo(1);
}

}  // namespace cs
