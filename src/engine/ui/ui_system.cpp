#include "engine/ui/ui_system.h"

#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace cs::ui {
namespace {

constexpr float kDepthRange = 10000;  // pixels of z a turned element may reach

std::map<const World*, UiSystem*>& Systems() {
  static std::map<const World*, UiSystem*> systems;
  return systems;
}

/// The first enabled handler of `kinds` on the node or its ancestors.
Component* FindHandler(Node* node, std::uint32_t kinds) {
  static std::vector<PointerHandler*> handlers;  // main thread only; reused so a pointer move allocates nothing
  for (; node; node = node->Parent()) {
    handlers.clear();
    node->GetAll(handlers);
    for (PointerHandler* handler : handlers) {
      auto* component = dynamic_cast<Component*>(handler);
      if (component && component->ActiveAndEnabled() && (handler->HandledPointerEvents() & kinds)) return component;
    }
  }
  return nullptr;
}

PointerHandler* AsHandler(const Ref<Component>& ref) {
  return ref.Live() ? dynamic_cast<PointerHandler*>(ref.TryGet()) : nullptr;
}

std::optional<Rect> PixelBounds(const Element& element) {
  const auto corners = element.WorldCorners();
  Vec2 low{1e30f, 1e30f}, high{-1e30f, -1e30f};
  for (const Vec3& c : corners) {
    low = glm::min(low, Vec2(c));
    high = glm::max(high, Vec2(c));
  }
  return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

bool Visible(const Node& node) {
  return node.ActiveInHierarchy() && !node.Destroying();
}

}  // namespace

UiSystem::UiSystem(World& world, RenderDevice* device, FontLibrary& fonts)
    : world_(world), device_(device), fonts_(fonts) {
  Systems()[&world] = this;
  hooks_.push_back(world.AddHook(Stage::Pointer, [this](const FrameTime&) { RunPointers(); }));
  hooks_.push_back(world.AddHook(Stage::Layout, [this](const FrameTime&) { LayoutNow(); }));
}

UiSystem::~UiSystem() {
  for (const auto hook : hooks_) world_.RemoveHook(hook);
  Systems().erase(&world_);
}

UiSystem* UiSystem::Of(const World& world) {
  const auto found = Systems().find(&world);
  return found == Systems().end() ? nullptr : found->second;
}

std::vector<Canvas*> UiSystem::Layers() const {
  std::vector<Canvas*> canvases;
  CollectLayers(canvases);
  return canvases;
}

void UiSystem::CollectLayers(std::vector<Canvas*>& canvases) const {
  canvases.clear();
  world_.FindAll(canvases);
  std::erase_if(canvases, [](Canvas* c) { return !c->ActiveAndEnabled(); });
  // A stable insertion sort: there are few canvases, and it needs no buffer.
  for (std::size_t i = 1; i < canvases.size(); ++i) {
    Canvas* moving = canvases[i];
    std::size_t j = i;
    for (; j > 0 && moving->SortingOrder() < canvases[j - 1]->SortingOrder(); --j) canvases[j] = canvases[j - 1];
    canvases[j] = moving;
  }
}

void UiSystem::LayoutNow() {
  std::vector<Canvas*>& canvases = layoutCanvases_;
  canvases.clear();
  world_.FindAll(canvases);
  for (Canvas* canvas : canvases) {
    if (!canvas->ActiveAndEnabled() || !canvas->IsRoot()) continue;
    canvas->FitScreen(screen_);
    Element& element = ElementOf(canvas->GetNode());
    LayoutTree(canvas->GetNode(), element.LocalRect(), canvas->Scale());
  }
}

void UiSystem::LayoutTree(Node& node, const Rect& rect, float scale) {
  // This node's children sit at the end of a shared scratch list while it is laid out; their own children go
  // after them, and each node trims back to where it started.
  std::vector<Element*>& children = layoutScratch_;
  const std::size_t first = children.size();
  for (Node& child : node.Children()) {
    if (!child.Active()) continue;
    if (auto* element = child.Get<Element>()) children.push_back(element);
  }
  const std::size_t last = children.size();
  if (auto* group = node.Get<LayoutGroup>(); group && group->Enabled()) {
    std::vector<Element*>& arranged = arrangedScratch_;
    arranged.clear();
    for (std::size_t i = first; i < last; ++i)
      if (!children[i]->IgnoreLayout()) arranged.push_back(children[i]);
    group->Arrange(rect, arranged);
  }
  for (std::size_t i = first; i < last; ++i) {
    Element* child = children[i];
    Node& childNode = child->GetNode();
    if (auto* group = childNode.Get<LayoutGroup>(); group && (group->FitsWidth() || group->FitsHeight())) {
      const Vec2 content = PreferredSizeOf(*child);
      Vec2 size = child->SizeDelta();
      const Vec2 span = (child->AnchorMax() - child->AnchorMin()) * rect.Size();
      if (group->FitsWidth()) size.x = content.x - span.x;
      if (group->FitsHeight()) size.y = content.y - span.y;
      child->SetSizeDelta(size);
    }
    if (auto* nested = childNode.Get<Canvas>()) nested->scale_ = scale;
    child->Relayout(rect);
    LayoutTree(childNode, child->LocalRect(), scale);
  }
  children.resize(first);
}

void UiSystem::CollectGraphics(Node& node, Canvas& layer, DrawList* list, std::vector<Graphic*>* hits, float alpha,
                               bool interactable) {
  if (!Visible(node)) return;
  if (&node != &layer.GetNode() && node.Get<Canvas>()) return;  // drawn as its own layer
  if (auto* group = node.Get<AlphaGroup>(); group && group->Enabled()) {
    alpha *= group->Alpha();
    interactable = interactable && group->Interactable();
  }
  bool clipped = false;
  if (auto* clip = node.Get<RectClip>(); clip && clip->Enabled()) {
    if (auto* element = node.Get<Element>()) {
      if (const auto bounds = PixelBounds(*element)) {
        list->PushClip(*bounds);
        clipped = true;
      }
    }
  }
  // The graphics of this node sit at the end of a shared scratch list while it is drawn; children add theirs
  // after, and each node trims back to where it started.
  const std::size_t mark = graphicScratch_.size();
  node.GetAll(graphicScratch_);
  for (std::size_t g = mark; g < graphicScratch_.size(); ++g) {
    Graphic* graphic = graphicScratch_[g];
    if (!graphic->ActiveAndEnabled()) continue;
    if (hits) {
      if (interactable && graphic->TakesPointer()) {
        hits->push_back(graphic);
        hitClips_.push_back(list->CurrentClip());
      }
    } else {
      // The node's world scale already holds the canvas scale: it is pixels per local unit.
      DrawContext context{*list, fonts_, node.LocalToWorld(), node.LossyScale().x, alpha};
      graphic->Populate(context);
    }
  }
  graphicScratch_.resize(mark);
  for (Node& child : node.Children()) CollectGraphics(child, layer, list, hits, alpha, interactable);
  if (clipped) list->PopClip();
}

void UiSystem::BuildDrawList(Canvas& canvas, DrawList& list) {
  list.Clear();
  CollectGraphics(canvas.GetNode(), canvas, &list, nullptr, 1, true);
}

Graphic* UiSystem::HitTest(Vec2 pixels) {
  std::vector<Canvas*>& layers = layerScratch_;
  CollectLayers(layers);
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    hitScratch_.clear();
    hitClips_.clear();
    clipScratch_.Clear();
    CollectGraphics((*layer)->GetNode(), **layer, &clipScratch_, &hitScratch_, 1, true);
    for (std::size_t i = hitScratch_.size(); i-- > 0;) {
      if (hitClips_[i] && !hitClips_[i]->Contains(pixels)) continue;
      Graphic* graphic = hitScratch_[i];
      if (ElementOf(graphic->GetNode()).ContainsScreenPoint(pixels)) return graphic;
    }
  }
  return nullptr;
}

