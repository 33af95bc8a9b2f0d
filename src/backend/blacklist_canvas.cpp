/*
 * Runs the window of blocked players. Show builds it from its template and asks for the list, and
 * the reply fills the rows through ShowList. Selecting a row enables the remove button; a removal
 * goes to the backend first, and only its success takes the entry out of PFAccount::Blacklist and
 * refills the rows. Replies may come after the window is gone, so they hold a Ref and test both
 * Live() and disposed before they touch it.
 */
#include "backend/blacklist_canvas.h"

#include "backend/pf_account.h"
#include "core/reflection.h"
#include "engine/ui/canvas.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_please_wait.h"

#include <stdexcept>

namespace cs {

void FriendListItem::OnCreate() {
  Ref<FriendListItem> self(*this);
  if (button.Live()) button->onClick.Connect(self, [this] { TriggerClick(); });
  if (bg.Live()) {
    Vec4 colour = bg->Colour();
    // Only alpha is cleared: the template's colour stays, and SetSelected lights the row by
    // setting alpha back to 1.
    colour.a = 0;
    bg->SetColour(colour);
  }
}

void FriendListItem::SetData(const FriendEntry& data, int) {
  StoreData(data);
  if (nameText.Live()) nameText->SetText(data.displayName);
  if (idText.Live()) idText->SetText(data.id);
}

void FriendListItem::SetSelected(bool b) {
  if (b == Selected()) return;
  StoreSelected(b);
  if (!bg.Live()) return;
  Vec4 colour = bg->Colour();
  colour.a = b ? 1.0f : 0.0f;
  bg->SetColour(colour);
}

BlacklistCanvas& BlacklistCanvas::Show(int sortingOrder) {
  auto* made = Reflection::Reflect<BlacklistCanvas>(PREFAB_PATH);
  if (!made) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no block list window");
  if (auto* canvas = made->GetNode().Get<ui::Canvas>()) canvas->SetSortingOrder(sortingOrder);
  Ref<BlacklistCanvas> self(*made);
  PFAccount::Blacklist.Retrieve([self] {
    if (self.Live() && !self->disposed) self->ShowList();
  });
  return *made;
}

void BlacklistCanvas::OnCreate() {
  Ref<BlacklistCanvas> self(*this);
  if (originItem.Live()) listView.Init(*originItem, Template<FriendListItem>(ROW_PATH), true);
  listView.OnSelectionChanged.Connect(self, [this](bool) { UpdateRemoveButton(); });
  if (removeButton.Live()) removeButton->onClick.Connect(self, [this] { __Remove(); });
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { __Close(); });
  UpdateRemoveButton();
}

void BlacklistCanvas::OnDestroy() {
  disposed = true;
}

void BlacklistCanvas::UpdateRemoveButton() {
  if (removeButton.Live()) removeButton->SetInteractable(listView.SelectedItem() != nullptr);
}

void BlacklistCanvas::ShowList() {
  // A removed player's row loses its selection here.
  const std::vector<FriendEntry> entries = PFAccount::Blacklist.List();
  listView.SetListData(entries);
  UpdateRemoveButton();
}

void BlacklistCanvas::__Remove() {
  FriendListItem* selected = listView.SelectedItem();
  PlayerRecords* records = PFAccount::Records();
  if (!selected || !records) return;
  // Copied, because the row and its selection may be gone when the reply arrives.
  const std::string id = selected->Data().id;
  UIPleaseWait& wait = UIPleaseWait::Show();
  uiwait = Ref<UIPleaseWait>(wait);
  Ref<BlacklistCanvas> self(*this);
  Ref<UIPleaseWait> overlay = uiwait;
  records->RemoveFriend(id, [self, overlay, id](const std::optional<BackendError>& error) {
    // Closed through the lambda's own Ref, so the overlay goes away even when the window no longer
    // exists.
    if (overlay.Live()) overlay->Close();
    const bool open = self.Live() && !self->disposed;
    if (error) {
      if (open) MessageBox::ShowDialog("Remove item error code = " + error->name);
      return;
    }
    // Done with the window closed as well, so the local list follows the backend.
    PFAccount::Blacklist.Remove(id);
    if (open) self->ShowList();
  });
}

void BlacklistCanvas::__Close() {
  if (uiwait.Live()) uiwait->Close();
  // Set before Destroy, so a late reply sees the window as closed.
  disposed = true;
  GetNode().Destroy();
}

}  // namespace cs
