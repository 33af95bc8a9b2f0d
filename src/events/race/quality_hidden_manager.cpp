/*
 * Hides one of two node lists by quality, after showing again what the last call hid.
 */
#include "events/race/quality_hidden_manager.h"

#include "engine/scene/node.h"

namespace cs {

void QualityHiddenManager::ApplyQuality(int quality) {
  // Restoring first brings back nodes that the newly chosen list does not hold.
  for (const Ref<Node>& hidden : alreadyHiddens) {
    if (Node* node = hidden.TryGet()) node->SetActive(true);
  }
  alreadyHiddens.clear();
  const std::vector<Ref<Node>>* toHide = quality == 0 ? &veryLowHiddens : quality == 1 ? &lowHiddens : nullptr;
  if (!toHide) return;
  for (const Ref<Node>& hidden : *toHide) {
    Node* node = hidden.TryGet();
    if (!node) continue;
    node->SetActive(false);
    alreadyHiddens.push_back(hidden);
  }
}

}  // namespace cs
