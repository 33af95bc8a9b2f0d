#pragma once
// Follows every reference of the game database: default parts, rims, tires and engines of the car models,
// suit and interior paths, twins, tracks' parents and drivers, AI cars, decal ids. The tests run it.
#include "data/database_loader.h"
#include "data/tx_database.h"

#include <string>
#include <vector>

namespace cs {

class Resources;

/// One broken reference: the file it is written in, the key that holds it and what is wrong.
struct ContentProblem {
  std::string file;
  std::string key;
  std::string message;
  std::string ToString() const { return file + ": " + key + ": " + message; }
};

/// Checks a prepared database (InitRuntime has run); empty when every reference resolves. Given the game's
/// resources, every track offered in some mode must also have its scene among them.
std::vector<ContentProblem> ValidateDatabase(const TXDatabase& database, const DatabaseSources& sources,
                                             const Resources* scenes = nullptr);

}  // namespace cs
