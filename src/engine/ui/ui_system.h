#pragma once
// The interface system of one world: lays canvases out, draws them in batches, and sends pointer events
// through a real hit test.
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/pointer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cs {
class Input;
class InputState;
class World;
class Node;
class RenderDevice;
class Mesh;
class Material;
class Texture;
}  // namespace cs

namespace cs::ui {

class Canvas;
class Element;
class Graphic;
class FontLibrary;
class InputField;

/// What the last draw cost.
struct UiStats {
  int canvases = 0;
  int batches = 0;  // draw calls
  int triangles = 0;
};

/// Made by the app (or a test) beside its world; hooks itself into the world's pointer and layout stages and
/// takes them out again when it goes. Its owner calls Draw after drawing the 3D scene of the frame.
class UiSystem {
 public:
  /// `device` may be null: everything but drawing works (headless runs and most tests).
  UiSystem(World& world, RenderDevice* device, FontLibrary& fonts);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// The system of a world, or null.
  static UiSystem* Of(const World& world);

  Vec2 ScreenSize() const { return screen_; }
  void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
  FontLibrary& Fonts() { return fonts_; }

  /// The pointers of this frame (the mouse doubles as pointer 0); compared with the last frame's to find
  /// presses, moves and releases when the pointer stage runs.
  void SetPointers(std::vector<PointerSample> pointers) { pointers_ = std::move(pointers); }
  /// Reads pointers, wheel and typing from the game's input each frame (after the input's own frame step), and
  /// uses its clipboard and text entry.
  void ConnectInput(Input& input);
  /// Turns one frame's input into pointers and typing.
  void ReadInput(const InputState& state);

  /// Text typed this frame and editing keys, for the focused text field.
  void TypeText(const std::string& text);
  void PressKey(EditKey key);
  /// What Copy and Cut put and Paste takes; the app connects the system clipboard.
  std::function<std::string()> readClipboard;
  std::function<void(const std::string&)> writeClipboard;

  /// Lays out every canvas now (the layout stage does this each frame).
  void LayoutNow();
  /// Draws every canvas over whatever the frame holds, in sorting order, into the device's present target.
  void Draw();
  const UiStats& Stats() const { return stats_; }

  /// The topmost graphic that takes pointers at this screen point: canvases by sorting order, then the last
  /// drawn. Clips, hidden nodes, faded-out groups and nodes scaled to nothing are skipped.
  Graphic* HitTest(Vec2 pixels);
  /// The element's centre in screen pixels, for tests that tap it.
  static Vec2 ScreenCentre(const Element& element);

  void Focus(InputField* field);
  InputField* Focused() const;

  /// Canvases in drawing order (root canvases and nested ones that draw as their own layer).
  std::vector<Canvas*> Layers() const;
  /// Builds one canvas's draw list (for tests that count batches).
  void BuildDrawList(Canvas& canvas, DrawList& list);

 private:
  struct PointerTrack {
    bool pressed = false;
    bool dragging = false;
    Vec2 position{0, 0};
    Vec2 pressPosition{0, 0};
    Ref<Node> pressed_on;  // the node hit on press
    Ref<Node> hovered;
    Ref<Component> downHandler, clickHandler, dragHandler;
  };

  void CollectLayers(std::vector<Canvas*>& out) const;
  void RunPointers();
  void ProcessPointer(const PointerSample& sample);
  void LayoutTree(Node& node, const Rect& parentRect, float scale);
  void CollectGraphics(Node& node, Canvas& layer, DrawList* list, std::vector<Graphic*>* hits, float alpha,
                       bool interactable);
  void RenderList(const DrawList& list);

  World& world_;
  Input* input_ = nullptr;
  RenderDevice* device_;
  FontLibrary& fonts_;
  Vec2 screen_{1280, 720};
  std::vector<std::uint64_t> hooks_;
  std::vector<PointerSample> pointers_;
  std::map<int, PointerTrack> tracks_;
  Ref<Component> focused_;
  /// Typing and keys in the order they came.
  std::vector<std::variant<std::string, EditKey>> typing_;
  UiStats stats_;

  // Drawing resources, made on first draw.
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Texture> atlasTexture_;
  std::uint32_t atlasRevision_ = 0;
  std::map<const Texture*, std::shared_ptr<Material>> materials_;
  DrawList list_;
  std::vector<Graphic*> hitScratch_;
  std::vector<Graphic*> graphicScratch_;
  DrawList clipScratch_;
  std::vector<std::optional<Rect>> hitClips_;
  // Reused each frame, so that laying out and hit testing allocate nothing once they have grown.
  std::vector<Canvas*> layerScratch_;
  std::vector<Canvas*> layoutCanvases_;
  std::vector<Element*> layoutScratch_;
  std::vector<Element*> arrangedScratch_;
  std::vector<int> seenPointers_;
};

/// Pixels a pointer moves before a press becomes a drag.
inline constexpr float kDragThreshold = 10;

}  // namespace cs::ui
