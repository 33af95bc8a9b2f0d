/*
 * Fills the layer list's rows and its header from the layers they are given. SetData on a row
 * decides between a full redraw through UpdateContent, for a different layer, and a light update
 * of number and group icon, for the same one. The header swaps between its root label and group
 * label, and sends taps back to the DLayerList.
 */
#include "livery/editor/d_layer_rows.h"

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/sprite.h"
#include "livery/editor/d_layer_list.h"

namespace cs {

Vec2 DLayer::FitIcon(int width, int height) {
  // The longer side becomes originWidth: with 50, a 200 by 100 picture gives 50 by 25 and a 100 by
  // 200 one gives 25 by 50. Sizes below 1 count as 1, so nothing is divided by zero.
  const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  return h > w ? Vec2(originWidth * w / h, originWidth) : Vec2(originWidth, originWidth * h / w);
}

void DLayer::OnCreate() {
  if (created_) return;
  created_ = true;
  if (!bg.Live()) {
    if (auto* own = GetNode().Get<ui::Image>()) bg = Ref<ui::Image>(*own);
  }
  if (bg.Live()) bg->SetColour(Selected() ? selectedColor : normalColor);
}

std::shared_ptr<Texture> DLayer::LoadIcon(DecalData& d) {
  Resources& resources = GetWorld().GetResources();
  std::shared_ptr<Texture> texture;
  if (const auto path = d.iconPath(); path && !path->empty()) {
    const std::string resource = d.texturePath();
    if (Resources::IsSafePath(resource)) texture = resources.Load<Texture>(resource);
  }
  // The default icon stands in when the layer has no path, when IsSafePath rejects it, or when
  // loading yields nothing.
  return texture ? texture : resources.Load<Texture>("Part/default_icon");
}

void DLayer::SetData(const std::shared_ptr<DecalData>& d, int /*index*/) {
  OnCreate();
  // Compares pointers, not contents. StoreData must come first, because UpdateContent reads the
  // layer back through Data().
  if (d != Data()) {
    StoreData(d);
    UpdateContent();
    return;
  }
  UpdateIndex();
  if (d && d->IsGroup() && icon.Live()) {
    // A group's icon is its own rendering, redrawn as its layers change.
    ui::Sprite sprite;
    if (auto rt = d->IconRT()) sprite.texture = rt->Colour();
    icon->SetSprite(sprite);
    if (!_rtrans.Live()) _rtrans = Ref<ui::Element>(ui::ElementOf(icon->GetNode()));
    _rtrans->SetSizeDelta({originWidth, originWidth});
  }
}

void DLayer::UpdateContent() {
  const auto& d = Data();
  if (!d) return;
  if (icon.Live()) {
    if (!_rtrans.Live()) _rtrans = Ref<ui::Element>(ui::ElementOf(icon->GetNode()));
    ui::Sprite sprite;
    // Groups keep this full square; only a loaded picture is fitted to its own aspect.
    Vec2 size(originWidth);
    if (d->IsGroup()) {
      if (auto rt = d->IconRT()) sprite.texture = rt->Colour();
    } else {
      sprite.texture = LoadIcon(*d);
      if (sprite.texture) size = FitIcon(sprite.texture->Width(), sprite.texture->Height());
    }
    icon->SetSprite(sprite);
    _rtrans->SetSizeDelta(size);
    icon->SetColour(Vec4(d->cl.r, d->cl.g, d->cl.b, d->cl.a) / 255.0f);
  }
  // A hidden layer's number turns black, a visible one's white.
  if (text.Live()) text->SetColour(d->visible ? Vec4(1) : Vec4(0, 0, 0, 1));
  UpdateIndex();
}

void DLayer::UpdateIndex() {
  if (text.Live() && Data()) text->SetText(Data()->IndexString());
}

void DLayer::SetSelected(bool b) {
  // Before OnCreate has run, an unchanged state still goes through, so the background gets its
  // colour.
  if (b == Selected() && created_) return;
  StoreSelected(b);
  if (bg.Live()) bg->SetColour(b ? selectedColor : normalColor);
}

void DLayerListHeader::OnCreate() {
  if (wired_) return;
  wired_ = true;
  if (!button.Live()) return;
  Ref<DLayerListHeader> self(*this);
  button->onClick.Connect(std::function<void()>([self] {
    DLayerListHeader* header = self.TryGet();
    if (!header || !header->master || !header->Data) return;
    // There is nothing to leave at the root, so a tap there drops the selection instead.
    if (header->Data->IsRoot()) {
      header->master->ClearSelection();
    } else {
      header->master->OutGroup();
    }
  }));
}

void DLayerListHeader::SetData(const std::shared_ptr<DecalData>& d) {
  Data = d;
  if (d) d->visible = true;  // a shown group is always visible
  UpdateHeader();
}

void DLayerListHeader::UpdateHeader() {
  // No data counts as the root, which also keeps the CountString call below from meeting a null
  // group.
  const bool root = !Data || Data->IsRoot();
  if (rootText.Live()) rootText->GetNode().SetActive(root);
  if (text.Live()) {
    text->GetNode().SetActive(!root);
    if (!root) text->SetText("\u25B2" + Data->CountString());
  }
}

}  // namespace cs
