/*
 * Opens the end pane on a fresh dialog layer and ties its two buttons to the race. Show() builds
 * the layer, then the pane inside it, and stores both links the buttons later need: the race to
 * call and the layer to remove.
 */
#include "ui/hud/server_end_pane.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/selectable.h"
#include "events/race/race.h"
#include "ui/framework/message_box.h"

namespace cs {

ServerEndPane* ServerEndPane::Show(Race& r) {
  World& world = r.GetWorld();
  Node& layer = world.Instantiate(MessageBox::CANVAS_PATH);
  ServerEndPane* pane = world.Instantiate(kTemplate, &layer).Get<ServerEndPane>();
  if (!pane) {
    Log::Error("{} has no end pane", kTemplate);
    // The layer was made first, so it must go too, or an empty one would stay.
    layer.Destroy();
    return nullptr;
  }
  pane->canvas = layer;
  pane->Init(r);
  return pane;
}

void ServerEndPane::Init(Race& r) {
  race = r;
}

void ServerEndPane::OnCreate() {
  Ref<ServerEndPane> self(*this);
  if (ui::Button* b = playbackButton.TryGet()) b->onClick.Connect(self, [self] { self->PlaybackClick(); });
  if (ui::Button* b = homeButton.TryGet()) b->onClick.Connect(self, [self] { self->ReturnGarage(); });
}

// If the race has gone, the click just closes the pane.
void ServerEndPane::PlaybackClick() {
  if (Race* r = race.TryGet()) r->PlaybackClick();
  Destroy();
}

void ServerEndPane::ReturnGarage() {
  if (Race* r = race.TryGet()) r->ReturnGarageClick();
  Destroy();
}

void ServerEndPane::Destroy() {
  if (Node* layer = canvas.TryGet()) layer->Destroy();
  GetNode().Destroy();
}

}  // namespace cs
