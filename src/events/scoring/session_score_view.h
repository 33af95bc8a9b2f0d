#pragma once
// What the zones drive of their HUD items.
#include "events/course/path_point.h"

#include <functional>
#include <memory>

namespace cs {

struct SegmentScoreForm;

/// The live HUD item of one zone, as the zones drive it. The race HUD's item (made from "UI/SessionScoreItem")
/// implements it; a zone keeps its item for the life of the race scene.
class ISessionScoreItem {
 public:
  virtual ~ISessionScoreItem() = default;
  /// Binds a leader item to its zone's form.
  virtual void Init(std::shared_ptr<const SegmentScoreForm> form, bool battle) = 0;
  /// A chase item, which shows no figures.
  virtual void InitAsChase(ZoneType zoneType, int zoneIndex) = 0;
  virtual void Reset() = 0;
  virtual void Begin() = 0;
  virtual void End() = 0;
  virtual void Hide() = 0;
};

/// Makes a zone's item under the race HUD root; may give none (no HUD in this scene).
using SessionScoreItemFactory = std::function<std::shared_ptr<ISessionScoreItem>()>;

}  // namespace cs
