#pragma once
// Panes opened one over another inside a screen, and tab-like sections of which at most one is active.
#include <span>
#include <vector>

namespace cs {

/// A pane that a PageStack shows and hides.
class IPage {
 public:
  virtual ~IPage() = default;
  virtual void Show() = 0;
  /// Invisible, but still on the stack.
  virtual void Hide() = 0;
  /// The back action: true when the page is finished (it hides itself), false when it handled it inside.
  virtual bool Return() = 0;
};

/// The open pages of one screen, the top one visible. It holds the pages but does not own them: they are
/// components of the screen's scene.
class PageStack {
 public:
  PageStack() = default;
  void AddPage(IPage* page);
  /// Asks the top page to go back; returns the page now on top, or null.
  IPage* Return();
  int Count() const { return static_cast<int>(list.size()); }

  std::vector<IPage*> list;
};

/// A section of a SectionGroup.
class ISection {
 public:
  virtual ~ISection() = default;
  virtual void Enter() = 0;
  virtual void Exit() = 0;
};

/// Switches among fixed sections; `index` -1 means none is active. Does not own the sections.
class SectionGroup {
 public:
  SectionGroup() = default;
  void Init(std::span<ISection* const> ss) { sections.assign(ss.begin(), ss.end()); }
  void Goto(int i);
  void Enter(int i) { Goto(i); }
  /// Leaves the active section; returns the index it had, or -1 when none was active.
  int Exit();

  std::vector<ISection*> sections;
  int index = -1;
};

}  // namespace cs
