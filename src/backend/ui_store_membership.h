#pragma once
// The play-time sync: while the account is signed in, the player's total played time goes to the backend every
// 300 seconds, and the profile adopts the value the backend answers.

namespace cs {

class UIStoreMembership {
 public:
  /// Called when the main screen starts: begins the sync once per run, and only while signed in.
  static void CheckPlayTimeUpdater();
  /// Sends the total played time now; the answer replaces it (saved with the next save of the profile).
  static void CallUpdatePlayTime();

  static bool playtimeUpdaterInited;
  /// Real seconds since start-up at the last sync; starts so that the first comes 10 s in.
  static float lastPlayTimeUpdateTime;

 private:
  static void __TickPlayTimeUpdater();
};

}  // namespace cs
