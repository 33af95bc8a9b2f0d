/*
 * Fills one cell of the garage strip with the item it is handed. A SetData or SetColor call first
 * empties the cell through ClearItem, then stores the item, and given a real one picks the
 * pictures, the detail text, the corner label and the fitted mark. Cells can be refilled, so a
 * fill must undo what an earlier kind of item left behind, such as rim layers or tints. Pictures
 * are looked up by path, then drawn by garage_icons, with stock pictures as the last resort. The
 * state flags remember their last value and touch their nodes only on a change.
 */
#include "garage/ui_part_item.h"

#include "core/reflection.h"
#include "data/car_define.h"
#include "data/catalogue.h"
#include "data/engine_data.h"
#include "data/engine_define.h"
#include "data/part_data.h"
#include "data/part_define.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/sprite.h"
#include "garage/garage_icons.h"

namespace cs {

namespace {

// Skips a reference that is not live, so a cell layout may leave out any of these nodes.
void Show(const Ref<Node>& node, bool shown) {
  if (node.Live()) node->SetActive(shown);
}

// Scales 0..255 channels to 0..1, so 51 becomes 0.2. Alpha is forced to 1 unless keepAlpha is set:
// paint swatches keep theirs, rim tints do not.
Vec4 Tint(Color32 c, bool keepAlpha = false) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, keepAlpha ? c.a / 255.0f : 1.0f};
}

}  // namespace

// ---- corner label and divider ----

void UI_PartItemCornerText::SetPositionAndText(PositionType position, const std::string& label, Vec4 colour) {
  // Label and colour are set before the position is looked at, so a position outside the four
  // corners still gets its new text and only skips the move.
  if (text.Live()) text->SetText(label);
  if (background.Live()) background->SetColour(colour);
  Vec2 corner;
  // The front pair sits at y 50 and the rear pair at y -32; left is x -20 and right is x 50.
  switch (position) {
    case PositionType::FL:
      corner = {-20, 50};
      break;
    case PositionType::FR:
      corner = {50, 50};
      break;
    case PositionType::RL:
      corner = {-20, -32};
      break;
    case PositionType::RR:
      corner = {50, -32};
      break;
    default:
      return;
  }
  ui::ElementOf(GetNode()).SetAnchoredPosition(corner);
}

void UI_PartItemSpliter::SetColorAndText(Vec4 colour, const std::string& caption) {
  if (image.Live()) image->SetColour(colour);
  if (text.Live()) text->SetText(caption);
}

// ---- state flags ----

void UI_PartItem::SetSelected(bool b) {
  // The flag starts false and an unchanged value returns early, so the template must have the
  // matching node hidden: SetSelected(false) on a new cell does not hide it. The three setters
  // below work the same way.
  if (_selected == b) return;
  _selected = b;
  Show(selectionBG, b);
}
void UI_PartItem::SetBroken(bool b) {
  if (_broken == b) return;
  _broken = b;
  Show(repairIcon, b);
}
// ClearItem leaves this flag alone, so a fill with a real item has to settle it, directly or
// through UpdatePartView.
void UI_PartItem::SetEquipt(bool b) {
  if (_equipt == b) return;
  _equipt = b;
  Show(equiptIcon, b);
}
// Besides showing its icon, the flag makes OnPointerClick drop clicks.
void UI_PartItem::SetDisabled(bool b) {
  if (_disabled == b) return;
  _disabled = b;
  Show(disabledIcon, b);
}

// Gives null for a cell that shows anything but a part. The pointer belongs to the item the cell
// holds, so do not keep it past the next SetData.
const PartDefine* UI_PartItem::Define() const {
  if (partDefine) return partDefine.get();
  return partData ? partData->def() : nullptr;
}

// Looks at owned parts alone; a fitted engine, kit or tire gives false here although Equipt() is
// true for it.
bool UI_PartItem::IsEquiped() const {
  return partData && partData->equiped;
}

