/*
 * Checks in which order the page stack and the section group call their members. The small Page
 * and Section types write each call to one shared list, which the tests compare with the expected
 * sequence. That list lives as long as the process, so every test clears it first.
 */
#include "ui/framework/page_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cs {
namespace {

std::vector<std::string> calls;

struct Page : IPage {
  explicit Page(std::string n, bool finishes = true) : name(std::move(n)), finishes(finishes) {}
  void Show() override { calls.push_back("show " + name); }
  void Hide() override { calls.push_back("hide " + name); }
  bool Return() override {
    calls.push_back("return " + name);
    return finishes;
  }
  std::string name;
  // False stands for a page that deals with the back step itself, so the stack must keep it on
  // top.
  bool finishes;
};

struct Section : ISection {
  explicit Section(std::string n) : name(std::move(n)) {}
  void Enter() override { calls.push_back("enter " + name); }
  void Exit() override { calls.push_back("exit " + name); }
  std::string name;
};

using Calls = std::vector<std::string>;

TEST(PageStack, HidesTheOldTopBeforeShowingTheNewAndShowsItAgainOnReturn) {
  calls.clear();
  PageStack stack;
  // Going back on an empty stack is allowed and gives null.
  EXPECT_EQ(stack.Return(), nullptr);
  EXPECT_TRUE(calls.empty());
  Page first("first"), second("second");
  stack.AddPage(&first);
  stack.AddPage(&second);
  EXPECT_EQ(calls, (Calls{"show first", "hide first", "show second"}));
  calls.clear();
  // Return gives the page that is on top afterwards. The leaving page gets only its Return call,
  // not Hide as well, before the one below is shown.
  EXPECT_EQ(stack.Return(), &first);
  EXPECT_EQ(calls, (Calls{"return second", "show first"}));
  calls.clear();
  EXPECT_EQ(stack.Return(), nullptr);
  EXPECT_EQ(calls, (Calls{"return first"}));
  EXPECT_EQ(stack.Count(), 0);
}

TEST(PageStack, APageThatHandlesBackItselfStaysOnTop) {
  calls.clear();
  PageStack stack;
  Page under("under"), busy("busy", false);
  stack.AddPage(&under);
  stack.AddPage(&busy);
  calls.clear();
  EXPECT_EQ(stack.Return(), &busy);
  EXPECT_EQ(calls, (Calls{"return busy"}));
  EXPECT_EQ(stack.Count(), 2);
}

TEST(SectionGroup, ExitsTheOldSectionBeforeEnteringTheNewAndExitsOnlyOnce) {
  calls.clear();
  Section a("a"), b("b");
  ISection* sections[] = {&a, &b};
  SectionGroup group;
  group.Init(sections);
  EXPECT_TRUE(calls.empty());
  group.Goto(0);
  // Going to the section that is already open calls nothing, so "enter a" appears only once below.
  group.Goto(0);
  group.Enter(1);
  EXPECT_EQ(calls, (Calls{"enter a", "exit a", "enter b"}));
  calls.clear();
  // Exit gives the index of the section it left, or -1 when none is open.
  EXPECT_EQ(group.Exit(), 1);
  EXPECT_EQ(group.Exit(), -1);
  EXPECT_EQ(calls, (Calls{"exit b"}));
}

}  // namespace
}  // namespace cs
