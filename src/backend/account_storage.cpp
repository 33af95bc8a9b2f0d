/*
 * Turns account storage calls into service calls with compact JSON bodies, and their replies into
 * maps, lists and error texts. Reads, updates and listings take one round trip. An upload takes
 * three: initiate yields an address, the bytes go there by a PUT, and finalize or abort ends it.
 * `alive_` guards the wait for initiate, and `puts_` holds the PUT while it runs.
 */
#include "backend/account_storage.h"

#include "backend/backend_service.h"
#include "engine/base/json.h"
#include "engine/net/http_client.h"

#include <utility>

namespace cs {
namespace {

struct KeyList {
  std::vector<std::string> keys;
  void Fields(FieldVisitor& v) { v("keys", keys); }
};

struct UserDataUpdate {
  std::map<std::string, std::string> data;
  std::vector<std::string> remove;
  void Fields(FieldVisitor& v) {
    v("data", data);
    v("remove", remove);
  }
};

struct FileNames {
  std::vector<std::string> names;
  void Fields(FieldVisitor& v) { v("names", names); }
};

// A missing key and a value that is not a string both give an empty text, so callers need not tell
// them apart.
std::string Text(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.Find(key);
  return value != nullptr && value->IsString() ? value->AsString() : std::string();
}

std::string ErrorText(const BackendError& error) {
  return error.name + " (" + std::to_string(error.code) + "): " + error.message;
}

}  // namespace

bool BackendAccountStorage::IsAuthenticated() const {
  return service_.LoggedIn();
}

void BackendAccountStorage::GetUserData(std::vector<std::string> keys, UserDataDone done) {
  const std::string body = keys.empty() ? "{}" : ToJson(KeyList{std::move(keys)}, JsonStyle::Compact);
  service_.Call("userData/get", body,
                [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
                  std::map<std::string, std::string> records;
                  // After an error, or when `data` is not an object, the map stays empty and
                  // `done` still runs.
                  if (const JsonValue* list = data.Find("data"); !error && list != nullptr && list->IsObject())
                    for (const auto& [key, record] : list->Members()) records[key] = Text(record, "value");
                  done(error, std::move(records));
                });
}

void BackendAccountStorage::UpdateUserData(std::map<std::string, std::string> data, std::vector<std::string> remove,
                                           Done done) {
  UserDataUpdate body{std::move(data), std::move(remove)};
  service_.Call("userData/update", ToJson(body, JsonStyle::Compact),
                [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue&) { done(error); });
}

void BackendAccountStorage::ListFiles(FilesDone done) {
  service_.Call("files/list", "{}",
                [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
                  std::vector<AccountFile> files;
                  // An entry without a name or url is kept, with an empty text in its place.
                  if (const JsonValue* list = data.Find("files"); !error && list != nullptr && list->IsArray())
                    for (const JsonValue& item : list->Items())
                      files.push_back({Text(item, "name"), Text(item, "url")});
                  done(error, std::move(files));
                });
}

void BackendAccountStorage::UploadFile(const std::string& name, std::vector<std::uint8_t> bytes, UploadDone done) {
  // One body serves initiate, abort and finalize, so all three name the same file.
  const std::string names = ToJson(FileNames{{name}}, JsonStyle::Compact);
  service_.Call(
      "files/initiate", names,
      [this, alive = std::weak_ptr<bool>(alive_), names, bytes = std::move(bytes), done = std::move(done)](
          const std::optional<BackendError>& error, const JsonValue& data) mutable {
        // `this` may be touched only after this check; `done` does not run when it fails.
        if (alive.expired()) return;  // the storage went with its account
        if (error) {
          done(ErrorText(*error));
          return;
        }
        // Exactly one upload is expected, as one name was sent; any other count, or a missing url,
        // ends in the error below.
        std::string url;
        if (const JsonValue* uploads = data.Find("uploads");
            uploads != nullptr && uploads->IsArray() && uploads->Size() == 1)
          url = Text(uploads->Items()[0], "url");
        if (url.empty()) {
          done(std::string("the service named no upload address"));
          return;
        }
        std::erase_if(puts_, [](const NetRequest& r) { return !r.Pending(); });
        // This reply uses `this` without an `alive` check: `puts_` holds the request, and
        // destroying the storage drops it unanswered.
        puts_.push_back(
            http_.Put(url, std::move(bytes), [this, names, done = std::move(done)](HttpResponse& response) mutable {
              if (!response.Ok()) {
                // Leave no upload open, or the next one would be refused as pending.
                service_.Call("files/abort", names, [](const std::optional<BackendError>&, const JsonValue&) {});
                done(response.error);
                return;
              }
              // Success is reported only once finalize answers; the arrival of the bytes alone
              // does not count as stored.
              service_.Call("files/finalize", names,
                            [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue&) {
                              done(error ? std::optional<std::string>(ErrorText(*error)) : std::nullopt);
                            });
            }));
      });
}

}  // namespace cs
