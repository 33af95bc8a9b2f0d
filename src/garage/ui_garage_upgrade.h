#pragma once
// The upgrade panes of the engine bay: four tabs that each raise one level of the fitted engine (main,
// camshafts, transmission, ECU) or of its turbo kit (hose, turbo, intercooler, air filter) for a price,
// with a row of knobs filled up to the current level and the figures of this level and the next.
#include "core/price.h"
#include "data/engine_define.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "ui/framework/page_stack.h"

#include <memory>
#include <string>
#include <vector>

namespace cs {

class EngineCoverHidder;
class EngineData;
class IntakeKitData;
class PageGarage;
class ToggleButtonGroup;
class UIMouseOrbit;

/// A centred row of knobs, the first few filled and the rest hollow.
class UpgradeNobs : public Component {
 public:
  /// The template: a hidden sliced image whose copies make the row.
  Ref<ui::Image> nob;
  int nobCount = 0;
  float gap = 5;
  std::vector<Ref<ui::Image>> list;

  void SetNobCount(int count, int activeCount);
  /// Empties knob number activeCount (1-based) and fills it again with a little bounce.
  void AnimateActive(int activeCount);
  void OnCountChanged(int c);

 protected:
  void OnCreate() override;

 private:
  ui::Image& MakeNob();
};

/// One tab of an upgrade pane: the figures text, the knob row and the upgrade button with its price.
class UpgradeSection : public Component, public ISection {
 public:
  Ref<ui::Button> upgradeButton;
  Ref<ui::Text> effectText;
  Ref<UpgradeNobs> progress;
  PageGarage* page = nullptr;

  void Init(PageGarage* owner);
  /// The engine of the car shown, or none.
  EngineData* data() const;

  void Enter() override;
  void Exit() override;
  virtual Price GetUpgradePrice() = 0;
  virtual void DoEnter() {}
  virtual void DoUpgrade() {}

  void __Upgrade();

  static std::string getUpOrDown(float a, float b, bool reverse = false);
  static std::string getColor(float a, float b, bool reverse = false);
  static std::string getSignString(float a);

 protected:
  void OnCreate() override;
  /// Shows the button with this price, or hides it, and sets the figures text.
  void ShowUpgrade(bool more, Price price, const std::string& text);
  /// The level line every next-level text starts with.
  static std::string LevelLine(int level);
  /// Refreshes the engine board after a level changed.
  void RefreshEngineInfo();

 private:
  Quat restRotation_{};
  bool restTaken_ = false;
  TweenHandle turn_;
};

/// A section of the engine's own tables.
class UI_GarageEngineLevelSection : public UpgradeSection {
 public:
  virtual int level() const = 0;
  virtual int maxLevel() const = 0;
  virtual void SetLevel(int value) = 0;
  /// The next-level text (below the highest level) or the max-level text.
  virtual std::string InfoText() const = 0;

  Price GetUpgradePrice() override;
  void DoEnter() override;
  void DoUpgrade() override;
  void UpdateInfo();

 protected:
  virtual Price LevelPrice(int level) const = 0;
  const EngineDefine* define() const;
};

class UI_GarageEngineMainUpgrade final : public UI_GarageEngineLevelSection {
 public:
  int level() const override;
  int maxLevel() const override;
  void SetLevel(int value) override;
  std::string InfoText() const override;

 protected:
  Price LevelPrice(int level) const override;
};

class UI_GarageEngineCamshaftsUpgrade final : public UI_GarageEngineLevelSection {
 public:
  int level() const override;
  int maxLevel() const override;
  void SetLevel(int value) override;
  std::string InfoText() const override;

 protected:
  Price LevelPrice(int level) const override;
};

class UI_GarageEngineTransmissionUpgrade final : public UI_GarageEngineLevelSection {
 public:
  int level() const override;
  int maxLevel() const override;
  void SetLevel(int value) override;
  std::string InfoText() const override;

 protected:
  Price LevelPrice(int level) const override;
};

class UI_GarageEngineECUUpgrade final : public UI_GarageEngineLevelSection {
 public:
  int level() const override;
  int maxLevel() const override;
  void SetLevel(int value) override;
  std::string InfoText() const override;

 protected:
  Price LevelPrice(int level) const override;
};

/// A section of the shared intake tables, working on the fitted kit.
class KitUpgradeBase : public UpgradeSection {
 public:
  Price GetUpgradePrice() override;
  void DoEnter() override;
  void DoUpgrade() override;
  virtual int level() { return 0; }
  virtual int maxLevel() { return 0; }
  virtual IntakePartLevel GetLevelData(int /*level*/) { return {}; }
  virtual void SetLevel(int /*level*/) {}
  virtual bool IsAvaliable() { return true; }
  void UpdateInfo();
  std::string InfoText();

 protected:
  IntakeKitData* kit() const;
  const IntakeLevels* tables() const;
  bool KitIsTurbo() const;
};

class UI_GarageHS final : public KitUpgradeBase {
 public:
  int level() override;
  int maxLevel() override;
  IntakePartLevel GetLevelData(int level) override;
  void SetLevel(int level) override;
  bool IsAvaliable() override { return KitIsTurbo(); }
};

class UI_GarageTurbo final : public KitUpgradeBase {
 public:
  int level() override;
  int maxLevel() override;
  IntakePartLevel GetLevelData(int level) override;
  void SetLevel(int level) override;
  bool IsAvaliable() override { return KitIsTurbo(); }
};

class UI_GarageIC final : public KitUpgradeBase {
 public:
  int level() override;
  int maxLevel() override;
  IntakePartLevel GetLevelData(int level) override;
  void SetLevel(int level) override;
  bool IsAvaliable() override { return KitIsTurbo(); }
};

class UI_GarageAF final : public KitUpgradeBase {
 public:
  int level() override;
  int maxLevel() override;
  IntakePartLevel GetLevelData(int level) override;
  void SetLevel(int level) override;
  bool IsAvaliable() override { return KitIsTurbo(); }
};

/// The pane shared by both upgrade pages: four tabs over four sections.
class UpgradePane : public Component, public IPage {
 public:
  Ref<ToggleButtonGroup> buttonGroup;
  PageGarage* page = nullptr;
  UIMouseOrbit* orbit = nullptr;
  std::shared_ptr<EngineCoverHidder> hood;
  SectionGroup sectionGroup;
  int index = 0;

  void Init(PageGarage* owner);
  void SetType(std::shared_ptr<EngineCoverHidder> hidder) { hood = std::move(hidder); }
  void Show() override;
  void Hide() override;
  bool Return() override;
  void __SectionChanged(int i);

 protected:
  /// The four sections in tab order.
  virtual std::vector<UpgradeSection*> Sections() const = 0;
};

class UI_GarageEngineUpgrade final : public UpgradePane {
 public:
  Ref<UI_GarageEngineMainUpgrade> main;
  Ref<UI_GarageEngineCamshaftsUpgrade> camshafts;
  Ref<UI_GarageEngineTransmissionUpgrade> transmission;
  Ref<UI_GarageEngineECUUpgrade> ECU;

 protected:
  std::vector<UpgradeSection*> Sections() const override;
};

class UI_GarageKitUpgrade final : public UpgradePane {
 public:
  Ref<UI_GarageHS> hose;
  Ref<UI_GarageTurbo> turbo;
  Ref<UI_GarageIC> intercooler;
  Ref<UI_GarageAF> airfilter;

 protected:
  std::vector<UpgradeSection*> Sections() const override;
};

}  // namespace cs
