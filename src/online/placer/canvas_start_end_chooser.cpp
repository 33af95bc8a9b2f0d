/*
 * Runs one placement from opening to OK or Cancel, and turns its result into the room's payload
 * and back. Show builds the overlay, then Init takes over an existing element and SetType makes
 * one if there is none. Tab changes go through CheckRecreate, which swaps the element while
 * keeping its pose. OK and Cancel share the disposed flag, so one of them ends the placement and
 * calls the handler. CreateFromPayload needs no overlay: it builds an element straight from
 * received bytes.
 */
#include "online/placer/canvas_start_end_chooser.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/race/race_element.h"
#include "online/placer/canvas_start_end_placer.h"
#include "wire/packet.h"

#include <cmath>

namespace cs::Online {

namespace {

using Quarlo::Net::RoomElement;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::vector<std::uint8_t> CanvasStartEndChooser::Result::EncodeData() const {
  // One variant byte, three position floats and four rotation floats: 1 + 12 + 16 = 29. DecodeData
  // reads in this same order, so the two must change together.
  Quarlo::Net::Packet packet(static_cast<std::int32_t>(kPayloadLength));
  packet.Position = 0;
  packet.Write(static_cast<std::uint8_t>(index & 0xFF));
  packet.Write(position);
  for (float part : {rotation.x, rotation.y, rotation.z, rotation.w}) packet.Write(part);
  return packet.ToBytes();
}

bool CanvasStartEndChooser::Result::DecodeData(std::span<const std::uint8_t> bytes) {
  // Bytes beyond the payload length are accepted and not read.
  if (bytes.size() < kPayloadLength) return false;
  Quarlo::Net::Packet packet(bytes);
  packet.Position = 0;
  const std::int32_t variant = packet.ReadByte();
  const Vec3 at = packet.ReadVector3();
  Quat turn;
  turn.x = packet.ReadFloat();
  turn.y = packet.ReadFloat();
  turn.z = packet.ReadFloat();
  turn.w = packet.ReadFloat();
  // The rotation is scaled to unit length below, so one of nearly no length is refused before the
  // division. For example (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
  const float length = std::sqrt(turn.x * turn.x + turn.y * turn.y + turn.z * turn.z + turn.w * turn.w);
  if (!Finite(at) || !std::isfinite(length) || length < 1e-3f) return false;
  // Fields are written after the last check, so a refused payload leaves the result untouched.
  index = variant;
  position = at;
  rotation = turn / length;
  return true;
}

CanvasStartEndChooser* CanvasStartEndChooser::Show(World& world, RaceElement* element, RoomElement kind, Handler done) {
  if (!world.GetResources().FindTemplate(kTemplate)) {
    Log::Error("there is no placement overlay {}", kTemplate);
    return nullptr;
  }
  Node& overlay = world.Instantiate(kTemplate, nullptr);
  auto* chooser = overlay.Get<CanvasStartEndChooser>();
  if (!chooser) {
    overlay.Destroy();
    Log::Error("{} has no chooser", kTemplate);
    return nullptr;
  }
  // Init goes first: it sets the target and the pose that SetType, through CheckRecreate, uses to
  // keep or create the element.
  chooser->Init(element);
  chooser->SetType(kind);
  chooser->handler = std::move(done);
  return chooser;
}

RaceElement* CanvasStartEndChooser::CreateFromPayload(World& world, RoomElement kind,
                                                      std::span<const std::uint8_t> bytes) {
  Result placed;
  if (!placed.DecodeData(bytes)) {
    Log::Warning("ignored a room's race element of {} bytes: short or not finite", bytes.size());
    return nullptr;
  }
  // Start variants run from 0 to 2, so 3 is refused; for the finish the variant is not checked
  // here.
  const bool known =
      kind == RoomElement::EndPoint || (kind == RoomElement::StartPoint && placed.index < kStartVariants);
  if (!known) {
    Log::Warning("ignored a room's race element: kind {} has no variant {}", static_cast<int>(kind), placed.index);
    return nullptr;
  }
  RaceElement* element = RaceElement::Create(world, kind, placed.index);
  if (!element) return nullptr;
  element->GetNode().SetPosition(placed.position);
  element->GetNode().SetRotation(placed.rotation);
  return element;
}

void CanvasStartEndChooser::OnCreate() {
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    if (ui::Toggle* tab = tabs[i].TryGet()) {
      tab->onValueChanged.Connect(Ref<CanvasStartEndChooser>(*this), [this, i](bool on) {
        // Reacts to the tab that goes on; one going off must not select its own variant.
        if (on) __IndexChanged(i);
      });
    }
  }
  if (ui::Button* ok = okButton.TryGet()) ok->onClick.Connect(Ref<CanvasStartEndChooser>(*this), [this] { __OK(); });
  if (ui::Button* cancel = cancelButton.TryGet())
    cancel->onClick.Connect(Ref<CanvasStartEndChooser>(*this), [this] { __Cancel(); });
}

void CanvasStartEndChooser::Init(RaceElement* element) {
  target = element ? Ref<RaceElement>(*element) : Ref<RaceElement>();
  originTarget = element != nullptr;
  result = Result{};
  // Without a car the pose stays at the origin, unturned.
  if (CarStructure* car = MainCar::mainCar.TryGet()) {
    const Node& body = car->GetNode();
    result.position = body.Position() + kAheadOfCar * body.TransformDirection(kForward);
    result.rotation = body.Rotation();
  }
  if (!element) return;
  Node& node = element->GetNode();
  // The original kind, variant and pose are noted before the element is moved ahead of the car,
  // since Cancel rebuilds it from this copy.
  originResult = Result{};
  originResult.type = element->type;
  originResult.index = element->index;
  originResult.position = node.Position();
  originResult.rotation = node.Rotation();
  type = result.type = element->type;
  index = result.index = element->index;
  if (index >= 0 && index < static_cast<int>(tabs.size())) {
    if (ui::Toggle* tab = tabs[index].TryGet()) tab->SetIsOn(true, false);
  }
  node.SetPosition(result.position);
  node.SetRotation(result.rotation);
  if (CanvasStartEndPlacer* p = placer.TryGet()) p->SetTarget(element);
}

void CanvasStartEndChooser::SetType(RoomElement t) {
  type = result.type = t;
  // The finish has one look.
  if (t != RoomElement::StartPoint) index = result.index = 0;
  if (ui::ToggleGroup* group = tags.TryGet()) group->GetNode().SetActive(t == RoomElement::StartPoint);
  CheckRecreate();
}

void CanvasStartEndChooser::CheckRecreate() {
  if (RaceElement* element = target.TryGet()) {
    // The player may have dragged the element since the pose was last noted, so it is read from
    // the node before any replacement.
    result.position = element->GetNode().Position();
    result.rotation = element->GetNode().Rotation();
    if (element->type != type || element->index != index) {
      element->Dispose();
      // An empty target sends the code on to the creation below.
      target = {};
    }
  }
  if (target.TryGet()) return;
  RaceElement* made = RaceElement::Create(GetWorld(), type, index);
  // After a failed creation the target stays empty but the pose is kept, so the next tab choice
  // tries again at the same spot.
  if (!made) return;
  made->GetNode().SetPosition(result.position);
  made->GetNode().SetRotation(result.rotation);
  target = Ref<RaceElement>(*made);
  if (CanvasStartEndPlacer* p = placer.TryGet()) p->SetTarget(made);
}

void CanvasStartEndChooser::RestoreChange() {
  if (RaceElement* element = target.TryGet()) element->Dispose();
  target = {};
}

void CanvasStartEndChooser::__IndexChanged(int i) {
  index = i;
  CheckRecreate();
}

void CanvasStartEndChooser::__OK() {
  // A second click, or Cancel after OK, must not report another result.
  if (disposed) return;
  disposed = true;
  RaceElement* element = target.TryGet();
  if (element) {
    result.position = element->GetNode().Position();
    result.rotation = element->GetNode().Rotation();
    result.index = element->index;
    result.generated = Ref<RaceElement>(*element);
    // The pieces were taken out of the simulation when the placer bound the element; a confirmed
    // element gets them back.
    element->SetRigidBodyEnabled(true);
  }
  result.type = type;
  // Nothing stands to be sent when the element could not be made.
  result.changed = element != nullptr;
  Close();
  if (handler) handler(result);
}

void CanvasStartEndChooser::__Cancel() {
  if (disposed) return;
  disposed = true;
  Close();
  // The element on show goes even if it is the one the overlay opened on. The original is then
  // made anew from originResult, because a tab change may already have disposed of it.
  RestoreChange();
  if (originTarget) {
    Result back = originResult;
    back.changed = false;
    // If this fails, the handler still runs, with no generated element.
    if (RaceElement* made = RaceElement::Create(GetWorld(), back.type, back.index)) {
      made->GetNode().SetPosition(back.position);
      made->GetNode().SetRotation(back.rotation);
      back.generated = Ref<RaceElement>(*made);
    }
    if (handler) handler(back);
    return;
  }
  result.changed = false;
  result.generated = {};
  if (handler) handler(result);
}

void CanvasStartEndChooser::Close() {
  GetNode().Destroy();
}

}  // namespace cs::Online
