/*
 * Builds the share-code dialog's template in code and runs the dialog from opening to closing.
 * ShowExport and ShowImport both go through CreateDialog, which joins a dialog to a message-box
 * canvas and wires the buttons; each then hides the buttons its mode has no use for. An import
 * ends in Import, which decodes the field's text and, only when that yields layers, closes the
 * dialog and passes them to the stored handler. RegisterDecalCodeDialog has to run before the
 * first opening, because CreateDialog asks for the template by the same name.
 */
#include "livery/editor/decal_code_dialog.h"

#include "core/reflection.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "livery/model/car_decal.h"
#include "livery/model/decal_data.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"

#include <stdexcept>

namespace cs {
namespace {

using ui::ElementOf;

constexpr Vec2 kBoxSize{760, 520};

// Stores each widget in the dialog's members as it is made, so OnCreate and the Show functions
// need not search the tree. Title, field and button row share one width: the box's 760 less a gap
// on either side.
void Build(Node& root) {
  ElementOf(root).Fill();
  auto& dialog = root.Add<DecalCodeDialog>();
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& box = root.AddChild("Box");
  ElementOf(box).Pin({0.5f, 0.5f}, {0, 0}, kBoxSize);
  box.Add<ui::Image>().SetColour(theme::kDialog);
  ui::Layout column = ui::Layout(box).Column().Gap(theme::kGap).Pad(theme::kGap);
  column.GetElement().Fill();
  dialog.titleText = column.Heading("");
  ElementOf(dialog.titleText->GetNode()).SetPreferredSize({kBoxSize.x - 2 * theme::kGap, theme::kTouchTarget});
  dialog.input = column.Field("Garage/Livery Import");
  ElementOf(dialog.input->GetNode()).SetPreferredSize({kBoxSize.x - 2 * theme::kGap, 300});
  dialog.input->SetMultiLine(true);
  dialog.input->SetCharacterLimit(DecalCodeDialog::kCharacterLimit);
  if (auto* shown = dialog.input->TextView().TryGet()) shown->SetFontSize(theme::kSmallSize);
  // A text child that is not the field's own text view is taken as the placeholder; ShowExport
  // needs the reference to hide it.
  for (Node& child : dialog.input->GetNode().Children()) {
    auto* text = child.Get<ui::Text>();
    if (text && text != dialog.input->TextView().TryGet()) dialog.placeholder = Ref<ui::Text>(*text);
  }
  ui::Layout buttons = column.Row().Gap(theme::kGrid).Centred();
  buttons.Size({kBoxSize.x - 2 * theme::kGap, theme::kTouchTarget});
  dialog.addonImportButton = buttons.Button("Garage/Append To Livery", "\uf067");
  dialog.replaceImportButton = buttons.Button("Garage/Replace Livery", "\uf021");
  dialog.copyToClipboardButton = buttons.Button("Garage/Copy to clipboard", "\uf0c5");
  dialog.pasteButton = buttons.QuietButton("Garage/Paste", "\uf0ea");
  dialog.closeButton = buttons.QuietButton("Close", theme::kIconClose);
}

}  // namespace

void RegisterDecalCodeDialog(Resources& resources) {
  resources.AddTemplate(DecalCodeDialog::kTemplate, Build);
}

// The canvas is remembered because Close destroys it, and the dialog with it as its child.
// OnCreate is called here directly so that the buttons work by the time the caller gets the
// dialog.
DecalCodeDialog& DecalCodeDialog::CreateDialog() {
  auto* dialog = Reflection::Reflect<DecalCodeDialog>(kTemplate);
  if (!dialog) throw std::runtime_error("the template UI/DecalCodeDialog has no share-code dialog");
  auto* surface = Reflection::Reflect<ui::Canvas>(MessageBox::CANVAS_PATH);
  if (!surface) throw std::runtime_error("the template UI/MessageBoxCanvas has no canvas");
  surface->SetSortingOrder(kCanvasOrder);
  dialog->canvas = Ref<Node>(surface->GetNode());
  dialog->GetNode().SetParent(&surface->GetNode(), false);
  dialog->OnCreate();
  return *dialog;
}

// A repeated call returns at once; without the flag each button would be connected twice and one
// click would act twice.
void DecalCodeDialog::OnCreate() {
  if (wired_) return;
  wired_ = true;
  Ref<DecalCodeDialog> self(*this);
  // The click handler holds a Ref and looks the dialog up at each click, so a click that arrives
  // after the dialog is gone does nothing.
  auto wire = [self](const Ref<ui::Button>& button, void (DecalCodeDialog::*action)()) {
    if (!button.Live()) return;
    button->onClick.Connect(std::function<void()>([self, action] {
      if (DecalCodeDialog* dialog = self.TryGet()) (dialog->*action)();
    }));
  };
  wire(addonImportButton, &DecalCodeDialog::__AddonImport);
  wire(replaceImportButton, &DecalCodeDialog::__ReplaceImport);
  wire(copyToClipboardButton, &DecalCodeDialog::__Copy);
  wire(pasteButton, &DecalCodeDialog::__Paste);
  wire(closeButton, &DecalCodeDialog::Close);
}

// The root's title ends in its number of children, so 12 layers give the localized text followed
// by " 12"; a group's title ends in its index string instead.
DecalCodeDialog& DecalCodeDialog::ShowExport(const std::string& code, const DecalData& d) {
  DecalCodeDialog& dialog = CreateDialog();
  const std::string title = d.IsRoot()
                                ? ScriptLocalization::Get("Garage/Export all") + " " + std::to_string(d.childrenCount)
                                : ScriptLocalization::Get("Garage/Export group") + " " + d.IndexString();
  if (dialog.titleText.Live()) dialog.titleText->SetText(title);
  for (const auto& hidden : {dialog.addonImportButton, dialog.replaceImportButton, dialog.pasteButton}) {
    if (hidden.Live()) hidden->GetNode().SetActive(false);
  }
  if (dialog.input.Live()) dialog.input->SetText(code);
  if (dialog.placeholder.Live()) dialog.placeholder->GetNode().SetActive(false);
  return dialog;
}

// The handler's second argument is true when the layers are to be added and false when they
// replace. It stays stored until Close, so a failed import can be tried again.
DecalCodeDialog& DecalCodeDialog::ShowImport(std::function<void(const std::shared_ptr<DLayerRoot>&, bool)> handler) {
  DecalCodeDialog& dialog = CreateDialog();
  if (dialog.copyToClipboardButton.Live()) dialog.copyToClipboardButton->GetNode().SetActive(false);
  for (const auto& shown : {dialog.pasteButton, dialog.addonImportButton, dialog.replaceImportButton}) {
    if (shown.Live()) shown->GetNode().SetActive(true);
  }
  dialog.callback = std::move(handler);
  if (dialog.titleText.Live()) dialog.titleText->SetText(ScriptLocalization::Get("Garage/Livery Import"));
  return dialog;
}

void DecalCodeDialog::__Copy() {
  Input::Current().SetClipboard(input.Live() ? input->GetText() : std::string());
  MessageBox::ShowDialog(ScriptLocalization::Get("Garage/Copied tip"));
}

void DecalCodeDialog::__Paste() {
  try {
    // The clipboard is read before SetText runs, so a failed read leaves the field's text as it
    // was.
    if (input.Live()) input->SetText(Input::Current().Clipboard());
  } catch (const std::exception& e) {
    Log::Info("share code: the clipboard could not be read: {}", e.what());
  }
}

// Both failures, a decoder exception and a result without layers, show a message and return with
// the dialog still open, so the player keeps the text and can correct it.
void DecalCodeDialog::Import(bool addon) {
  std::shared_ptr<DLayerRoot> r;
  try {
    r = CarDecal::Decode(input.Live() ? input->GetText() : std::string());
  } catch (const std::exception&) {
    MessageBox::ShowDialog(ScriptLocalization::Get("Garage/CODE ERROR"));
    return;
  }
  if (!r || r->childrenCount <= 0) {
    MessageBox::ShowDialog(ScriptLocalization::Get("Garage/No valid livery code"));
    return;
  }
  // The handler is copied first because Close clears the member and destroys the dialog. From here
  // on only locals are used, and the handler runs with the dialog already closed.
  auto handler = callback;
  Close();
  if (handler) handler(r, addon);
}

void DecalCodeDialog::Close() {
  callback = nullptr;
  if (canvas.Live()) {
    canvas->Destroy();
  } else {
    GetNode().Destroy();
  }
}

}  // namespace cs