// Passes the cell itself, so one handler can serve a whole strip.
void UI_PartItem::OnPointerClick(ui::PointerEvent&) {
  if (_disabled) return;
  if (OnClicked) OnClicked(this);
}

// ---- pictures ----

std::shared_ptr<ui::Sprite> UI_PartItem::StaticLoadIcon(World& world, const std::string& path) {
  auto& resources = world.GetResources();
  // A path that IsSafePath refuses reaches neither the loader nor the drawing code and gets the
  // default icon. Otherwise a shipped picture wins over a drawn one. Tire paths end with
  // TireIcon's result, while other paths go on to PartIcon and then the default.
  if (Resources::IsSafePath(path)) {
    if (auto sprite = resources.Load<ui::Sprite>(path)) return sprite;
    // Pictures nobody drew are made from the item itself.
    if (path.starts_with("Part/_Tires/")) return garage_icons::TireIcon(path);
    if (auto sprite = garage_icons::PartIcon(world, path)) return sprite;
  }
  return resources.Load<ui::Sprite>("Part/default_icon");
}

// Also settles the detail label: an empty title hides it. A caller with a detail text of its own
// must therefore set it after this call. The icon replaces the whole path, so "Part/a/b" with icon
// "c" loads "Part/c".
std::shared_ptr<ui::Sprite> UI_PartItem::LoadIcon(std::string path, const std::string& icon, const std::string& title) {
  if (!icon.empty()) path = "Part/" + icon;
  auto sprite = StaticLoadIcon(GetWorld(), path);
  if (title.empty()) {
    Show(specIcon, false);
  } else {
    ShowSpec(title);
  }
  return sprite;
}

// A null sprite keeps the picture already there. The colour goes back to white because a rim fill
// tints this same image, and the next item would inherit that tint.
void UI_PartItem::ShowIcon(const std::shared_ptr<ui::Sprite>& sprite) {
  if (!image.Live()) return;
  if (sprite) image->SetSprite(*sprite);
  image->SetColour({1, 1, 1, 1});
}

// The name is stored even when no picture can be shown for it; in that case iconBase keeps its
// present sprite.
void UI_PartItem::UpdateBrand(const std::string& brand) {
  Brand = brand;
  if (brand.empty() || !iconBase.Live()) return;
  const std::string path = "Brand/" + brand;
  if (!Resources::IsSafePath(path)) return;
  if (auto sprite = GetWorld().GetResources().Load<ui::Sprite>(path)) iconBase->SetSprite(*sprite);
}

// The layers are switched on only by the rim fill, so other fills call this to keep a reused cell
// from showing spokes over its new picture.
void UI_PartItem::HideRimLayers() {
  for (const auto& layer : {imageSpoke, imageAdd0, imageLight}) {
    if (layer.Live()) layer->GetNode().SetActive(false);
  }
}

void UI_PartItem::ShowSpec(const std::string& text) {
  Show(specIcon, true);
  if (specText.Live()) specText->SetText(text);
}

// The badge appears from 2 upward. It borrows the label that otherwise names a rim's wheel and
// puts it in the RR corner.
void UI_PartItem::ShowCount(int count) {
  if (!positionIcon.Live()) return;
  if (count > 1) {
    positionIcon->GetNode().SetActive(true);
    positionIcon->SetPositionAndText(PositionType::RR, std::to_string(count), kCountColour);
  } else {
    positionIcon->GetNode().SetActive(false);
  }
}

// The copies are separate nodes beside the position label, so hiding that label does not remove
// them.
void UI_PartItem::ClearCornerCopies() {
  for (auto& copy : cornerCopies_) {
    if (copy.Live()) copy->Destroy();
  }
  cornerCopies_.clear();
}