Vec2 UiSystem::ScreenCentre(const Element& element) {
  const Rect r = element.LocalRect();
  return Vec2(element.GetNode().TransformPoint(Vec3(r.Centre(), 0)));
}

void UiSystem::Focus(InputField* field) {
  InputField* old = Focused();
  if (old == field) return;
  focused_ = field ? Ref<Component>(field) : Ref<Component>();
  if (old) old->OnFocusChanged(false);
  if (field) field->OnFocusChanged(true);
  // The system's text entry (and a phone's keyboard) is open while a field has focus.
  if (input_) {
    if (field) {
      const Vec2 at = ScreenCentre(ElementOf(field->GetNode()));
      input_->StartTextEntry(PixelRect{int(at.x), int(at.y), 1, 1});
    } else {
      input_->StopTextEntry();
    }
  }
}

InputField* UiSystem::Focused() const {
  return focused_.Live() ? dynamic_cast<InputField*>(focused_.TryGet()) : nullptr;
}

void UiSystem::ConnectInput(Input& input) {
  input_ = &input;
  if (!readClipboard) readClipboard = [this] { return input_ ? input_->Clipboard() : std::string(); };
  if (!writeClipboard)
    writeClipboard = [this](const std::string& text) {
      if (input_) input_->SetClipboard(text);
    };
  hooks_.push_back(world_.AddHook(
      Stage::Input, [this](const FrameTime&) { ReadInput(input_->State()); }, 100));
}

