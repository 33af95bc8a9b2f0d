/*
 * Keeps the environment's start and finish elements up to date, whether placed here or received
 * from the room. Place and Apply both end in Keep, which fills the slot and shows the default
 * start or finish while the slot is empty. FireSignal works on the start element that Keep left
 * there.
 */
#include "online/placer/contest_elements.h"

#include "car/presentation/start_signal_tower.h"
#include "engine/scene/node.h"
#include "events/race/race_element.h"
#include "events/replay/drift_evironment.h"

#include <utility>

namespace cs::Online {

void ContestElements::Keep(DriftEvironment& environment, RoomElement kind, RaceElement* element) {
  Ref<RaceElement>& slot = kind == RoomElement::StartPoint ? environment.startElement : environment.endElement;
  RaceElement* previous = slot.TryGet();
  // A placement can hand back the element already in the slot, which must not be disposed of.
  if (previous && previous != element) previous->Dispose();
  slot = element ? Ref<RaceElement>(*element) : Ref<RaceElement>();
  if (kind == RoomElement::StartPoint) {
    StartSignalTower* lights = element ? element->GetNode().GetInChildren<StartSignalTower>() : nullptr;
    environment.startSignal = lights ? Ref<StartSignalTower>(*lights) : Ref<StartSignalTower>();
    environment.SetDefaultStartActive(element == nullptr);
  } else {
    environment.SetDefaultFinishActive(element == nullptr);
  }
}

CanvasStartEndChooser* ContestElements::Place(World& world, DriftEvironment& environment, RoomElement kind, Send send,
                                              std::function<void()> closed) {
  RaceElement* current = (kind == RoomElement::StartPoint ? environment.startElement : environment.endElement).TryGet();
  // The handler holds this bare pointer, so the environment has to outlive the overlay.
  DriftEvironment* scene = &environment;
  return CanvasStartEndChooser::Show(
      world, current, kind,
      [scene, kind, send = std::move(send), closed = std::move(closed)](const CanvasStartEndChooser::Result& result) {
        // Runs after Cancel too, because cancelling replaces the original element with a rebuilt
        // one.
        Keep(*scene, kind, result.generated.TryGet());
        if (result.changed && send) send(kind, result.EncodeData());
        if (closed) closed();
      });
}

void ContestElements::Apply(World& world, DriftEvironment& environment, RoomElement kind,
                            std::span<const std::uint8_t> bytes) {
  // Keep treats every kind but StartPoint as the finish, so other kinds stop here.
  if (kind != RoomElement::StartPoint && kind != RoomElement::EndPoint) return;
  if (RaceElement* made = CanvasStartEndChooser::CreateFromPayload(world, kind, bytes)) Keep(environment, kind, made);
}

bool ContestElements::FireSignal(DriftEvironment& environment) {
  RaceElement* start = environment.startElement.TryGet();
  StartSignalTower* lights = start ? start->GetNode().GetInChildren<StartSignalTower>() : nullptr;
  if (!lights) return false;
  // The callback holds a Ref, not a pointer, so a signal that comes after the element is gone does
  // nothing.
  Ref<RaceElement> owner(*start);
  // Registered before the race starts, so that the element's signal follows the sequence from its
  // beginning.
  lights->NoticeParent([owner](std::int32_t signal) {
    if (RaceElement* element = owner.TryGet()) element->signal = signal;
  });
  lights->startRace();
  start->ResetTransfrom();
  return true;
}

}  // namespace cs::Online