// Dropping every item pointer first keeps at most one set. UpdatePartView and Define test them in
// a fixed order, so one left over could answer for the new item. Sprites, flags and the detail
// label stay as they are.
void UI_PartItem::ClearItem() {
  partData.reset();
  rimData.reset();
  tireData.reset();
  engineData.reset();
  kitData.reset();
  partDefine.reset();
  tireDefine = nullptr;
  engineDefine = nullptr;
  kitDefine = nullptr;
  simpleColorDefine = nullptr;
  colorDefine = nullptr;
  appliqueDefine = nullptr;
  suit = nullptr;
  ClearCornerCopies();
  if (positionIcon.Live()) positionIcon->GetNode().SetActive(false);
}

// Reads the fitted state afresh from the owned item, so call it again after that state changes.
// Items on sale fall through to false, and so do rims, which show their wheel in a corner label
// instead.
void UI_PartItem::UpdatePartView() {
  if (partData) {
    SetEquipt(partData->equiped);
  } else if (engineData) {
    SetEquipt(engineData->equiped);
  } else if (kitData) {
    SetEquipt(kitData->equiped);
  } else if (tireData) {
    SetEquipt(tireData->equiped);
  } else {
    SetEquipt(false);
  }
}

// Redraws the text after the list has changed the size or ET of the rim this cell shares; other
// kinds of item are left alone.
void UI_PartItem::UpdateSpec() {
  if (rimData) ShowSpec(rimData->SpecString());
}

// ---- what the cell shows ----

void UI_PartItem::SetData(const std::shared_ptr<PartData>& part) {
  ClearItem();
  partData = part;
  const PartDefine* def = part ? part->def() : nullptr;
  // The part stays stored without a define, so the list can still find this cell by its data.
  if (!def) return;
  UpdateBrand(def->brand);
  ShowIcon(LoadIcon("Part/" + ResourceUtils::TrimExtension(part->path), def->icon, def->title));
  HideRimLayers();
  UpdatePartView();
}

void UI_PartItem::SetData(std::shared_ptr<const PartDefine> define) {
  ClearItem();
  // The cell's share keeps alive a define made on the spot, such as the list's blank entry.
  // Catalogue entries may come in a pointer that owns nothing.
  partDefine = std::move(define);
  if (!partDefine) return;
  UpdateBrand(partDefine->brand);
  ShowIcon(LoadIcon("Part/" + ResourceUtils::TrimExtension(partDefine->path), partDefine->icon, partDefine->title));
  HideRimLayers();
  UpdatePartView();
}

void UI_PartItem::SetData(const Suit* kit) {
  ClearItem();
  suit = kit;
  if (!kit) return;
  UpdateBrand(kit->brand);
  // LoadIcon falls back to a stock picture without saying so, so its result cannot tell whether
  // the kit has one of its own. This path is loaded separately to find out.
  std::string path = "Part/" + ResourceUtils::TrimExtension(kit->icon.empty() ? kit->suitName : kit->icon);
  auto sprite = LoadIcon("Part/" + ResourceUtils::TrimExtension(kit->suitName), kit->icon, kit->title);
  // A kit with no picture of its own is drawn from its pieces.
  if (!Resources::IsSafePath(path) || !GetWorld().GetResources().Load<ui::Sprite>(path)) {
    if (auto drawn = garage_icons::SuitIcon(GetWorld(), *kit)) sprite = drawn;
  }
  ShowIcon(sprite);
  HideRimLayers();
  UpdatePartView();
}

void UI_PartItem::SetData(const std::shared_ptr<TireData>& tire) {
  ClearItem();
  tireData = tire;
  if (!tire) return;
  const TireDefine* def = tire->def();
  UpdateBrand(def ? def->brand : std::string());
  ShowIcon(LoadIcon("Part/_Tires/" + tire->tireName, {}, {}));
  // Must follow LoadIcon, whose empty title has just hidden the detail label.
  ShowSpec(NameOf(tire->side));
  // Like tires share one cell; the list's FilterViewCount has put their number in viewCount.
  ShowCount(tire->viewCount);
  HideRimLayers();
  UpdatePartView();
}

