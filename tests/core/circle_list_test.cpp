/*
 * Tests for a ring laid over a shared vector that grows until it reaches its capacity and then
 * overwrites its oldest entry. The cases follow the ring from empty through filling to wrapping,
 * then check which constructor arguments it refuses and how a stored vector with its head, tail
 * and full flag becomes a working ring again. Indexing runs from oldest to newest wherever the
 * head sits, and the Items helper relies on that.
 */
#include "core/circle_list.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

std::vector<int> Items(const CircleList<int>& ring) {
  std::vector<int> items;
  items.reserve(static_cast<std::size_t>(ring.Count()));
  for (int i = 0; i < ring.Count(); ++i) items.push_back(ring[i]);
  return items;
}

TEST(CircleList, OverwritesTheOldestOnceFull) {
  CircleList<int> ring(std::make_shared<std::vector<int>>(), 10);
  for (int i = 0; i <= 8; ++i) ring.Add(i);
  EXPECT_EQ(Items(ring), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // The tenth value fills the last slot, yet Full stays false and Tail is 10, one past the end.
  // The flag turns true once an older value has been overwritten.
  ring.Add(9);
  EXPECT_FALSE(ring.Full());
  EXPECT_EQ(ring.Tail(), 10);
  EXPECT_EQ(ring.TailValue(), 9);
  // 10 to 14 land in slots 0 to 4, so the oldest survivor is 5 in slot 5, and head and tail meet
  // there.
  for (int i = 10; i <= 14; ++i) ring.Add(i);
  EXPECT_EQ(Items(ring), (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_TRUE(ring.Full());
  EXPECT_EQ(ring.Head(), 5);
  EXPECT_EQ(ring.Tail(), 5);
  // Five more values fill slots 5 to 9, and the head wraps to slot 0, which holds 10.
  for (int i = 15; i <= 19; ++i) ring.Add(i);
  EXPECT_EQ(ring.Head(), 0);
  EXPECT_EQ(ring.HeadValue(), 10);
  EXPECT_EQ(ring.TailValue(), 19);
}

TEST(CircleList, EmptyRingGivesDefaults) {
  CircleList<int> ring(std::make_shared<std::vector<int>>(), 3);
  EXPECT_EQ(ring.HeadValue(), 0);
  EXPECT_EQ(ring.TailValue(), 0);
  ring.Add(7);
  EXPECT_EQ(ring.HeadValue(), 7);
  EXPECT_EQ(ring.TailValue(), 7);
  EXPECT_THROW(ring[1], std::out_of_range);
}

TEST(CircleList, RefusesSmallCapacitiesAndFullLists) {
  for (const int capacity : {1, 0, -4}) {
    try {
      CircleList<int> ring(std::make_shared<std::vector<int>>(std::vector<int>{1}), capacity);
      ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "maxLength can not <= 1!");
    }
  }
  // This constructor takes an empty list; a filled one must come with its head, tail and full
  // flag.
  EXPECT_THROW(CircleList<int>(std::make_shared<std::vector<int>>(std::vector<int>{1}), 5), std::invalid_argument);
  CircleList<int> ring(std::make_shared<std::vector<int>>(), 4);
  ring.Add(1);
  // Clear reports the bad capacity after it has emptied the ring and stored the new value, hence
  // the count of 0 and MaxLength of 1.
  EXPECT_THROW(ring.Clear(1), std::invalid_argument);
  EXPECT_EQ(ring.Count(), 0);
  EXPECT_EQ(ring.MaxLength(), 1);
}

TEST(CircleList, RestoredRingContinuesWhereItStopped) {
  auto stored = std::make_shared<std::vector<int>>(std::vector<int>{3, 1, 2});  // 1, 2, 3 oldest first
  CircleList<int> ring(stored, 3, 1, 1, true);
  // 4 replaces 1 in slot 1 and the head moves to slot 2, so reading from there gives 2, 3, 4.
  ring.Add(4);
  EXPECT_EQ(Items(ring), (std::vector<int>{2, 3, 4}));
}

TEST(CircleList, RestoreRefusesStateThatBreaksTheInvariants) {
  struct Case {
    int elements, maxLength, head, tail;
    bool full;
  };
  const Case broken[] = {
      {3, 1, 0, 3, false},   // capacity below 2
      {3, 5, 1, 3, false},   // not full, head not 0
      {3, 5, 0, 2, false},   // tail not the count
      {6, 5, 0, 6, false},   // more elements than the capacity
      {4, 5, 2, 2, true},    // full with fewer than MaxLength elements
      {5, 5, 2, 3, true},    // full, head differs from tail
      {5, 5, 5, 5, true},    // full, head outside the list
      {5, 5, -1, -1, true},  // negative head
  };
  for (const auto& c : broken) {
    auto list = std::make_shared<std::vector<int>>(c.elements, 0);
    EXPECT_THROW(CircleList<int>(list, c.maxLength, c.head, c.tail, c.full), std::invalid_argument)
        << c.maxLength << " " << c.head << " " << c.tail;
  }
  // A partly filled ring is accepted with head 0 and tail equal to its count.
  EXPECT_NO_THROW(CircleList<int>(std::make_shared<std::vector<int>>(3, 0), 5, 0, 3, false));
}

}  // namespace
}  // namespace cs
