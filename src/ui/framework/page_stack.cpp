/*
 * Moves between the panes or sections of a screen, hiding or leaving the current one before the
 * next is shown or entered.
 */
#include "ui/framework/page_stack.h"

namespace cs {

void PageStack::AddPage(IPage* page) {
  if (!list.empty()) list.back()->Hide();
  list.push_back(page);
  page->Show();
}

IPage* PageStack::Return() {
  if (list.empty()) return nullptr;
  if (list.back()->Return()) {
    list.pop_back();
    if (!list.empty()) list.back()->Show();
  }
  return list.empty() ? nullptr : list.back();
}

void SectionGroup::Goto(int i) {
  // Going to the section already active does not run its Exit and Enter again.
  if (i == index) return;
  if (index >= 0) sections.at(static_cast<std::size_t>(index))->Exit();
  index = i;
  sections.at(static_cast<std::size_t>(i))->Enter();
}

int SectionGroup::Exit() {
  if (index < 0) return -1;
  sections.at(static_cast<std::size_t>(index))->Exit();
  const int was = index;
  index = -1;
  return was;
}

}  // namespace cs