void UiSystem::ReadInput(const InputState& state) {
  // The last frame's list is reused, so that a frame's pointers need no new buffer.
  std::vector<PointerSample> pointers = std::move(pointers_);
  pointers.clear();
  bool mouseSeen = false;
  for (const Touch& touch : state.Touches()) {
    pointers.push_back({touch.fingerId, touch.position, touch.Live(), {0, 0}});
    mouseSeen = mouseSeen || touch.fromMouse;
  }
  // The mouse hovers and wheels as pointer 0 while no finger has that id.
  if (!mouseSeen && !state.FindTouch(0))
    pointers.push_back({0, state.MousePosition(), false, state.Wheel()});
  else if (state.Wheel() != Vec2{0, 0})
    pointers.push_back({0, state.MousePosition(), state.MouseDown(MouseButton::Left), state.Wheel()});
  SetPointers(std::move(pointers));
  for (const Keystroke& stroke : state.Typed()) {
    if (stroke.key == Key::None) {
      TypeText(stroke.text);
      continue;
    }
    switch (stroke.key) {
      case Key::Left:
        PressKey(EditKey::Left);
        break;
      case Key::Right:
        PressKey(EditKey::Right);
        break;
      case Key::Up:
        PressKey(EditKey::Up);
        break;
      case Key::Down:
        PressKey(EditKey::Down);
        break;
      case Key::Home:
        PressKey(EditKey::Home);
        break;
      case Key::End:
        PressKey(EditKey::End);
        break;
      case Key::Backspace:
        PressKey(EditKey::Backspace);
        break;
      case Key::Delete:
        PressKey(EditKey::Delete);
        break;
      case Key::Enter:
      case Key::KeypadEnter:
        PressKey(EditKey::Enter);
        break;
      case Key::Escape:
        PressKey(EditKey::Escape);
        break;
      case Key::A:
        if (stroke.ctrl) PressKey(EditKey::SelectAll);
        break;
      case Key::C:
        if (stroke.ctrl) PressKey(EditKey::Copy);
        break;
      case Key::X:
        if (stroke.ctrl) PressKey(EditKey::Cut);
        break;
      case Key::V:
        if (stroke.ctrl) PressKey(EditKey::Paste);
        break;
      default:
        break;
    }
  }
}

void UiSystem::TypeText(const std::string& text) {
  typing_.emplace_back(text);
}
void UiSystem::PressKey(EditKey key) {
  typing_.emplace_back(key);
}

