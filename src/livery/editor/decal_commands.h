/*
 * Declares the commands that the editor hands to the undo list, each storing the state before and
 * after its change so that it can run repeatedly in both directions. Apart from CombinedCommand,
 * they hold the pane by plain reference, so the commands must not be run once the pane is gone. Do
 * is called both for the first run and for a redo, and so must not assume that the layer is new.
 */
#pragma once
// Every change the livery editor makes to its working tree, and every change of what its layer list shows or
// selects, as a command that does and undoes itself. Commands keep the very layers they touch alive, so that undo
// and redo put the same objects back.
#include "core/updater.h"
#include "livery/editor/decal_command_system.h"
#include "livery/model/decal_data.h"

#include <memory>
#include <vector>

namespace cs {

class UI_DecalPane;
class DecalDefine;

namespace DecalCommands {

using Layer = std::shared_ptr<DecalData>;
using Layers = std::vector<Layer>;

// Groups several commands into one undo step. The list has to be filled before the command is
// done; an empty one does nothing.
class CombinedCommand final : public DecalCommandBase {
 public:
  std::vector<std::shared_ptr<IDecalCommand>> list;
  void Do() override;
  void Undo() override;
};

// The index is the layer's place in the shown group, and prevSelection is what Undo selects once
// the layer is gone.
class CmdAddLayer final : public DecalCommandBase {
 public:
  CmdAddLayer(UI_DecalPane& master, Layer prevSelection, int index, Layer data);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer prevSelection;
  int index;
  Layer data;
};

// Holds the parent strongly, whereas the layer refers to its parent only weakly, so the group
// still exists when Undo compares it with the shown one.
class CmdDelLayer final : public DecalCommandBase {
 public:
  CmdDelLayer(UI_DecalPane& master, Layer data);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  Layer parent;
  int index;
};

// The defines are plain pointers that the command does not own; they must live as long as it may
// be undone or redone.
class CmdReplaceImage final : public DecalCommandBase {
 public:
  CmdReplaceImage(UI_DecalPane& master, Layer data, const DecalDefine* oldDefine, const DecalDefine* newDefine);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  const DecalDefine* oldDefine;
  const DecalDefine* newDefine;
};

class CmdUpDownLayer final : public DecalCommandBase {
 public:
  CmdUpDownLayer(UI_DecalPane& master, Layer data, int oldIndex, int newIndex);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  int oldIndex, newIndex;
};

// nextSelection is selected after Do, when the layer has left its old group; Undo selects the
// moved layer itself. oldMatrix is the layer's local matrix under the old parent.
class CmdChangeParent final : public DecalCommandBase {
 public:
  CmdChangeParent(UI_DecalPane& master, Layer data, Layer oldParent, Layer newParent, Layer nextSelection);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data, oldParent, newParent, nextSelection;
  Matrix3x3 oldMatrix;
};

// Changes only what the list shows, yet is a command so that undoing walks back through the
// groups. CmdDelLayer relies on this: its Undo needs the list to be back at the parent.
class CmdShowGroup final : public DecalCommandBase {
 public:
  CmdShowGroup(UI_DecalPane& master, Layer newGroup, Layer oldGroup, Layer oldSelection, Layer newSelection);
  void Do() override;
  void Undo() override;
  /// The one pending delayed scroll of every group switch.
  static inline std::shared_ptr<UpdaterCall> scrollCall;
  UI_DecalPane& master;
  Layer newGroup, oldGroup, oldSelection, newSelection;

 private:
  void Show(const Layer& group, const Layer& selection);
};

// Stores a scroll position with each selection, so undo brings back the view along with the
// selected layer.
class CmdSelection final : public DecalCommandBase {
 public:
  CmdSelection(UI_DecalPane& master, Layer oldSelection, float oldPos, Layer newSelection, float newPos);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer oldSelection;
  float oldPos;
  Layer newSelection;
  float newPos;
};

// controlTag is one of the DLayerControls tab numbers: 0 for move, 1 for scale, 2 for rotate.
class CmdTransform final : public DecalCommandBase {
 public:
  CmdTransform(UI_DecalPane& master, Layer data, Matrix3x3 oldMatrix, Matrix3x3 newMatrix, int controlTag);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  Matrix3x3 oldMatrix, newMatrix;
  int controlTag;

 private:
  void Apply(const Matrix3x3& m);
};

// Colours are kept as floats from 0 to 1 and become bytes only when applied to the layer.
class CmdColor final : public DecalCommandBase {
 public:
  CmdColor(UI_DecalPane& master, Layer data, Vec4 oldColor, Vec4 newColor);
  void Do() override;
  void Undo() override;
  /// One drag in the colour picker updates the command at the cursor instead of recording another.
  void SetNewColor(Vec4 cl);
  UI_DecalPane& master;
  Layer data;
  Vec4 oldColor, newColor;

 private:
  void Apply(Vec4 c);
};

class CmdBlendMode final : public DecalCommandBase {
 public:
  CmdBlendMode(UI_DecalPane& master, Layer data, std::uint8_t oldBM, std::uint8_t newBM);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  std::uint8_t oldBM, newBM;

 private:
  void Apply(std::uint8_t bm);
};

// Both axes are stored together, so one command covers a change of either toggle or of both.
class CmdMirror final : public DecalCommandBase {
 public:
  CmdMirror(UI_DecalPane& master, Layer data, bool oldMirrorX, bool oldMirrorY, bool newMirrorX, bool newMirrorY);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  bool oldMirrorX, oldMirrorY, newMirrorX, newMirrorY;

 private:
  void Apply(bool x, bool y);
};

class CmdVisible final : public DecalCommandBase {
 public:
  CmdVisible(UI_DecalPane& master, Layer data, bool oldVisible, bool newVisible);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  bool oldVisible, newVisible;

 private:
  void Apply(bool visible);
};

class CmdMipmap final : public DecalCommandBase {
 public:
  CmdMipmap(UI_DecalPane& master, Layer data, bool oldMipmap, bool newMipmap);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer data;
  bool oldMipmap, newMipmap;

 private:
  void Apply(bool mipmap);
};

// The children must be a separate copy of the parent's list made before Do, because Do empties the
// parent and Undo refills it from here.
class CmdClear final : public DecalCommandBase {
 public:
  CmdClear(UI_DecalPane& master, Layer parent, Layers children);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer parent;
  Layers children;
};

// children are the imported layers and exists the ones present before; Undo uses exists only when
// clearExists is set.
class CmdImport final : public DecalCommandBase {
 public:
  CmdImport(UI_DecalPane& master, Layer parent, Layers children, bool clearExists);
  void Do() override;
  void Undo() override;
  UI_DecalPane& master;
  Layer parent;
  Layers children;
  bool clearExists;
  Layers exists;
};

}  // namespace DecalCommands
}  // namespace cs
