/*
 * Checks what an event promises while its listener list changes under it. Listeners capture local
 * variables by reference and leave marks in them, and each test compares those marks after one or
 * more firings. The cases cover removal, addition and destruction during a firing, owners that end
 * before or during one, and a listener that throws.
 */
#include "engine/base/event.h"

#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace cs {
namespace {

struct Sender {
  Event<int> changed;
};

TEST(Event, ListenersHearInTheOrderTheyWereAdded) {
  Event<int, const std::string&> event;
  std::vector<std::string> heard;
  event.Add([&](int n, const std::string& s) { heard.push_back("a" + std::to_string(n) + s); });
  event.Add([&](int n, const std::string& s) { heard.push_back("b" + std::to_string(n) + s); });
  event.Invoke(1, "x");
  EXPECT_EQ(heard, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(Event, ListenersMayUnsubscribeWhileItFires) {
  Event<> event;
  std::vector<char> heard;
  Subscription second;
  Subscription self;
  // The handle is filled in only after Add returns, so the listener captures it by reference and
  // finds it set when the event fires.
  self = event.Add([&] {
    heard.push_back('a');
    self.Unsubscribe();
    second.Unsubscribe();
  });
  second = event.Add([&] { heard.push_back('b'); });
  event.Add([&] {
    heard.push_back('c');
    event.Add([&] { heard.push_back('d'); });  // first hears the next firing
  });
  event.Invoke();
  EXPECT_EQ(heard, (std::vector<char>{'a', 'c'}));
  heard.clear();
  event.Invoke();
  EXPECT_EQ(heard, (std::vector<char>{'c', 'd'}));
  // The three are c, the d added by the first firing and the d added by the second; a and b are
  // gone.
  EXPECT_EQ(event.ListenerCount(), 3u);
}

TEST(Event, AListenerMayDestroyTheSender) {
  auto sender = std::make_unique<Sender>();
  int later = 0;
  // The event is a member of the sender, so this reset destroys the event in the middle of its own
  // Invoke.
  sender->changed.Add([&](int) { sender.reset(); });
  sender->changed.Add([&](int) { ++later; });
  sender->changed.Invoke(1);
  EXPECT_FALSE(sender);
  EXPECT_EQ(later, 0) << "a destroyed sender stops firing";
}

TEST(Event, ListenersOfAGoneOwnerAreSkipped) {
  Event<int> event;
  int heard = 0;
  auto owner = std::make_unique<Lifetime>();
  auto shared = std::make_shared<int>(0);
  event.Add([&](int n) { heard += n; }, owner->Token());
  event.Add([&](int n) { heard += 10 * n; }, std::weak_ptr<int>(shared));
  event.Add([&](int n) { heard += 100 * n; });
  event.Invoke(1);
  EXPECT_EQ(heard, 111);
  owner.reset();
  shared.reset();
  event.Invoke(1);
  // Only the unowned listener still adds its 100: 111 + 100 = 211.
  EXPECT_EQ(heard, 211);
  EXPECT_EQ(event.ListenerCount(), 1u);

  // Handles that track their own liveness bind through a function and a key.
  static bool livingKeys[2] = {true, true};
  // The key 1 is handed back to the function at each check. The array is static so that the lambda
  // can read it without a capture.
  event.Add([&](int n) { heard += 1000 * n; }, OwnerToken([](std::uint64_t key) { return livingKeys[key]; }, 1));
  event.Invoke(1);
  EXPECT_EQ(heard, 1311);
  livingKeys[1] = false;
  event.Invoke(1);
  EXPECT_EQ(heard, 1411);

  // An owner that ends while the event fires is skipped for the rest of that firing.
  Lifetime ending;
  event.Clear();
  // Added first so that the owner ends before the second listener's turn comes.
  event.Add([&](int) { ending.End(); });
  event.Add([&](int) { heard = -1; }, ending.Token());
  event.Invoke(1);
  EXPECT_EQ(heard, 1411);
}

TEST(Event, SubscriptionsMayOutliveTheEvent) {
  Subscription subscription;
  {
    Event<> event;
    subscription = event.Add([] {});
  }
  subscription.Unsubscribe();
  auto original = std::make_unique<Lifetime>();
  const Lifetime copy = *original;
  const OwnerToken copied(copy.Token());
  original.reset();
  EXPECT_TRUE(copied.Alive()) << "a copied owner is a new owner";
}

TEST(Event, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  test::ExpectedError expected("event listener failed: boom");
  Event<> event;
  bool ran = false;
  event.Add([] { throw std::runtime_error("boom"); });
  event.Add([&] { ran = true; });
  event.Invoke();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace cs
