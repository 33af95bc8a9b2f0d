#pragma once
// The progress of one scene load, shared between the world and whoever asked for it.
#include <string>

namespace cs {

/// One asked-for scene load. The world fills it in; the caller reads it (or waits on it in a routine).
class SceneLoad {
 public:
  const std::string& Path() const { return path_; }
  /// 0 when asked, 0.9 once the new scene is built, 1 once it has replaced the old one.
  float Progress() const { return progress_; }
  /// Finished, well or not. The completion callback runs on the frame this turns true.
  bool Done() const { return done_; }
  bool Failed() const { return !error_.empty(); }
  /// Why it failed, naming the path; empty when it did not.
  const std::string& Error() const { return error_; }

 private:
  friend class World;
  std::string path_;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

}  // namespace cs
