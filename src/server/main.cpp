// countersteer-server: the game's backend service with its room server, and its operator commands.
#include "engine/base/log.h"
#include "server/rooms/remote_admission.h"
#include "server/rooms/room_server.h"
#include "server/service.h"

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

namespace {

// Parses the options and then takes one of three paths: the room server alone, a single operator
// command, or the full service with an optional room server. The rooms-only path is tested first,
// so a command given along with it is not run. The result is the process exit code.
int Run(int argc, char** argv) {
  CLI::App app{"Countersteer backend service"};
  std::string dataDir, configFile, portFile;
  // -1 means the option was not given, because 0 is a valid request for any free port.
  int httpPort = -1;
  int banHours = 0;
  bool roomsOnly = false, openAdmission = false;
  int lobbyPort = -1, gamePort = -1;
  std::vector<std::string> command;
  app.add_option("--data-dir", dataDir, "folder of the database, saved files, content and outbox");
  app.add_flag(
      "--rooms-only", roomsOnly,
      "run the room server alone, for a further region; it asks the backend named in its config about check-ins");
  app.add_flag("--open-admission", openAdmission,
               "admit any player id at the room server, without a login from that address (load tests)");
  app.add_option("--lobby-port", lobbyPort, "room server lobby UDP port (0: any free port); overrides the config");
  app.add_option("--game-port", gamePort, "room server game UDP port (0: any free port); overrides the config");
  app.add_option("--config", configFile, "JSON config file");
  app.add_option("--http-port", httpPort, "HTTP port (0: any free port); overrides the config");
  app.add_option("--port-file", portFile, "file that receives the HTTP port once the service answers");
  app.add_option("command", command,
                 "operator command: grant ACCOUNT KEY VALUE | ban ACCOUNT [--hours N] | unban ACCOUNT | "
                 "title-data KEY VALUE | content FILE | fault OPERATION CODE [COUNT] | fault clear");
  app.add_option("--hours", banHours, "with ban: how long the ban lasts (absent or 0: for ever)");
  app.allow_extras(false);
  app.prefix_command(false);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives as a ParseError; exit prints the fitting text and returns
    // the matching code.
    return app.exit(e);
  }

  if (dataDir.empty() && !roomsOnly) {
    std::fprintf(stderr, "--data-dir is required\n");
    return 1;
  }

  cs::rooms::RoomServerOptions rooms;
  bool roomsEnabled = true;
  if (!configFile.empty()) {
    if (cs::Status s = cs::rooms::LoadRoomOptions(configFile, rooms, roomsEnabled); !s) {
      cs::Log::Error("{}", s.Message());
      return 1;
    }
  }
  // Applied after the config file is loaded, so that the command line wins.
  if (lobbyPort >= 0) rooms.lobbyPort = lobbyPort;
  if (gamePort >= 0) rooms.gamePort = gamePort;

  // SIGTERM and SIGINT are taken by one watcher thread, which stops the servers cleanly; SIGUSR1 wakes it quietly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGUSR1);

  if (roomsOnly) {
    // Alone on another host the room server asks the backend about each check-in.
    if (!openAdmission) {
      if (rooms.backendUrl.empty() || rooms.backendKey.empty()) {
        std::fprintf(stderr,
                     "--rooms-only needs \"backendUrl\" and \"backendKey\" in the config's \"rooms\", or "
                     "--open-admission\n");
        return 1;
      }
      // Both callbacks below share ownership, which keeps the object alive as long as either of
      // them exists.
      auto remote = std::make_shared<cs::rooms::RemoteAdmission>(rooms.backendUrl, rooms.backendKey);
      rooms.admission = [remote](std::uint64_t player, std::uint32_t address) {
        // A steady clock reading has no calendar meaning; only the difference between two of them
        // is useful.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return remote->Check(player, address, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
      };
      rooms.poll = [remote] { remote->Poll(); };
    }
    // Threads inherit the signal mask, so the signals are blocked before Start can create any.
    // Otherwise a stop signal could reach a thread with the default action and end the process
    // before sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    cs::rooms::RoomServer server(rooms);
    if (cs::Status s = server.Start(); !s) {
      cs::Log::Error("{}", s.Message());
      return 1;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    cs::Log::Info("stopping on signal {}", signal);
    server.Stop();
    return 0;
  }

  if (!command.empty()) {
    // The parser has taken --hours out of the command words, so it is added back: a ban with
    // --hours 24 ends in "--hours", "24". Zero is left out and so stays a ban without end.
    if (banHours > 0) {
      command.push_back("--hours");
      command.push_back(std::to_string(banHours));
    }
    cs::Status result = cs::RunOperatorCommand(dataDir, command);
    if (!result) {
      std::fprintf(stderr, "%s\n", result.Message().c_str());
      return 1;
    }
    return 0;
  }

  cs::ServiceConfig config;
  config.dataDir = dataDir;
  if (!configFile.empty()) {
    if (cs::Status s = cs::ServiceConfig::Load(configFile, config); !s) {
      cs::Log::Error("{}", s.Message());
      return 1;
    }
  }
  if (httpPort >= 0) config.httpPort = httpPort;

  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection that the client has closed then returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // Declared before roomServer, whose admission callback refers to it, so the service is destroyed
  // after the room server.
  cs::Service service(config);
  if (cs::Status s = service.Start(); !s) {
    cs::Log::Error("{}", s.Message());
    return 1;
  }
  cs::Log::Info("service listening on HTTP port {}", service.HttpPort());
  // The room server admits a player only from where his account has logged in to this service.
  std::unique_ptr<cs::rooms::RoomServer> roomServer;
  if (roomsEnabled) {
    // With open admission the callback is left unset.
    if (!openAdmission)
      rooms.admission = [&service](std::uint64_t player, std::uint32_t address) {
        return service.LoggedInFrom(player, address) ? cs::rooms::Admit::Yes : cs::rooms::Admit::No;
      };
    roomServer = std::make_unique<cs::rooms::RoomServer>(rooms);
    // Another instance may hold the room ports (several test services on one host): the service still runs.
    if (cs::Status s = roomServer->Start(); !s) {
      cs::Log::Warning("no room server here: {}", s.Message());
      roomServer.reset();
    }
  }
  if (!portFile.empty()) {
    // The port is written to a side file and renamed into place, so a process waiting for the file
    // never reads it half written. The temporary stream closes at the end of its statement, before
    // the rename.
    std::string staged = portFile + ".new";
    std::ofstream(staged) << service.HttpPort() << "\n";
    std::rename(staged.c_str(), portFile.c_str());
  }
  // Waits for a stop signal on its own thread because Run below occupies the main one; Stop is
  // what makes Run return.
  std::thread watcher([&service, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (signal != SIGUSR1) cs::Log::Info("stopping on signal {}", signal);
    service.Stop();
  });
  service.Run();
  if (roomServer) roomServer->Stop();
  // Wake the watcher if the service ended on its own.
  pthread_kill(watcher.native_handle(), SIGUSR1);
  // A thread that is still joinable when destroyed terminates the program, so it is joined on this
  // path whichever way Run ended.
  watcher.join();
  return 0;
}

}  // namespace

// Exceptions that escape Run are logged and become exit code 1.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    cs::Log::Error("the service stopped on an error: {}", e.what());
    return 1;
  }
}
