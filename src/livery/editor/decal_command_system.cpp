/*
 * Moves the cursor along the chain of commands and reports each completed step through OnChanged.
 * Do runs the command before it touches the chain, so one that throws is not recorded and what
 * could be redone survives.
 */
#include "livery/editor/decal_command_system.h"

#include "engine/base/log.h"

namespace cs {

DecalCommandSystem::DecalCommandSystem() : head(std::make_shared<EmptyCommand>()), point(head) {}

DecalCommandSystem::~DecalCommandSystem() {
  DropAfter(head);
}

void DecalCommandSystem::DropAfter(const std::shared_ptr<IDecalCommand>& from) {
  std::shared_ptr<IDecalCommand> next = std::move(from->Next);
  from->Next.reset();
  while (next) next = std::move(next->Next);
}

void DecalCommandSystem::Do(std::shared_ptr<IDecalCommand> cmd) {
  cmd->Do();
  DropAfter(point);
  cmd->Prev = point;
  point->Next = cmd;
  point = std::move(cmd);
  OnChanged.Invoke();
}

void DecalCommandSystem::Undo() {
  if (point == head) return;
  try {
    point->Undo();
  } catch (const UndoRefused& refused) {
    Log::Error("{}", refused.what());
    return;
  }
  point = point->Prev.lock();
  if (!point) point = head;
  OnChanged.Invoke();
}

void DecalCommandSystem::Redo() {
  if (!IsRedoable()) return;
  point = point->Next;
  point->Do();
  OnChanged.Invoke();
}

void DecalCommandSystem::Clear() {
  DropAfter(head);
  point = head;
  OnChanged.Invoke();
}

}  // namespace cs
