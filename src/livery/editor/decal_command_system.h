#pragma once
// The livery editor's undo list: done commands in a chain behind an empty head, with a cursor at the last one
// done. Doing a command cuts off whatever could have been redone. Owned by the editor page.
#include "engine/base/event.h"

#include <memory>
#include <stdexcept>

namespace cs {

/// Thrown by an undo that cannot be made where the editor stands: nothing changed, and the cursor stays.
class UndoRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IDecalCommand {
 public:
  virtual ~IDecalCommand() = default;
  virtual void Do() = 0;
  virtual void Undo() = 0;
  /// The one before (weak, so that the chain is owned forwards only).
  std::weak_ptr<IDecalCommand> Prev;
  std::shared_ptr<IDecalCommand> Next;
};

class DecalCommandBase : public IDecalCommand {};

class EmptyCommand final : public DecalCommandBase {
 public:
  void Do() override {}
  void Undo() override {}
};

class DecalCommandSystem {
 public:
  DecalCommandSystem();
  ~DecalCommandSystem();
  DecalCommandSystem(const DecalCommandSystem&) = delete;
  DecalCommandSystem& operator=(const DecalCommandSystem&) = delete;

  void Do(std::shared_ptr<IDecalCommand> cmd);
  void Undo();
  void Redo();
  void Clear();
  const std::shared_ptr<IDecalCommand>& Peek() const { return point; }
  bool IsUndoable() const { return point != head; }
  bool IsRedoable() const { return static_cast<bool>(point->Next); }

  Event<> OnChanged;

 private:
  /// Unlinks everything after `from` one by one: a long chain must not unwind recursively.
  static void DropAfter(const std::shared_ptr<IDecalCommand>& from);

  std::shared_ptr<IDecalCommand> head;
  std::shared_ptr<IDecalCommand> point;
};

}  // namespace cs
