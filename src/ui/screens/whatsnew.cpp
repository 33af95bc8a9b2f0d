/*
 * Keeps one page of `contents` active at a time and steps through them in a loop.
 */
#include "ui/screens/whatsnew.h"

#include "engine/scene/node.h"

namespace cs {

void Whatsnew::OnStart() {
  ShowOnly(0);
}

void Whatsnew::next() {
  const int pages = static_cast<int>(contents.size());
  if (pages == 0) return;
  index += 1;
  count += 1;
  if (index >= pages) {
    index = 0;
    // Tested only on wrapping: with 3 pages, the sixth call hides the pager.
    if (count >= 2 * pages) GetNode().SetActive(false);
  }
  ShowOnly(index);
}

void Whatsnew::ShowOnly(int page) {
  for (std::size_t i = 0; i < contents.size(); ++i) {
    if (contents[i].Live()) contents[i]->SetActive(static_cast<int>(i) == page);
  }
}

}  // namespace cs
