#pragma once
// The menus walked as a new player walks them, for scenarios that start where a player starts.
#include <filesystem>
#include <string>

namespace cs::test {

class GameHarness;
class UiDriver;

/// A data folder of its own for a game that starts from nothing: what an earlier game in this process left behind
/// (the profile, a scene load in flight, a race request) is forgotten first, and the folder goes at the end.
class FreshStart {
 public:
  explicit FreshStart(const std::string& name);
  ~FreshStart();
  FreshStart(const FreshStart&) = delete;
  FreshStart& operator=(const FreshStart&) = delete;
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

/// Answers the main screen's name prompt with `name`; the empty string when done, else what went wrong.
std::string NameTheDriver(GameHarness& game, UiDriver& ui, const std::string& name);

/// From the main screen: Play, the mode's card `modeButton`, through its tutorial when it shows, the first track
/// and Next. The empty string when the track was asked for, else what went wrong.
std::string ChooseFirstTrack(GameHarness& game, UiDriver& ui, const std::string& modeButton);

}  // namespace cs::test
