#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/base/status.h"

namespace cs {

// A region the hosting look-ups offer: where to probe it and where its room server listens.
struct ServiceRegion {
  std::string name;
  std::string probeHost = "127.0.0.1";
  std::string serverAddress = "127.0.0.1";
  int lobbyPort = 56100;
  int gamePort = 56101;
};

// What the service reads from its config file; the defaults run on loopback.
struct ServiceConfig {
  std::string dataDir;
  std::string bind = "127.0.0.1";
  int httpPort = 56080;
  int echoPort = 3075;
  // Each echo waits this long: a loopback ping would otherwise read 0, which the game takes for no answer.
  int echoDelayMs = 5;
  std::string publicUrl;  // empty: http(s)://bind:port
  std::string certificate, key;
  std::string titleId;  // empty: any title id is accepted
  std::vector<std::pair<std::string, std::string>> titleData;
  std::vector<ServiceRegion> regions;
  std::string buildId = "countersteer-11";
  // Shown by room servers on other hosts when they ask about a check-in; empty: none may ask.
  std::string roomsKey;
  std::string countryCode = "US", city = "Local";
  double latitude = 0, longitude = 0;
  std::vector<std::string> administrators;
  std::size_t maxBodyBytes = 8u << 20;

  static Status Load(const std::string& path, ServiceConfig& config);
};

// The backend service: HTTP API, signed file downloads and the UDP echo.
class Service {
 public:
  explicit Service(ServiceConfig config);
  ~Service();

  // Opens the data folder and binds the ports; the ports actually bound are then known.
  Status Start();
  // Serves until Stop is called (from any thread or a signal watcher).
  void Run();
  void Stop();
  int HttpPort() const;
  // Whether the account with this player id (its id read as hexadecimal) logged in, or used its session, from
  // this IPv4 address (host order) within a session's lifetime. Safe from any thread.
  bool LoggedInFrom(std::uint64_t playerId, std::uint32_t address) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Operator commands on a data folder: grant, ban, unban, title-data, content, fault.
Status RunOperatorCommand(const std::string& dataDir, const std::vector<std::string>& args);

}  // namespace cs
