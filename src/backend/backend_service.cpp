#include "backend/backend_service.h"

#include "engine/base/json.h"
#include "engine/net/http_client.h"

#include <utility>
#include <vector>

namespace cs {
namespace {

constexpr int kUnavailable = 1123;
// Ours: the cloud function ran and failed, as opposed to the call failing.
constexpr int kScriptError = 1499;

BackendError ErrorOf(const HttpResponse& response) {
  JsonValue document;
  if (response.status != 0 && JsonValue::Parse(response.Text(), document)) {
    if (const JsonValue* error = document.Find("error"); error != nullptr && error->IsObject()) {
      BackendError out;
      if (const JsonValue* code = error->Find("code"); code != nullptr && code->AsInt64())
        out.code = static_cast<int>(*code->AsInt64());
      if (const JsonValue* name = error->Find("name"); name != nullptr && name->IsString()) out.name = name->AsString();
      if (const JsonValue* message = error->Find("message"); message != nullptr && message->IsString())
        out.message = message->AsString();
      if (const JsonValue* text = error->Find("text"); text != nullptr && text->IsString()) out.text = text->AsString();
      if (out.code != 0) return out;
    }
  }
  // No answer, or one that is not the service's: the service is as good as unavailable.
  return BackendError{kUnavailable, "ServiceUnavailable", response.error};
}

struct DeviceLogin {
  std::string titleId, kind, deviceId;
  bool create = false;
  void Fields(FieldVisitor& v) {
    v("titleId", titleId);
    v("kind", kind);
    v("deviceId", deviceId);
    v("create", create);
  }
};

struct PasswordLogin {
  std::string titleId, userName, email, password;
  void Fields(FieldVisitor& v) {
    v("titleId", titleId);
    if (!email.empty()) {
      v("email", email);
    } else {
      v("userName", userName);
    }
    v("password", password);
  }
};

struct Credentials {
  std::string userName, email, password;
  void Fields(FieldVisitor& v) {
    v("userName", userName);
    v("email", email);
    v("password", password);
  }
};

struct DeviceLink {
  std::string kind, deviceId;
  bool force = false;
  void Fields(FieldVisitor& v) {
    v("kind", kind);
    v("deviceId", deviceId);
    v("force", force);
  }
};

struct DisplayName {
  std::string displayName;
  void Fields(FieldVisitor& v) { v("displayName", displayName); }
};

struct Recovery {
  std::string titleId, email;
  void Fields(FieldVisitor& v) {
    v("titleId", titleId);
    v("email", email);
  }
};

struct ContentKey {
  std::string key;
  void Fields(FieldVisitor& v) { v("key", key); }
};

struct FileNames {
  std::vector<std::string> names;
  void Fields(FieldVisitor& v) { v("names", names); }
};

struct FriendId {
  std::string friendId;
  void Fields(FieldVisitor& v) { v("friendId", friendId); }
};

struct StatisticNames {
  std::vector<std::string> names;
  void Fields(FieldVisitor& v) { v("names", names); }
};

struct Statistic {
  std::string name;
  std::int32_t value = 0;
  void Fields(FieldVisitor& v) {
    v("name", name);
    v("value", value);
  }
};

struct StatisticsUpdate {
  std::vector<Statistic> statistics;
  void Fields(FieldVisitor& v) { v("statistics", statistics); }
};

std::string Text(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.Find(key);
  return value != nullptr && value->IsString() ? value->AsString() : std::string();
}

}  // namespace

BackendService::BackendService(HttpClient& http, std::string baseUrl, std::string titleId)
    : http_(http), baseUrl_(std::move(baseUrl)), titleId_(std::move(titleId)) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

void BackendService::Call(const std::string& name, std::string bodyJson, Reply done) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = baseUrl_ + "/api/" + name;
  request.headers.emplace_back("Content-Type", "application/json");
  if (!session_.empty()) request.headers.emplace_back("X-Session", session_);
  request.body.assign(bodyJson.begin(), bodyJson.end());
  std::erase_if(pending_, [](const NetRequest& r) { return !r.Pending(); });
  pending_.push_back(http_.Send(std::move(request), [done = std::move(done)](HttpResponse& response) {
    if (!response.Ok()) {
      done(ErrorOf(response), JsonValue());
      return;
    }
    JsonValue document;
    const JsonValue* data = nullptr;
    if (JsonValue::Parse(response.Text(), document)) data = document.Find("data");
    if (data == nullptr || !data->IsObject()) {
      done(BackendError{kUnavailable, "ServiceUnavailable", "malformed reply"}, JsonValue());
      return;
    }
    done(std::nullopt, *data);
  }));
}

void BackendService::Login(const std::string& call, std::string bodyJson, Reply done) {
  Call(call, std::move(bodyJson),
       [this, done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
         if (!error) {
           session_ = Text(data, "session");
           if (const JsonValue* account = data.Find("account"); account != nullptr) accountId_ = Text(*account, "id");
         }
         done(error, data);
       });
}

void BackendService::LoginWithDevice(const std::string& kind, const std::string& deviceId, bool create, Reply done) {
  Login("login/device", ToJson(DeviceLogin{titleId_, kind, deviceId, create}, JsonStyle::Compact), std::move(done));
}

