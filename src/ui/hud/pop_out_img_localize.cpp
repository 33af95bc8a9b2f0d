/*
 * On creation, hands a non-empty term to a text found among its children.
 */
#include "ui/hud/pop_out_img_localize.h"

#include "engine/scene/node.h"
#include "engine/ui/graphic.h"

namespace cs {

void PopOutImgLocalize::OnCreate() {
  if (term.empty()) return;
  if (ui::Text* caption = GetNode().GetInChildren<ui::Text>()) caption->SetTerm(term);
}

}  // namespace cs
