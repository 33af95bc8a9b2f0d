#pragma once
// The room creation screen: the mode of the new room, its name, key, privacy and password, the player,
// spectator and ping limits, joining while running and collisions. The choices are remembered for the rest
// of the run; Next writes them into the lobby's create settings and goes on to the track screen.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <optional>
#include <string>

namespace cs {
class Resources;
class UIStepper;
}  // namespace cs

namespace cs::Online {

class NetCreate : public Component {
 public:
  static constexpr const char* ScenePath = "Scenes/UI/NetCreate";
  static constexpr int KeyLimit = 24;   // characters, as the key lookup prompt takes
  static constexpr int NameBytes = 32;  // UTF-8 bytes of a room name
  static constexpr int NameUnits = 26;  // UTF-16 units of the driver name in the default room name
  static constexpr int PingStep = 100;  // ms
  static constexpr int MaxPing = 400;   // ms
  static constexpr int MaxAudiences = 255;

  // The choices, kept for the rest of the run (not saved).
  static inline int lastTagIndex = 0;
  static inline bool lastPrivate = true;
  static inline bool lastKeySel = false;
  static inline std::string lastName;
  static inline std::optional<std::string> lastKey;
  static inline std::optional<std::string> lastPS;
  static inline int lastMaxPlayers = 8;
  static inline int lastMaxAudiences = 100;
  static inline bool lastAllowNewPlayer = true;
  static inline bool lastCollision = true;
  static inline int lastPing = 400;
  /// Back to the start values, as a new run begins.
  static void ResetRemembered();

  // Scene references.
  Ref<ui::Toggle> modeTag[3];
  Ref<ui::InputField> nameInput;
  Ref<ui::Toggle> togKey;
  Ref<Node> keyPane;
  Ref<ui::InputField> keyInput;
  Ref<Node> psPane;
  Ref<ui::InputField> psInput;
  Ref<ui::Toggle> togPrivate;
  Ref<Node> maxplayersHolder, maxaudiencesHolder, pingPane;
  Ref<UIStepper> playersStepper, audiencesStepper, pingStepper;
  Ref<ui::Toggle> togAllowNewPlayer;
  Ref<Node> collisionPane, collisionAudiencesPane;
  Ref<ui::Toggle> togCollision;
  Ref<ui::Button> nextButton, backButton;

  void __Tag(int i);
  void __KeyToggled(bool on);
  void __PrivateToggled(bool on);
  void __Next();
  void __Back();

  static void BuildScene(Node& root);

 protected:
  void OnCreate() override;
  void OnStart() override;
};

void RegisterNetCreateScreen(Resources& resources);

}  // namespace cs::Online
