#pragma once
// The layer list's rows and header. A row shows one layer's icon, tinted with its colour, and its number (a
// group's also its layer count); the header shows the group the list is in, and a tap on it leaves the group.
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "livery/model/decal_data.h"
#include "ui/framework/list_view.h"

#include <memory>
#include <string>

namespace cs {

class DLayerList;
class Texture;

class DLayer : public AbstractListItem<std::shared_ptr<DecalData>> {
 public:
  /// The side of the square an icon is fitted into.
  static inline float originWidth = 50;

  DLayerList* master = nullptr;
  Ref<ui::Image> icon;
  Ref<ui::Text> text;
  Vec4 selectedColor{1}, normalColor{1};
  Ref<ui::Image> bg;

  void SetData(const std::shared_ptr<DecalData>& d, int index) override;
  void SetSelected(bool b) override;
  void UpdateContent();
  void UpdateIndex();
  std::shared_ptr<Texture> LoadIcon(DecalData& d);
  /// The icon's size fitted into the square, keeping the picture's aspect.
  static Vec2 FitIcon(int width, int height);

 protected:
  void OnCreate() override;

 private:
  Ref<ui::Element> _rtrans;
  bool created_ = false;
};

class DLayerListHeader : public Component {
 public:
  Ref<ui::Text> rootText, text;
  Ref<ui::Button> button;
  std::shared_ptr<DecalData> Data;
  DLayerList* master = nullptr;

  void SetData(const std::shared_ptr<DecalData>& d);
  void UpdateHeader();

 protected:
  void OnCreate() override;

 private:
  bool wired_ = false;
};

}  // namespace cs