void UiSystem::RunPointers() {
  std::vector<int>& seen = seenPointers_;
  seen.clear();
  for (const PointerSample& sample : pointers_) {
    ProcessPointer(sample);
    seen.push_back(sample.pointer);
  }
  // A pointer that vanished while pressed counts as lifted where it was last seen.
  for (auto& [id, track] : tracks_) {
    if (track.pressed && std::find(seen.begin(), seen.end(), id) == seen.end())
      ProcessPointer(PointerSample{id, track.position, false, {0, 0}});
  }
  for (const auto& step : typing_) {
    InputField* field = Focused();
    if (!field) break;
    if (const auto* text = std::get_if<std::string>(&step)) {
      field->InsertText(*text);
    } else {
      field->HandleKey(std::get<EditKey>(step));
    }
  }
  typing_.clear();
}

void UiSystem::ProcessPointer(const PointerSample& sample) {
  PointerTrack& track = tracks_[sample.pointer];
  const bool wasPressed = track.pressed;
  PointerEvent event;
  event.pointer = sample.pointer;
  event.position = sample.position;
  event.delta = wasPressed || track.hovered ? sample.position - track.position : Vec2{0, 0};
  event.pressPosition = track.pressPosition;
  Graphic* hit = HitTest(sample.position);
  Node* hitNode = hit ? &hit->GetNode() : nullptr;

  Component* hover = FindHandler(hitNode, kPointerEnter | kPointerExit);
  if (!(track.hovered == (hitNode ? Ref<Node>(hitNode) : Ref<Node>()))) {
    Component* before =
        FindHandler(track.hovered.Live() ? track.hovered.TryGet() : nullptr, kPointerEnter | kPointerExit);
    if (before != hover) {
      if (auto* handler = dynamic_cast<PointerHandler*>(before)) handler->OnPointerExit(event);
      if (auto* handler = dynamic_cast<PointerHandler*>(hover)) handler->OnPointerEnter(event);
    }
    track.hovered = hitNode ? Ref<Node>(hitNode) : Ref<Node>();
  }

  if (!wasPressed && sample.pressed) {
    track.pressPosition = event.pressPosition = sample.position;
    track.dragging = false;
    Component* down = FindHandler(hitNode, kPointerDown);
    track.downHandler = down ? Ref<Component>(down) : Ref<Component>();
    Component* click = FindHandler(hitNode, kPointerClick);
    track.clickHandler = click ? Ref<Component>(click) : Ref<Component>();
    Component* drag = FindHandler(hitNode, kDragBegin | kDrag | kDragEnd);
    track.dragHandler = drag ? Ref<Component>(drag) : Ref<Component>();
    if (InputField* field = Focused(); field && down != field) Focus(nullptr);
    if (auto* handler = AsHandler(track.downHandler)) handler->OnPointerDown(event);
  } else if (wasPressed && sample.pressed) {
    if (!track.dragging && glm::length(sample.position - track.pressPosition) > kDragThreshold &&
        AsHandler(track.dragHandler)) {
      track.dragging = true;
      if (auto* handler = AsHandler(track.dragHandler)) handler->OnDragBegin(event);
    }
    if (track.dragging && event.delta != Vec2{0, 0})
      if (auto* handler = AsHandler(track.dragHandler)) handler->OnDrag(event);
  } else if (wasPressed && !sample.pressed) {
    if (auto* handler = AsHandler(track.downHandler)) handler->OnPointerUp(event);
    if (!track.dragging) {
      Component* click = FindHandler(hitNode, kPointerClick);
      if (click && Ref<Component>(click) == track.clickHandler)
        if (auto* handler = AsHandler(track.clickHandler)) {
          event.clickCount = 1;
          handler->OnPointerClick(event);
        }
    } else if (auto* handler = AsHandler(track.dragHandler)) {
      handler->OnDragEnd(event);
    }
    track.dragging = false;
    track.downHandler.Reset();
    track.clickHandler.Reset();
    track.dragHandler.Reset();
  }
  if (sample.wheel != Vec2{0, 0}) {
    event.scroll = sample.wheel;
    if (auto* handler = dynamic_cast<PointerHandler*>(FindHandler(hitNode, kScroll))) handler->OnScroll(event);
  }
  // The handlers may have made or destroyed pointers' targets; find the track again.
  PointerTrack& after = tracks_[sample.pointer];
  after.position = sample.position;
  after.pressed = sample.pressed;
}

