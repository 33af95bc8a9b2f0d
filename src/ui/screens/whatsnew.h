#pragma once
// A pager of what's-new pages: each tap turns to the next page, and after two rounds the pager puts itself away.
#include "engine/scene/component.h"

#include <vector>

namespace cs {

class Whatsnew : public Component {
 public:
  std::vector<Ref<Node>> contents;
  int index = 0;
  /// Pages turned so far.
  int count = 0;

  void next();

 protected:
  void OnStart() override;

 private:
  void ShowOnly(int page);
};

}  // namespace cs
