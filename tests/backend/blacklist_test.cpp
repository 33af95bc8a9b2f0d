/*
 * Checks the block list, the counters and their reset on an account change, with the backend's
 * answers held back and given by hand. Each request stores its callback in HeldRecords; a test
 * then changes state while the request is open and calls the stored callback with a result or an
 * error. That makes late answers, overlapping requests and failed uploads repeatable without
 * threads or waiting. The PFAccount test works on static objects and has to restore them at its
 * end.
 */
#include "backend/blacklist.h"

#include "backend/pf_account.h"

#include "support/log_guard.h"
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <deque>

namespace cs {
namespace {

// Holds every backend call until the test answers it, so requests in flight can be observed.
class HeldRecords : public PlayerRecords {
 public:
  void ListFriends(FriendsDone done) override { friendCalls.push_back(std::move(done)); }
  // The callback is dropped, so nothing that waits for a removal to finish can be tested with this
  // class.
  void RemoveFriend(const std::string&, Done) override {}
  void GetStatistic(const std::string& name, StatisticDone done) override {
    gets.push_back(name);
    statGets.push_back(std::move(done));
  }
  void UpdateStatistic(const std::string&, std::int32_t value, Done done) override {
    writes.push_back(value);
    statWrites.push_back(std::move(done));
  }

  // These must be deques: an answered upload may start the next one, which appends to the same
  // container while its front callback is still running. A vector could move its elements at that
  // moment; a deque keeps references valid on push_back.
  std::deque<FriendsDone> friendCalls;
  std::deque<StatisticDone> statGets;
  std::deque<Done> statWrites;
  std::vector<std::string> gets;
  std::vector<std::int32_t> writes;
};

// Numbers start at 1, so entry 0 has the id 1000000000000001 in 16 hex digits.
std::vector<FriendEntry> Friends(int count) {
  std::vector<FriendEntry> out;
  for (int i = 1; i <= count; ++i) out.push_back({fmt::format("{:016X}", 0x1000000000000000ull + i), "p"});
  return out;
}

TEST(Blacklist, EncodesRunsWithTheirOwnCountByteAndAtMost255Ids) {
  HeldRecords records;
  Blacklist list(&records);
  for (const FriendEntry& f : Friends(300)) list.Add(f.id, f.displayName);
  struct Case {
    int index, count, expected;
  };
  // A run is cut at the end of the list, so index 290 of 300 leaves 10. The count is a single
  // byte, so a request for 300 gives 255, and a start at the end gives 0.
  for (Case c :
       {Case{0, 60, 60}, Case{60, 60, 60}, Case{120, 60, 60}, Case{290, 60, 10}, Case{0, 300, 255}, Case{300, 60, 0}}) {
    Quarlo::Net::Packet packet(4096);  // 255 ids pass one wire packet; the count byte still caps them
    list.EncodeBytes(packet, c.index, c.count);
    packet.Position = 0;
    ASSERT_EQ(packet.ReadByte(), c.expected) << c.index << "," << c.count;
    if (c.expected > 0) {
      // The run starts with the entry at its index: index 60 must give the 61st id, which ends in
      // 3D.
      EXPECT_EQ(packet.ReadUInt64(), 0x1000000000000000ull + c.index + 1);
    }
  }
}

TEST(Blacklist, FetchKeepsOldIdsRemoveTakesOneEntryAndResetForgetsTheAccount) {
  HeldRecords records;
  Blacklist list(&records);
  list.Add("ABC", "old");
  list.CheckRetrieve();
  list.CheckRetrieve();  // a fetch runs: no second one
  ASSERT_EQ(records.friendCalls.size(), 1u);
  records.friendCalls.front()(std::nullopt, {{"00000000000000FF", "a"}, {"00000000000000FF", "a"}, {"zz", "b"}});
  EXPECT_TRUE(list.IsRetrieved);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.IsBlocking(0xABC));  // the set is not emptied by a fetch
  EXPECT_TRUE(list.IsBlocking(0));      // an id that is not hexadecimal counts as 0
  // Removing lowers the count from 3 to 2 and also takes the id out of the blocking set.
  list.Remove("00000000000000FF");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.IsBlocking(0xFF));

  // A fetch of the old account that answers after another account logged in changes nothing.
  list.Retrieve();
  // Ids of players who blocked this one are checked by IsBlockingOrBeen, and Reset must clear them
  // too.
  list.AddBeenBlocked(7);
  list.Reset();
  // This answers the second fetch, which was opened before the reset. If it were accepted, the new
  // account would get the old one's friends.
  records.friendCalls.back()(std::nullopt, {{"0000000000000001", "x"}});
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.IsBlockingOrBeen(0xABC));
  EXPECT_FALSE(list.IsBlockingOrBeen(7));
  EXPECT_FALSE(list.IsBlockingOrBeen(1));
  EXPECT_FALSE(list.IsRetrieved);
}