void UI_PartItem::SetData(const TireDefine* define) {
  ClearItem();
  tireDefine = define;
  if (!define) return;
  UpdateBrand(define->brand);
  ShowIcon(LoadIcon("Part/_Tires/" + define->tireName, {}, {}));
  HideRimLayers();
  UpdatePartView();
}

// Works for any owned type with a path and a def() that offers icon and title. Without a define
// the picture comes from the path and the detail label is hidden.
template <class Data>
void UI_PartItem::ShowOwned(const Data& owned) {
  const auto* def = owned.def();
  ShowIcon(LoadIcon("Part/" + ResourceUtils::TrimExtension(owned.path), def ? def->icon : std::string(),
                    def ? def->title : std::string()));
  HideRimLayers();
  UpdatePartView();
}

// Needs path, icon and title on the define. An item on sale is not fitted, so the mark is simply
// cleared.
template <class Item>
void UI_PartItem::ShowOnSale(const Item& define) {
  ShowIcon(LoadIcon("Part/" + ResourceUtils::TrimExtension(define.path), define.icon, define.title));
  HideRimLayers();
  SetEquipt(false);
}

void UI_PartItem::SetData(const std::shared_ptr<EngineData>& engine) {
  ClearItem();
  engineData = engine;
  if (engine) ShowOwned(*engine);
}

void UI_PartItem::SetData(const EngineDefine* define) {
  ClearItem();
  engineDefine = define;
  if (define) ShowOnSale(*define);
}

void UI_PartItem::SetData(const std::shared_ptr<IntakeKitData>& kit) {
  ClearItem();
  kitData = kit;
  if (kit) ShowOwned(*kit);
}

void UI_PartItem::SetData(const IntakeKitDefine* define) {
  ClearItem();
  kitDefine = define;
  if (define) ShowOnSale(*define);
}

void UI_PartItem::SetData(const AppliqueDefine* define) {
  ClearItem();
  appliqueDefine = define;
  if (!define) return;
  // UpdateBrand is not used here because iconBase carries the applique's picture in place of the
  // brand's.
  Brand = define->brand;
  if (iconBase.Live()) {
    const std::string picture = "Part/" + ResourceUtils::TrimExtension(define->path);
    const std::string path = picture + "_icon";
    if (Resources::IsSafePath(path)) {
      Resources& resources = GetWorld().GetResources();
      if (auto sprite = resources.Load<ui::Sprite>(path)) {
        iconBase->SetSprite(*sprite);
      } else if (auto texture = resources.Load<Texture>(picture)) {
        // Without a picture of its own the cell shows the applique itself, as it goes on the white body.
        iconBase->SetSprite(ui::Sprite::FromTexture(texture, texture->Width(), texture->Height()));
      }
    }
    // Removes the tint a paint colour may have left on iconBase.
    iconBase->SetColour({1, 1, 1, 1});
  }
  ShowIcon(StaticLoadIcon(GetWorld(), "Part/Paint_Default"));
  // StaticLoadIcon, unlike LoadIcon, does not touch the detail label, so it is hidden here.
  Show(specIcon, false);
  HideRimLayers();
  UpdatePartView();
}

void UI_PartItem::SetColor(const ColorDefine* define) {
  ClearItem();
  colorDefine = define;
  if (!define) return;
  std::string cover = "Part/Paint_Default";
  // Types 1 to 3 bring their own cover picture; any other value, such as 0 or 4, keeps the
  // default.
  if (define->type >= 1 && define->type <= 3) cover = "Part/" + define->cover();
  ShowIcon(StaticLoadIcon(GetWorld(), cover));
  if (iconBase.Live()) {
    // The empty sprite replaces a logo or applique left by an earlier item, so the colour is not
    // laid over it.
    iconBase->SetSprite(ui::Sprite{});
    iconBase->SetColour(Tint(define->color, true));
  }
  Show(specIcon, false);
  HideRimLayers();
  SetEquipt(false);
}

