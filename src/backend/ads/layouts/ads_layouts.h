#pragma once
// The ads' own screens (consent form, privacy form, video screen, inspector) and the billboard objects of the
// garage and the tracks.
#include "engine/base/maths.h"

namespace cs {

class Node;

void BuildConsentForm(Node& root);
void BuildPrivacyForm(Node& root);
void BuildAdVideoScreen(Node& root);
void BuildAdInspector(Node& root);

/// One billboard slot standing on the ground at `position`, facing along `facing` (a yaw in degrees), `size`
/// metres wide and high, on posts `height` metres tall. `tapSurface` (may be null) makes the first client's
/// board tappable through the interface behind it, as in the garage.
struct BillboardSlot {
  Vec3 position{0};
  float yaw = 0;
  Vec2 size{4, 2};
  float height = 1.5f;
  int bannerNumber = 0;
  bool allowVideo = false;
  int picture = 0;
  Node* tapSurface = nullptr;
};
Node& BuildBillboardSlot(Node& group, const BillboardSlot& slot);

/// A group that applies the run's billboard client to the slots built under it.
Node& BuildBillboardGroup(Node& parent);

}  // namespace cs
