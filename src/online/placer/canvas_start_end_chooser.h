#pragma once
// The overlay on which a contest host places the race's start lights or finish gate: the element stands eight
// metres ahead of the car, is dragged and turned on the ground, and is kept with OK or put back with Cancel.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "wire/net_statist.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace cs {
class RaceElement;
class World;
}  // namespace cs

namespace cs::Online {

class CanvasStartEndPlacer;

class CanvasStartEndChooser final : public Component {
 public:
  using RoomElement = Quarlo::Net::RoomElement;
  static constexpr const char* kTemplate = "UI/CanvasStartEndPlacer";
  static constexpr float kAheadOfCar = 8;  // m
  static constexpr int kStartVariants = 3;

  /// A placement, and the form the room carries it in.
  struct Result {
    /// Bytes of the room element payload: the variant byte, then position and rotation as floats.
    static constexpr std::size_t kPayloadLength = 29;

    bool changed = false;  // the host confirmed
    RoomElement type = RoomElement::NA;
    std::int32_t index = 0;
    Vec3 position{0};
    Quat rotation = glm::identity<Quat>();  // written and read as x, y, z, w
    /// The element standing in the scene now.
    Ref<RaceElement> generated;

    /// The payload: the low 8 bits of the variant, then position and rotation, little-endian.
    std::vector<std::uint8_t> EncodeData() const;
    /// Reads a payload back into index, position and rotation. A payload that is short or holds a position or
    /// rotation that is not finite (or no rotation at all) changes nothing and gives false: it came from a peer.
    bool DecodeData(std::span<const std::uint8_t> bytes);
  };
  using Handler = std::function<void(const Result&)>;

  // Set in the overlay's template.
  Ref<ui::ToggleGroup> tags;
  std::vector<Ref<ui::Toggle>> tabs;  // one per start variant
  Ref<ui::Button> okButton, cancelButton;
  Ref<CanvasStartEndPlacer> placer;

  RoomElement type = RoomElement::NA;
  std::int32_t index = 0;
  /// An element existed when the overlay opened.
  bool originTarget = false;
  Ref<RaceElement> target;
  Handler handler;
  Result result;
  Result originResult;
  bool disposed = false;

  /// Opens the overlay on `element` (or on a new element) of that kind; `done` gets the result once, on OK or
  /// Cancel. Null when the overlay's template is missing.
  static CanvasStartEndChooser* Show(World& world, RaceElement* element, RoomElement kind, Handler done);
  /// Builds an element a room sent: decoded from its payload, of that kind and variant, standing where the
  /// payload says. None (with a warning) for a payload that is short, not finite or names no variant, so the
  /// caller keeps its previous element.
  static RaceElement* CreateFromPayload(World& world, RoomElement kind, std::span<const std::uint8_t> bytes);

  void Init(RaceElement* element);
  void SetType(RoomElement t);
  /// Keeps the element if it is of the chosen kind and variant, else replaces it in place.
  void CheckRecreate();
  /// Takes away the element being placed.
  void RestoreChange();

  void __IndexChanged(int i);
  void __OK();
  void __Cancel();

 protected:
  void OnCreate() override;

 private:
  void Close();
};

}  // namespace cs::Online