// Same swatch as above, but this define always takes the default cover.
void UI_PartItem::SetColor(const SimpleColorDefine* define) {
  ClearItem();
  simpleColorDefine = define;
  if (!define) return;
  ShowIcon(StaticLoadIcon(GetWorld(), "Part/Paint_Default"));
  if (iconBase.Live()) {
    iconBase->SetSprite(ui::Sprite{});
    iconBase->SetColour(Tint(define->color, true));
  }
  Show(specIcon, false);
  HideRimLayers();
  SetEquipt(false);
}

std::shared_ptr<Texture> UI_PartItem::LoadTexture(const std::string& path) {
  auto& resources = GetWorld().GetResources();
  std::shared_ptr<Texture> texture = Resources::IsSafePath(path) ? resources.Load<Texture>(path) : nullptr;
  // A rim's quarters are drawn from its own model when no picture ships for it.
  if (!texture && Resources::IsSafePath(path)) texture = garage_icons::RimTexture(path);
  return texture ? texture : resources.Load<Texture>("Part/rim_icon");
}

void UI_PartItem::SetData(const std::shared_ptr<RimData>& rim) {
  ClearItem();
  rimData = rim;
  if (!rim) return;
  const RimDefine* def = rim->def();
  UpdateBrand(def ? def->brand : std::string());
  const std::shared_ptr<Texture> texture = LoadTexture("Part/" + ResourceUtils::TrimExtension(rim->path));
  // The texture is read as a 256 by 256 sheet of four 128-pixel quarters. Each quarter is tinted
  // on its own, so one sheet serves all colours of a rim. Without a texture the old sprite stays,
  // but tint and visibility are still set.
  auto piece = [&](const Ref<ui::Image>& target, ui::Rect pixels, Vec4 tint) {
    if (!target.Live()) return;
    if (texture) {
      ui::Sprite sprite = ui::Sprite::FromTexture(texture, 256, 256, pixels);
      target->SetSprite(sprite);
    }
    target->SetColour(tint);
    target->GetNode().SetActive(true);
  };
  piece(image, {0, 128, 128, 128}, Tint(rim->outsideColor()));
  piece(imageSpoke, {128, 128, 128, 128}, Tint(rim->spokeColor()));
  piece(imageAdd0, {0, 0, 128, 128}, Tint(rim->add0Color()));
  // This quarter stays white: it has no paint colour of its own.
  piece(imageLight, {128, 0, 128, 128}, {1, 1, 1, 1});
  // FilterViewCount gives owned rims a count of at least 1, so a count of 0 leaves the size and ET
  // text hidden.
  if (rim->viewCount > 0) {
    ShowSpec(rim->SpecString());
  } else {
    Show(specIcon, false);
  }
  SetEquipt(false);
  // A rim on no wheel uses the corner label for its count; a fitted one uses it for its wheel.
  if (rim->equipedPosition == PositionType::NA) {
    ShowCount(rim->viewCount);
    return;
  }
  if (!positionIcon.Live()) return;
  positionIcon->GetNode().SetActive(true);
  positionIcon->SetPositionAndText(rim->equipedPosition, NameOf(rim->equipedPosition), kPositionColour);
  // Fitted rims of one look share a cell. With FL as its own wheel and FR among the others, the
  // label reads FL and one copy is made for FR.
  if (auto others = rim->GetOtherPositions(); others && cornerTemplate && positionIcon->GetNode().Parent()) {
    for (PositionType other : *others) {
      UI_PartItemCornerText& copy = cornerTemplate.Instantiate(*positionIcon->GetNode().Parent());
      copy.SetPositionAndText(other, NameOf(other), kPositionColour);
      // Remembered so that ClearCornerCopies can destroy them; otherwise each refill would add
      // more labels.
      cornerCopies_.push_back(Ref<Node>(copy.GetNode()));
    }
  }
}

}  // namespace cs