void UiSystem::Draw() {
  stats_ = {};
  if (!device_) return;
  // Forget materials whose texture nobody else holds any more, so pictures do not pile up.
  std::erase_if(materials_, [&](const auto& entry) {
    const auto texture = entry.second ? entry.second->Properties().GetTexture("uMainTex") : nullptr;
    return texture && texture != atlasTexture_ && texture.use_count() <= 2;
  });
  CollectLayers(layerScratch_);
  for (Canvas* layer : layerScratch_) {
    BuildDrawList(*layer, list_);
    RenderList(list_);
    ++stats_.canvases;
  }
}

void UiSystem::RenderList(const DrawList& list) {
  if (list.Batches().empty()) return;
  if (!mesh_) mesh_ = Mesh::Create();
  const GlyphAtlas& atlas = fonts_.Atlas();
  if (!atlasTexture_ || atlasRevision_ != atlas.Revision()) {
    cs::Image pixels(atlas.Size(), atlas.Size());
    pixels.rgba = atlas.Pixels();
    if (!atlasTexture_) {
      atlasTexture_ = Texture::Create(atlas.Size(), atlas.Size(),
                                      TextureSettings{TextureFilter::Linear, TextureWrap::Clamp, false}, &pixels);
    } else {
      atlasTexture_->Update(pixels);
    }
    atlasRevision_ = atlas.Revision();
  }
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<Rgba8> colours;
  positions.reserve(list.Vertices().size());
  for (const UiVertex& v : list.Vertices()) {
    positions.push_back(v.position);
    uvs.push_back(v.uv);
    colours.push_back(Rgba8{v.colour[0], v.colour[1], v.colour[2], v.colour[3]});
  }
  mesh_->SetPositions(std::move(positions));
  mesh_->SetUvs(std::move(uvs));
  mesh_->SetColours(std::move(colours));
  const int batches = static_cast<int>(list.Batches().size());
  for (int i = 0; i < std::max(batches, mesh_->SubMeshCount()); ++i) {
    if (i >= batches) {
      mesh_->SetIndices(i, {});
      continue;
    }
    const DrawBatch& batch = list.Batches()[i];
    mesh_->SetIndices(i, std::vector<std::uint32_t>(list.Indices().begin() + batch.firstIndex,
                                                    list.Indices().begin() + batch.firstIndex + batch.indexCount));
  }
  const Vec2 screen = screen_;
  device_->SetViewProjection(Mat4(1), glm::ortho(0.0f, screen.x, 0.0f, screen.y, -kDepthRange, kDepthRange));
  for (int i = 0; i < batches; ++i) {
    const DrawBatch& batch = list.Batches()[i];
    if (batch.indexCount == 0) continue;
    const std::shared_ptr<Texture>& texture = batch.texture ? batch.texture : atlasTexture_;
    auto& material = materials_[texture.get()];
    if (!material) {
      material = device_->MakeMaterial("shaders/unlit");
      if (!material) return;
      material->blend = BlendState::Alpha();
      material->depthTest = false;
      material->depthWrite = false;
      material->cull = CullMode::Off;
      material->queue = kQueueTransparent;
      material->castsShadows = false;
      material->SetColour("uColour", Vec4{1, 1, 1, 1});
      material->SetTexture("uMainTex", texture);
    }
    device_->Draw(*mesh_, i, *material, Mat4(1));
    ++stats_.batches;
    stats_.triangles += static_cast<int>(batch.indexCount / 3);
  }
}

}  // namespace cs::ui
