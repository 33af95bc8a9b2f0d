#pragma once
// The garage's item pictures. Part, engine and kit icons are drawn from the parts' own models (their meshes
// seen from a three-quarter view, shaded in their materials' colours); rims, tires, paints and the fallbacks
// are painted here. Each is made once per path and kept.
#include "engine/scene/component.h"

#include <map>
#include <memory>
#include <string>

namespace cs {

class Resources;
class Suit;
class Texture;
class World;
struct Image;
namespace ui {
struct Sprite;
}

namespace garage_icons {

inline constexpr int kIconSize = 128;

/// Registers the fixed pictures: "Part/default_icon", "Part/blank_icon", "Part/rim_icon" and the paint covers.
void Register(Resources& resources);

/// Keeps the pictures made while its scene lasts (their textures belong to that scene's drawing context).
class IconCache : public Component {
 public:
  /// The cache of the scene on show, or none.
  static IconCache* Current();
  std::map<std::string, std::shared_ptr<ui::Sprite>> sprites;
  std::map<std::string, std::shared_ptr<Texture>> textures;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

/// The picture of the model registered at `templatePath` ("Part/..."), or none when there is no such model or
/// it holds no mesh.
std::shared_ptr<ui::Sprite> PartIcon(World& world, const std::string& templatePath);
/// A body kit's picture: all of its pieces drawn together, or none when none has a model.
std::shared_ptr<ui::Sprite> SuitIcon(World& world, const Suit& suit);
/// A tire's picture, "Part/_Tires/" + name.
std::shared_ptr<ui::Sprite> TireIcon(const std::string& path);
/// A rim's four-quarter picture (outside, spoke, add, light), its spoke pattern taken from its path.
std::shared_ptr<Texture> RimTexture(const std::string& path);

/// Draws the model under `root` into a square picture of `size` pixels (exposed for tests).
Image RenderModel(class Node& root, int size);

}  // namespace garage_icons
}  // namespace cs
