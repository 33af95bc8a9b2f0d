#pragma once
// Small shared widgets: a left/right stepper, a slider's caption, a level bar and a bar coloured by bands.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/signal.h"
#include "engine/ui/slider.h"

#include <string>
#include <vector>

namespace cs {

/// Steps an integer between MIN and MAX, or through a list of names that the value indexes.
class UIStepper : public Component {
 public:
  using ValueChangedEvent = ui::Signal<>;

  Ref<ui::Text> text;
  Ref<ui::Button> left, right;
  int index = 0;
  int MIN = 0;
  int MAX = 0;
  int STEP = 1;
  std::vector<std::string> names;
  ValueChangedEvent OnValueChanged;

  void SetValue(int i, bool fireEvent);
  void SetMinMax(int min, int max, int i, bool fireEvent);
  void SetNames(const std::vector<std::string>& ns);
  void SetStep(int st) { STEP = st; }
  void __Left();
  void __Right();

 protected:
  void OnCreate() override;

 private:
  void Refresh(int v);
};

/// Shows a slider's value after the translation of `prefix`, in whole numbers when the slider takes only those.
class UISliderValueText : public Component {
 public:
  Ref<ui::Text> text;
  std::string prefix;
  Ref<ui::Slider> slider;

 protected:
  void OnCreate() override;
  void OnStart() override { Refresh(); }

 private:
  void Refresh();
};

/// A level bar: the slider on its node and the first text under it.
class ProgressBar : public Component {
 public:
  void SetLevel(int lv, int maxLv);
};

/// A bar whose fill colour changes by value band; `ranges` are the bands' ascending upper bounds.
class UIOverlayProgress : public Component {
 public:
  Ref<ui::Image> background;
  Ref<ui::Image> fills;
  std::vector<Vec4> colors;
  std::vector<float> ranges;
  Ref<ui::Slider> slider;

  void SetProgressValue(float v);
};

}  // namespace cs
