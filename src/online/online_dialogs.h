#pragma once
// How the online code tells the player something: a message dialog, by default the game's message box.
// Tests and tools put their own in its place.
#include <functional>
#include <string>

namespace cs::Online {

struct OnlineDialogs {
  /// Shows `text`; `keepAcrossScenes` keeps the dialog over the scene change that usually follows.
  static void Show(const std::string& text, bool keepAcrossScenes = false);
  /// Replaces the dialog; an empty function restores the message box.
  static inline std::function<void(const std::string& text, bool keepAcrossScenes)> hook;
};

}  // namespace cs::Online
