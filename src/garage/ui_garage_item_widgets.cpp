#include "garage/ui_garage_item_widgets.h"

#include "data/part_data.h"
#include "data/part_define.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/sprite.h"
#include "garage/ui_part_item.h"
#include "ui/framework/script_localization.h"

#include <algorithm>
#include <cmath>

namespace cs {

// ---- rim size and offset ----

void UI_GarageRimTagSelector::OnStart() {
  Ref<UI_GarageRimTagSelector> self(*this);
  if (groupSize.Live()) {
    groupSize->onSelection.Connect(self, [this](int i, ToggleButton* button) {
      if (!button || i < 0) return;
      rimSize = static_cast<RimSize>(i);
      onSelection.Invoke(rimSize, rimET);
    });
  }
  if (groupET.Live()) {
    groupET->onSelection.Connect(self, [this](int i, ToggleButton* button) {
      if (!button || i < 0) return;
      rimET = static_cast<RimET>(i);
      onSelection.Invoke(rimSize, rimET);
    });
  }
}

void UI_GarageRimTagSelector::SetTags(RimSize size, RimET et) {
  rimSize = size;
  rimET = et;
  if (groupSize.Live()) groupSize->SetSelected(static_cast<int>(size), false);
  if (groupET.Live()) groupET->SetSelected(static_cast<int>(et), false);
}

void UI_GarageRimTagSelector::SetRim(const RimData& rim) {
  SetTags(rim.size, rim.ET);
  const RimDefine* def = rim.def();
  if (!def) return;
  const std::int32_t sizes[] = {def->PR_Size_0, def->PR_Size_1, def->PR_Size_2};
  const std::int32_t ets[] = {def->PR_ET_0, def->PR_ET_1, def->PR_ET_2, def->PR_ET_3};
  if (groupSize.Live()) {
    for (int i = 0; i < 3; ++i) groupSize->SetDisabled(i, sizes[i] < 0);
  }
  if (groupET.Live()) {
    for (int i = 0; i < 4; ++i) groupET->SetDisabled(i, ets[i] < 0);
  }
}

// ---- tire width ----

void UI_GarageTireSNWSelector::OnStart() {
  Ref<UI_GarageTireSNWSelector> self(*this);
  if (!groupSide.Live()) return;
  groupSide->onSelection.Connect(self, [this](int i, ToggleButton* button) {
    if (!button || i < 0) return;
    tireSide = static_cast<TireSide>(i);
    onSelection.Invoke(tireSide);
  });
}

void UI_GarageTireSNWSelector::SetTire(const TireData& tire) {
  SetSide(tire.side);
}

void UI_GarageTireSNWSelector::SetSide(TireSide side) {
  tireSide = side;
  if (groupSide.Live()) groupSide->SetSelected(static_cast<int>(side), false);
}

// ---- tire details ----

void UI_GarageTirePreview::SetData(const TireData& tire) {
  const TireDefine* def = tire.def();
  const std::string name = def ? def->tireName : tire.tireName;
  const int hp = def ? def->hp : 100;
  const int grip = def ? def->grip : 100;
  const std::string desc = def ? def->desc : std::string();
  if (titleText.Live()) titleText->SetText(name);
  std::string durability =
      ScriptLocalization::Durability() + ": " + std::to_string(tire.health) + "/" + std::to_string(hp);
  std::string gripLine = ScriptLocalization::Grip() + ": " + std::to_string(grip);
  std::string descLine = "<color=#FFFFFF>" + desc + "</color>";
  if (tire.health <= 0) {
    durability = "<color=#FF0000>" + durability + "</color>";
    gripLine = "<color=#FF0000>" + gripLine + "</color>";
    descLine = "<color=#FF0000>" + descLine + "</color>";
  }
  if (hpText.Live()) hpText->SetText(durability);
  if (gripText.Live()) gripText->SetText(gripLine);
  if (descText.Live()) descText->SetText(descLine);
}

void UI_GarageTirePreview::SetData(const TireDefine& define) {
  if (titleText.Live()) titleText->SetText(define.tireName);
  if (hpText.Live()) hpText->SetText(ScriptLocalization::Durability() + ": " + std::to_string(define.hp));
  if (gripText.Live()) gripText->SetText(ScriptLocalization::Grip() + ": " + std::to_string(define.grip));
  if (descText.Live()) descText->SetText(define.desc);
}

// ---- tire button ----

void UI_GarageTireButton::SetTire(const std::shared_ptr<TireData>& tire) {
  if (!tire) return;
  if (tire->health > 14) {
    cl = {1, 1, 1, 1};
    flashing = false;
  } else if (tire->health >= 1) {
    cl = {1, 235 / 255.0f, 4 / 255.0f, 1};
    flashing = true;
  } else {
    cl = {1, 0, 0, 1};
    flashing = true;
  }
  if (text.Live()) {
    text->GetNode().SetActive(true);
    text->SetColour(cl);
    text->SetText(tire->Title());
  }
  if (image.Live()) {
    image->SetColour(cl);
    const TireDefine* def = tire->def();
    const std::string path = def ? def->IconPath() : "Part/_Tires/" + tire->tireName;
    if (auto sprite = UI_PartItem::StaticLoadIcon(GetWorld(), path)) image->SetSprite(*sprite);
  }
}

void UI_GarageTireButton::Update() {
  if (!flashing || !text.Live()) return;
  const float t = static_cast<float>(GetWorld().Time().time);
  text->SetAlpha(1 - std::max(0.0f, std::sin(2 * t) * std::sin(4 * t)));
}

}  // namespace cs
