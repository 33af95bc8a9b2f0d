#pragma once
// Reads the game database from the asset folder: data/database.json holds the root's own fields; each table is
// data/<table>.json; cars and tracks have a file each, listed in order by their table file. The resource set
// serves the result as "Data/TX Database" (data_resources.h).
#include "data/tx_database.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

/// The files the car models and tracks were read from, in table order (for messages about them).
struct DatabaseSources {
  std::vector<std::string> carFiles;
  std::vector<std::string> trackFiles;
};

/// The database read from `assetRoot`, not yet prepared; none, with the file and key in `error`, when a file is
/// missing or does not fit its record.
std::unique_ptr<TXDatabase> LoadTXDatabase(const std::string& assetRoot, std::string& error,
                                           DatabaseSources* sources = nullptr);

/// The text of a resource ("AI/rookie" reads AI/rookie.json) from the registered resource set; none when there
/// is no such resource or no set.
std::optional<std::string> LoadTextResource(const std::string& resourcePath);

}  // namespace cs
