/*
 * Recycles table slots for scene objects; moving the generation on at release makes handles to the
 * former occupant stop matching.
 */
#include "engine/scene/ref.h"

#include "engine/scene/type_name.h"

#include <string>

namespace cs {
namespace ref_detail {

std::uint32_t Slots::Acquire(SceneObject* object) {
  ++live_;
  if (!free_.empty()) {
    const std::uint32_t index = free_.back();
    free_.pop_back();
    // Only the pointer is set: Release has already changed the generation.
    table_[index].object = object;
    return index;
  }
  table_.push_back({object, 1});
  return static_cast<std::uint32_t>(table_.size() - 1);
}

void Slots::Release(std::uint32_t index) {
  --live_;
  Slot& slot = table_[index];
  slot.object = nullptr;
  // 0xffffffff wraps to 0, which is reserved for empty Refs, so it becomes 1.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(index);
}

void ThrowDead(const std::type_info& type, bool everSet) {
  const std::string name = TypeName(type);
  throw DeadRefError(everSet ? "Ref<" + name + ">: its object was destroyed; check the Ref before using it"
                             : "Ref<" + name + ">: used before it was set");
}

}  // namespace ref_detail

bool LiveRefKey(std::uint64_t key) {
  // The slot is the high half: slot 3, generation 2 is 0x0000000300000002.
  const SceneObject* object =
      ref_detail::Slots::Find(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xffffffffu));
  return object && !object->Destroying();
}
}  // namespace cs
