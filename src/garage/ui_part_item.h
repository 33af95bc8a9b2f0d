#pragma once
// One square cell of the garage's item strips: a part, rim, tire, engine, intake kit, paint colour, applique
// or body kit, owned or for sale; with its corner labels and the strip's dividers.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/template.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class AppliqueDefine;
class ColorDefine;
class EngineData;
class EngineDefine;
class IntakeKitData;
class IntakeKitDefine;
class PartData;
class PartDefine;
class RimData;
class SimpleColorDefine;
class Texture;
class Suit;
class TireData;
class TireDefine;
class World;
enum class PositionType : std::int32_t;
namespace ui {
struct Sprite;
}

/// A small label pinned to a corner of a cell.
class UI_PartItemCornerText : public Component {
 public:
  Ref<ui::Text> text;
  Ref<ui::Image> background;

  /// Text and background colour, moved to the corner of `position` (FL, FR, RL, RR); others stay put.
  void SetPositionAndText(PositionType position, const std::string& label, Vec4 backgroundColour);
};

/// A divider of a strip: a tinted bar with a caption.
class UI_PartItemSpliter : public Component {
 public:
  Ref<ui::Image> image;
  Ref<ui::Text> text;

  void SetColorAndText(Vec4 colour, const std::string& caption);
};

class UI_PartItem : public Component, public ui::PointerHandler {
 public:
  static constexpr Vec4 kCountColour{0, 0, 0, 0.8f};
  static constexpr Vec4 kPositionColour{0.5294118f, 0.6666667f, 0.08627451f, 0.80784315f};

  // View objects.
  Ref<ui::Image> image, iconBase;
  Ref<Node> selectionBG, repairIcon, equiptIcon;
  Ref<UI_PartItemCornerText> positionIcon;
  /// Copies of the position label for a rim fitted at more than one wheel.
  Template<UI_PartItemCornerText> cornerTemplate;
  Ref<Node> disabledIcon;
  Ref<Node> specIcon;
  Ref<ui::Text> specText;
  Ref<ui::Image> imageSpoke, imageAdd0, imageLight;

  std::function<void(UI_PartItem*)> OnClicked;
  std::string Brand;

  // The item shown: one of these is set.
  std::shared_ptr<PartData> partData;
  std::shared_ptr<RimData> rimData;
  std::shared_ptr<TireData> tireData;
  std::shared_ptr<EngineData> engineData;
  std::shared_ptr<IntakeKitData> kitData;
  std::shared_ptr<const PartDefine> partDefine;
  const TireDefine* tireDefine = nullptr;
  const EngineDefine* engineDefine = nullptr;
  const IntakeKitDefine* kitDefine = nullptr;
  const SimpleColorDefine* simpleColorDefine = nullptr;
  const ColorDefine* colorDefine = nullptr;
  const AppliqueDefine* appliqueDefine = nullptr;
  const Suit* suit = nullptr;

  bool Selected() const { return _selected; }
  void SetSelected(bool b);
  bool Broken() const { return _broken; }
  void SetBroken(bool b);
  bool Equipt() const { return _equipt; }
  void SetEquipt(bool b);
  bool Disabled() const { return _disabled; }
  void SetDisabled(bool b);

  /// The part definition shown: the shop one, else the owned part's.
  const PartDefine* Define() const;
  bool IsEquiped() const;

  void SetData(const std::shared_ptr<PartData>& part);
  void SetData(std::shared_ptr<const PartDefine> define);
  void SetData(const Suit* kit);
  void SetData(const std::shared_ptr<TireData>& tire);
  void SetData(const TireDefine* define);
  void SetData(const std::shared_ptr<RimData>& rim);
  void SetData(const std::shared_ptr<EngineData>& engine);
  void SetData(const EngineDefine* define);
  void SetData(const std::shared_ptr<IntakeKitData>& kit);
  void SetData(const IntakeKitDefine* define);
  void SetData(const AppliqueDefine* define);
  void SetColor(const ColorDefine* define);
  void SetColor(const SimpleColorDefine* define);

  void UpdateBrand(const std::string& brand);
  /// The main icon's picture: "Part/" + `icon` when given, else `path`; "Part/default_icon" when missing.
  /// The title, when not empty, shows beside the cell's detail icon.
  std::shared_ptr<ui::Sprite> LoadIcon(std::string path, const std::string& icon, const std::string& title);
  static std::shared_ptr<ui::Sprite> StaticLoadIcon(World& world, const std::string& path);
  /// The texture at the path, or "Part/rim_icon".
  std::shared_ptr<Texture> LoadTexture(const std::string& path);
  void UpdatePartView();
  void UpdateSpec();

  std::uint32_t HandledPointerEvents() const override { return ui::kPointerClick; }
  void OnPointerClick(ui::PointerEvent& e) override;

 private:
  void ClearItem();
  /// The icon of an owned engine or intake kit, by its file's path and its define's icon and title.
  template <class Data>
  void ShowOwned(const Data& owned);
  /// The icon of an engine or intake kit on sale.
  template <class Item>
  void ShowOnSale(const Item& define);
  void ShowIcon(const std::shared_ptr<ui::Sprite>& sprite);
  void HideRimLayers();
  void ShowSpec(const std::string& text);
  void ShowCount(int count);
  void ClearCornerCopies();

  bool _selected = false;
  bool _broken = false;
  bool _equipt = false;
  bool _disabled = false;
  std::vector<Ref<Node>> cornerCopies_;
};

}  // namespace cs
