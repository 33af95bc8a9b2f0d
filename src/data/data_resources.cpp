/*
 * Connects the game data to the resource set: RegisterData adds the database entry and the text
 * loader and remembers the set, which DataResources() then hands out.
 */
#include "data/data_resources.h"

#include "data/database_loader.h"
#include "engine/base/files.h"
#include "engine/base/log.h"

namespace cs {
namespace {

// A plain pointer that owns nothing, so the registered set must outlive its use here.
Resources*& Registered() {
  static Resources* resources = nullptr;
  return resources;
}

}  // namespace

void RegisterData(Resources& resources, std::string assetRoot) {
  // This loader copies the root because the next one moves it away.
  resources.AddAsset<TXDatabase>("Data/TX Database", [root = assetRoot]() -> std::shared_ptr<TXDatabase> {
    std::string error;
    std::shared_ptr<TXDatabase> database = LoadTXDatabase(root, error);
    if (!database) Log::Error("{}", error);
    return database;
  });
  resources.AddLoader<TextAsset>([root = std::move(assetRoot)](std::string_view path) -> std::shared_ptr<TextAsset> {
    // The .json file wins when both exist.
    for (const char* extension : {".json", ".txt"}) {
      if (auto text = ReadAllText(root + "/" + std::string(path) + extension)) {
        return std::make_shared<TextAsset>(TextAsset{std::move(*text)});
      }
    }
    return nullptr;
  });
  Registered() = &resources;
}

Resources* DataResources() {
  return Registered();
}

}  // namespace cs
