#pragma once
// A room server on free loopback ports, with short timings, for each test.
#include "server/rooms/room_server.h"
#include "server/rooms/rooms_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cs::test {

class RoomsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  void Start(rooms::Admission admission = {}, std::function<void()> poll = {}) {
    server_.reset();
    rooms::RoomServerOptions options;
    options.lobbyPort = 0;
    options.gamePort = 0;
    options.settings = settings_;
    options.admission = std::move(admission);
    options.poll = std::move(poll);
    // The rules' tests send from several sockets one after the other and expect the rules to take them in that
    // order, which one thread on the game port keeps (the port's own tests cover several).
    options.gameThreads = 1;
    server_ = std::make_unique<rooms::RoomServer>(options);
    ASSERT_TRUE(server_->Start());
  }

  IpEndpoint Lobby() const { return server_->LobbyEndpoint(); }
  IpEndpoint Game() const { return server_->GameEndpoint(); }

  /// A client that has checked in; ids start at 0x1000.
  std::unique_ptr<RoomsClient> Player(std::uint64_t n, int version = rooms::kLobbyVersion) {
    auto client = std::make_unique<RoomsClient>(Lobby(), 0x1000 + n, version);
    EXPECT_TRUE(client->Checkin());
    return client;
  }

  rooms::RoomSettings settings_ = [] {
    rooms::RoomSettings s;
    s.resendMs = 100;
    return s;
  }();
  std::unique_ptr<rooms::RoomServer> server_;
};

}  // namespace cs::test
