#include "app/game_main.h"

#include "app/options.h"
#include "engine/base/log.h"

namespace cs {

int GameMain(int argc, char** argv) {
  Options options;
  if (const auto exit = ParseOptions(argc, argv, options)) return *exit;
  Log::Info("Countersteer {}", kVersion);
  return 0;
}

}  // namespace cs