void BackendService::LoginWithPassword(const std::string& userName, const std::string& email,
                                       const std::string& password, Reply done) {
  Login("login/password", ToJson(PasswordLogin{titleId_, userName, email, password}, JsonStyle::Compact),
        std::move(done));
}

void BackendService::RestoreSession(std::string session, std::string accountId) {
  session_ = std::move(session);
  accountId_ = std::move(accountId);
}

void BackendService::Logout() {
  session_.clear();
  accountId_.clear();
}

void BackendService::AddCredentials(const std::string& userName, const std::string& email, const std::string& password,
                                    Reply done) {
  Call("account/addCredentials", ToJson(Credentials{userName, email, password}, JsonStyle::Compact), std::move(done));
}

void BackendService::LinkDevice(const std::string& kind, const std::string& deviceId, bool force, Reply done) {
  Call("account/linkDevice", ToJson(DeviceLink{kind, deviceId, force}, JsonStyle::Compact), std::move(done));
}

void BackendService::SetDisplayName(const std::string& displayName, Reply done) {
  Call("account/displayName", ToJson(DisplayName{displayName}, JsonStyle::Compact), std::move(done));
}

void BackendService::SendRecoveryEmail(const std::string& email, Reply done) {
  Call("account/recover", ToJson(Recovery{titleId_, email}, JsonStyle::Compact), std::move(done));
}

void BackendService::GetTitleData(Reply done) {
  Call("titleData/get", "{}", std::move(done));
}

void BackendService::GetContentUrl(const std::string& key, Reply done) {
  Call("content/url", ToJson(ContentKey{key}, JsonStyle::Compact), std::move(done));
}

void BackendService::ListFiles(Reply done) {
  Call("files/list", "{}", std::move(done));
}

void BackendService::InitiateUpload(const std::string& name, Reply done) {
  Call("files/initiate", ToJson(FileNames{{name}}, JsonStyle::Compact), std::move(done));
}

void BackendService::FinalizeUpload(const std::string& name, Reply done) {
  Call("files/finalize", ToJson(FileNames{{name}}, JsonStyle::Compact), std::move(done));
}

void BackendService::AbortUpload(const std::string& name, Reply done) {
  Call("files/abort", ToJson(FileNames{{name}}, JsonStyle::Compact), std::move(done));
}

void BackendService::DeleteFiles(const std::vector<std::string>& names, Reply done) {
  Call("files/delete", ToJson(FileNames{names}, JsonStyle::Compact), std::move(done));
}

void BackendService::ExecuteFunction(const std::string& function, const std::string& argsJson, Reply done) {
  std::string body = "{\"function\":" + ToJson(function, JsonStyle::Compact) + ",\"args\":" + argsJson + "}";
  Call("cloud/execute", std::move(body),
       [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
         if (!error)
           if (const JsonValue* script = data.Find("scriptError"); script != nullptr && script->IsObject()) {
             done(BackendError{kScriptError, "ScriptError", Text(*script, "message")}, data);
             return;
           }
         done(error, data);
       });
}

void BackendService::ListFriends(FriendsDone done) {
  Call("friends/list", "{}", [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
    std::vector<FriendEntry> friends;
    if (const JsonValue* list = data.Find("friends"); !error && list != nullptr && list->IsArray())
      for (const JsonValue& item : list->Items()) friends.push_back({Text(item, "id"), Text(item, "displayName")});
    done(error, std::move(friends));
  });
}

void BackendService::AddFriend(const std::string& friendId, AddFriendDone done) {
  Call("friends/add", ToJson(FriendId{friendId}, JsonStyle::Compact),
       [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
         const JsonValue* created = data.Find("created");
         done(error, !error && created != nullptr && created->IsBool() && created->AsBool());
       });
}

void BackendService::RemoveFriend(const std::string& friendId, Done done) {
  Call("friends/remove", ToJson(FriendId{friendId}, JsonStyle::Compact),
       [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue&) { done(error); });
}

void BackendService::GetStatistic(const std::string& name, StatisticDone done) {
  Call("statistics/get", ToJson(StatisticNames{{name}}, JsonStyle::Compact),
       [name, done = std::move(done)](const std::optional<BackendError>& error, const JsonValue& data) {
         std::optional<std::int32_t> value;
         if (const JsonValue* list = data.Find("statistics"); !error && list != nullptr && list->IsArray())
           for (const JsonValue& item : list->Items())
             if (Text(item, "name") == name)
               if (const JsonValue* v = item.Find("value"); v != nullptr && v->AsInt64())
                 value = static_cast<std::int32_t>(*v->AsInt64());
         done(error, value);
       });
}

void BackendService::UpdateStatistic(const std::string& name, std::int32_t value, Done done) {
  StatisticsUpdate body{{Statistic{name, value}}};
  Call("statistics/update", ToJson(body, JsonStyle::Compact),
       [done = std::move(done)](const std::optional<BackendError>& error, const JsonValue&) { done(error); });
}

}  // namespace cs
