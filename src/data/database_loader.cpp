/*
 * Builds the game database from its JSON files, one table after another. ReadRecord fills a record
 * from a single file, and ReadListed follows a table's list of names and reads one file per entry
 * through ReadRecord. LoadTXDatabase chains them and gives back either a complete database or
 * nothing. LoadTextResource is separate: it asks the registered resource set for a text and needs
 * RegisterData to have run.
 */
#include "data/database_loader.h"

#include "data/data_resources.h"
#include "engine/base/files.h"
#include "engine/base/json.h"

#include <string_view>

namespace cs {
namespace {

// Works for any record FromJson can fill. The path is put in front of the message so that the
// error names the file at fault.
template <class Record>
bool ReadRecord(const std::string& file, Record& record, std::string& error) {
  const auto text = ReadAllText(file);
  if (!text) {
    error = file + ": missing or unreadable";
    return false;
  }
  if (Status read = FromJson(*text, record); !read) {
    error = file + ": " + read.Message();
    return false;
  }
  return true;
}

/// A table whose entries live in a file each: the table file lists the entry files in order under `key`.
template <class Entry>
bool ReadListed(const std::string& dataFolder, const std::string& table, const char* key, const char* entryFolder,
                std::vector<Entry>& entries, std::vector<std::string>& files, std::string& error) {
  const std::string file = dataFolder + "/" + table + ".json";
  const auto text = ReadAllText(file);
  if (!text) {
    error = file + ": missing or unreadable";
    return false;
  }
  JsonValue document;
  if (Status parsed = JsonValue::Parse(*text, document); !parsed) {
    error = file + ": " + parsed.Message();
    return false;
  }
  const JsonValue* list = document.Find(key);
  if (!list || !list->IsArray()) {
    error = file + ": " + key + ": expected a list of file names";
    return false;
  }
  entries.clear();
  // Sized up front so each file is read straight into its slot, and entry i always belongs to name
  // i of the list.
  entries.resize(list->Items().size());
  for (std::size_t i = 0; i < list->Items().size(); ++i) {
    const JsonValue& name = list->Items()[i];
    // Any name containing ".." is refused, which stops a listed name from stepping up out of the
    // entry folder. The index in the message counts from 0, so "tracks[2]" is the third name.
    if (!name.IsString() || name.AsString().empty() || name.AsString().find("..") != std::string::npos) {
      error = file + ": " + key + "[" + std::to_string(i) + "]: expected a file name";
      return false;
    }
    // Added in step with the entries, so files[i] names the source of entries[i]. The path is
    // relative to the asset root, unlike the full path in error messages. The list is not cleared
    // here; the caller passes an empty one.
    files.push_back(std::string("data/") + entryFolder + "/" + name.AsString());
    if (!ReadRecord(dataFolder + "/" + entryFolder + "/" + name.AsString(), entries[i], error)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<TXDatabase> LoadTXDatabase(const std::string& assetRoot, std::string& error, DatabaseSources* sources) {
  auto database = std::make_unique<TXDatabase>();
  DatabaseSources read;
  const std::string data = assetRoot + "/data";
  // Presents only the root's own fields to the JSON reader, so database.json is read without its
  // tables. It holds a reference, so the values land in the real database.
  struct Root final {
    TXDatabase& database;
    void Fields(FieldVisitor& v) { database.RootFields(v); }
  } root{*database};
  // The && chain stops at the first failure: later files are not opened, and `error` keeps the
  // message of the file that failed.
  const bool ok = ReadRecord(data + "/database.json", root, error) &&
                  ReadListed(data, "dbCars", "carDefines", "cars", database->dbCars.carDefines, read.carFiles, error) &&
                  ReadRecord(data + "/dbEngines.json", database->dbEngines, error) &&
                  ReadRecord(data + "/dbTires.json", database->dbTires, error) &&
                  ReadRecord(data + "/dbParts.json", database->dbParts, error) &&
                  ReadRecord(data + "/dbRims.json", database->dbRims, error) &&
                  ReadRecord(data + "/dbLugs.json", database->dbLugs, error) &&
                  ReadRecord(data + "/dbDampers.json", database->dbDampers, error) &&
                  ReadRecord(data + "/dbBrakes.json", database->dbBrakes, error) &&
                  ReadRecord(data + "/dbSpoilers.json", database->dbSpoilers, error) &&
                  ReadRecord(data + "/dbBumpers.json", database->dbBumpers, error) &&
                  ReadRecord(data + "/dbPlugins.json", database->dbPlugins, error) &&
                  ReadRecord(data + "/dbInteriors.json", database->dbInteriors, error) &&
                  ReadRecord(data + "/dBColors.json", database->dBColors, error) &&
                  ReadRecord(data + "/dBApplique.json", database->dBApplique, error) &&
                  ReadRecord(data + "/dBDecal.json", database->dBDecal, error) &&
                  ReadRecord(data + "/dBAIDrivers.json", database->dBAIDrivers, error) &&
                  ReadListed(data, "dBTracks", "tracks", "tracks", database->dBTracks.tracks, read.trackFiles, error) &&
                  ReadRecord(data + "/dBPairs.json", database->dBPairs, error);
  if (!ok) return nullptr;
  // Handed over only on success; after a failure the caller's lists are as they were.
  if (sources) *sources = std::move(read);
  return database;
}

std::optional<std::string> LoadTextResource(const std::string& resourcePath) {
  Resources* resources = DataResources();
  if (!resources) return std::nullopt;
  const auto asset = resources->Load<TextAsset>(resourcePath);
  if (!asset) return std::nullopt;
  return asset->text;
}

}  // namespace cs
