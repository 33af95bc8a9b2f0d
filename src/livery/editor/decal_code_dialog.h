#pragma once
// The share-code dialog: shows a livery's or a group's code for copying, or takes a pasted code and hands its
// layers back to be added or to replace the shown group. Each opening makes a new dialog on its own canvas.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

class DecalData;
class DLayerRoot;
class Resources;

class DecalCodeDialog : public Component {
 public:
  static constexpr const char* kTemplate = "UI/DecalCodeDialog";
  static constexpr int kCanvasOrder = 9800;
  /// The field holds a full livery's code: 1300 lines of 37 characters and the group marks.
  static constexpr int kCharacterLimit = 100000;

  Ref<ui::Text> titleText;
  Ref<ui::Button> addonImportButton, replaceImportButton, copyToClipboardButton, pasteButton, closeButton;
  Ref<ui::InputField> input;
  Ref<ui::Text> placeholder;
  Ref<Node> canvas;
  std::function<void(const std::shared_ptr<DLayerRoot>&, bool)> callback;

  static DecalCodeDialog& CreateDialog();
  static DecalCodeDialog& ShowExport(const std::string& code, const DecalData& d);
  static DecalCodeDialog& ShowImport(std::function<void(const std::shared_ptr<DLayerRoot>&, bool)> handler);

  void __Copy();
  void __Paste();
  void __AddonImport() { Import(true); }
  void __ReplaceImport() { Import(false); }
  void Close();

 protected:
  void OnCreate() override;

 private:
  void Import(bool addon);
  bool wired_ = false;
};

void RegisterDecalCodeDialog(Resources& resources);

}  // namespace cs
