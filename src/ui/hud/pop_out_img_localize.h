#pragma once
// A small race HUD label that shows a race caption.
#include "engine/scene/component.h"

#include <string>

namespace cs {

/// Shows the caption of `term` (a race label, set in the template) when it is created; an empty term leaves
/// the label as authored. The caption is drawn by the label's child text until the race label atlas exists.
class PopOutImgLocalize final : public Component {
 public:
  std::string term;

 protected:
  void OnCreate() override;
};

}  // namespace cs
