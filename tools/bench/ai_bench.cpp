// The AI driver: the cost of one decision while it laps Dockside, and how hard the AI model accelerates.
#include "bench.h"
#include "car/dynamics/drift_car_v4.h"
#include "events/ai/ai_rig.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace cs::bench {

namespace {

using test::AIRig;

/// Hands the car the AI driver's controls and clocks each decision.
class TimedDriver final : public IDriverInput {
 public:
  explicit TimedDriver(DriftCarAI& ai) : ai_(ai) {}
  bool Progressively() const override { return ai_.Progressively(); }
  void Tick(float dt) override {
    const bool drifting = ai_.car && ai_.car->toggleDrift;
    const auto start = std::chrono::steady_clock::now();
    ai_.Tick(dt);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    (drifting ? samples : gripSamples).push_back(us);
  }
  DriveData Data() const override { return ai_.Data(); }
  MovementType movementType() const override { return MovementType::AI; }

  std::vector<double> samples;      // µs, decisions taken while drifting
  std::vector<double> gripSamples;  // µs, the others

 private:
  DriftCarAI& ai_;
};

/// Full throttle on the AI model, straight ahead.
class ThrottleOnly final : public IDriverInput {
 public:
  bool Progressively() const override { return false; }
  void Tick(float) override {}
  DriveData Data() const override { return DriveData{.throttle = 1}; }
  MovementType movementType() const override { return MovementType::AI; }
};

void MeasureDecision(Report& report) {
  AIRig rig(test::ShippedAIPath("dockside.json"), {.power = 430, .mass = 1300});
  TimedDriver timed(*rig.ai);
  rig.car->SetDriverInput(timed);
  rig.Run(120);
  std::vector<double> sorted = timed.samples;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double s : sorted) sum += s;
  // The median: a decision the scheduler took the core away from says nothing about the decision.
  report.Add("ai.decision", sorted[sorted.size() / 2], "us");
  report.Add("ai.decision.mean", sum / static_cast<double>(sorted.size()), "us");
  report.Add("ai.decision.p99", sorted[sorted.size() * 99 / 100], "us");
  report.Add("ai.decision.drifting", static_cast<double>(sorted.size()), "decisions");
  std::vector<double> grip = timed.gripSamples;
  std::sort(grip.begin(), grip.end());
  if (!grip.empty()) report.Add("ai.decision.grip", grip[grip.size() / 2], "us");
  report.Add("ai.laps", rig.ai->lap - 1, "laps");
}

void MeasureAcceleration(Report& report, float torque, const std::string& prefix) {
  AIRig rig(test::ShippedAIPath("dockside.json"), {.power = torque, .mass = 1300});
  ThrottleOnly throttle;
  rig.car->SetDriverInput(throttle);
  rig.time = 0;
  float to100 = -1;
  while (rig.time < 30 && to100 < 0) {
    rig.Step();
    if (rig.Kmh() >= 100) to100 = rig.time;
  }
  report.Add(prefix + "to100", to100, "s");
}

}  // namespace

void AddAIGroups(std::vector<Group>& groups) {
  groups.push_back({"ai", [](Report& report) {
                      MeasureDecision(report);
                      MeasureAcceleration(report, 250, "ai.power250.");
                      MeasureAcceleration(report, 600, "ai.power600.");
                    }});
}

}  // namespace cs::bench
