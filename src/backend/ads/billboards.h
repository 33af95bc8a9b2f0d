#pragma once
// The components on the game's billboard objects: a group that applies the run's client choice to its slots,
// the slots with one child per client, the hiding of a first-client surface until it has an advert, the second
// client's tap switch, the first client's taps in the garage, and the first client's start.
#include "backend/ads/stand_in_billboards.h"
#include "engine/base/event.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/ref.h"

namespace cs {

class MeshRenderer;
namespace ui {
class Image;
}

/// Tells every slot below it which client serves this run.
class AdsMixGroup : public Component {
 protected:
  void OnCreate() override;
};

/// One billboard slot: a child for each client, and the slot's number for the remote banner switches.
class AdsMixController : public Component {
 public:
  Ref<Node> firstClient;
  Ref<Node> secondClient;
  bool allowVideo = false;
  /// 0 or less: always shown.
  std::int32_t bannerNumber = 0;
  Ref<FirstClientPlacement> firstClientPlacement;

  void SetChoose(bool first);
  /// Authoring aid: the child named like "firstclient" serves the first client, any other the second.
  void AutoBind();

 protected:
  void OnCreate() override;
};

/// Keeps a first-client surface hidden until the client has an advert for its placement.
class FirstClientAdsValidation : public Component {
 public:
  Ref<FirstClientPlacement> adPlacement;
  Ref<MeshRenderer> meshRenderer;
  Ref<ui::Image> rawImage;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void SetShown(bool shown);
  Subscription activation_;
};

/// While enabled, and only when the second client serves the run, lets it take taps.
class EnableSecondClientInteraction : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Counts the interface under a screen point: 1 when only the surface it watches (the garage's backdrop) is
/// there, more when a button or pane covers it, 0 off the interface.
class UiRaycaster : public Component {
 public:
  Ref<Node> surface;
  int HitCount(Vec2 screenPoint) const;
};

/// A garage billboard of the first client: a short tap on it, not covered by the interface, opens its advert.
class MyFirstClientClickable : public Component {
 public:
  static constexpr double kClickSeconds = 1.0;  // s, longest press that counts as a tap
  static constexpr float kClickPixels = 5.0f;   // px, farthest a tap may move

  Ref<UiRaycaster> raycaster;
  Ref<FirstClientPlacement> _adPlacement;
  Vec2 _mouseDownPosition{0};
  double _mouseDownTime = -1;

  /// The press and release handlers of its collider.
  void OnMouseDown(Vec2 pointer);
  void OnMouseUp(Vec2 pointer);

 protected:
  void OnStart() override;
  void Update() override;

 private:
  bool HitsCollider(Vec2 pointer) const;
  bool CanTap(Vec2 pointer) const;
  bool pressed_ = false;
};

/// Starts the first client with this game's launch data and the consent outcome, then turns its refresh off.
class TXFirstClientLoader : public FirstClientLoader {
 protected:
  Routine StartClient() override;
};

}  // namespace cs
