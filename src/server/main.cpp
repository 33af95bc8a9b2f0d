// countersteer-server: the game's backend service, and its operator commands.
#include "engine/base/log.h"
#include "server/service.h"

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  CLI::App app{"Countersteer backend service"};
  std::string dataDir, configFile, portFile;
  int httpPort = -1;
  int banHours = 0;
  std::vector<std::string> command;
  app.add_option("--data-dir", dataDir, "folder of the database, saved files, content and outbox")->required();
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
    return app.exit(e);
  }

  if (!command.empty()) {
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

  // SIGTERM and SIGINT are taken by one watcher thread, which stops the service cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  cs::Service service(config);
  if (cs::Status s = service.Start(); !s) {
    cs::Log::Error("{}", s.Message());
    return 1;
  }
  cs::Log::Info("service listening on HTTP port {}", service.HttpPort());
  if (!portFile.empty()) {
    std::string staged = portFile + ".new";
    std::ofstream(staged) << service.HttpPort() << "\n";
    std::rename(staged.c_str(), portFile.c_str());
  }
  std::thread watcher([&service, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (signal != SIGUSR1) cs::Log::Info("stopping on signal {}", signal);
    service.Stop();
  });
  service.Run();
  // Wake the watcher if the service ended on its own.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  return 0;
}