TEST(Blacklist, FailedFetchLogsItsCodeNameAndKeepsTheList) {
  HeldRecords records;
  Blacklist list(&records);
  list.Add("A1", "n");
  bool called = false;
  list.Retrieve([&] { called = true; });
  test::ExpectedError guard("Get friend list error code = ServiceUnavailable");
  records.friendCalls.front()(BackendError{1123, "ServiceUnavailable", "down"}, {});
  // The caller is told the fetch has ended even when it failed, and retrieving is cleared so that
  // a new one can start.
  EXPECT_TRUE(called);
  EXPECT_FALSE(list.retrieving);
  EXPECT_FALSE(list.IsRetrieved);
  EXPECT_EQ(list.Count(), 1);
}

TEST(IncreseStatists, IncrementsDuringARequestGoOutInOneLaterAbsoluteUpload) {
  HeldRecords records;
  IncreseStatists kicked("_kicked", &records);
  kicked.Increse();
  kicked.Increse();
  kicked.Increse();
  ASSERT_EQ(records.gets, std::vector<std::string>{"_kicked"});
  // The first increment asks for the stored value and the other two only add to the count. The
  // answer of 4 plus 3 waiting increments gives one upload of 7.
  records.statGets.front()(std::nullopt, 4);
  EXPECT_EQ(records.writes, std::vector<std::int32_t>{7});
  kicked.Increse();  // while the upload runs
  EXPECT_EQ(records.writes.size(), 1u);
  // The end of the first upload starts the second, which carries the whole count of 8 and not a
  // difference of 1.
  records.statWrites.front()(std::nullopt);
  EXPECT_EQ(records.writes, (std::vector<std::int32_t>{7, 8}));
  // A failed upload keeps the count; the next increment carries it.
  records.statWrites.back()(BackendError{1123, "ServiceUnavailable", "down"});
  kicked.Increse();
  // The failed 8 is still the local count, so one more makes 9 and no increment is lost.
  EXPECT_EQ(records.writes.back(), 9);
}

TEST(IncreseStatists, AnotherAccountStartsFromItsOwnCountNotTheOldOne) {
  HeldRecords records;
  IncreseStatists blocked("_blocked", &records);
  blocked.Increse();
  records.statGets.front()(std::nullopt, 50);
  ASSERT_EQ(records.writes.back(), 51);
  blocked.Reset();
  records.statWrites.front()(std::nullopt);  // the old account's upload ends after the switch
  // After the reset the stored value must be asked for again: 2 plus 1 gives 3, where the old
  // account's count would have given 52.
  blocked.Increse();
  ASSERT_EQ(records.gets.size(), 2u);
  records.statGets.back()(std::nullopt, 2);
  EXPECT_EQ(records.writes.back(), 3);
}

TEST(PFAccount, LoggingInToAnotherAccountDropsTheOldBlocksAndCounts) {
  HeldRecords records;
  PFAccount::SetRecords(&records);
  PFAccount::UpdateAccountInfo(AccountInfo{.id = "1000000000000001"});
  PFAccount::Blacklist.Add("2000000000000002", "rival");
  PFAccount::KickedStatists.Increse();
  // The stored 9 plus the waiting increment makes 10, the value that has to survive a second login
  // to the same account.
  records.statGets.front()(std::nullopt, 9);
  PFAccount::UpdateAccountInfo(AccountInfo{.id = "1000000000000001"});  // the same account again keeps everything
  EXPECT_TRUE(PFAccount::Blacklist.IsBlocking(0x2000000000000002));
  EXPECT_EQ(PFAccount::KickedStatists.current, 10);
  PFAccount::UpdateAccountInfo(AccountInfo{.id = "3000000000000003"});
  EXPECT_EQ(PFAccount::Blacklist.Count(), 0);
  EXPECT_FALSE(PFAccount::Blacklist.IsBlocking(0x2000000000000002));
  EXPECT_EQ(PFAccount::KickedStatists.current, 0);
  EXPECT_FALSE(PFAccount::KickedStatists.downloaded);
  // PFAccount is static and would keep a pointer to the local records after the test, so it is
  // reset and detached here.
  PFAccount::Reset();
  PFAccount::SetRecords(nullptr);
}

}  // namespace
}  // namespace cs
