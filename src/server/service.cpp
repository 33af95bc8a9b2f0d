/*
 * Serves the game's accounts, user data, friends, stored files and server lists as JSON over HTTP
 * or HTTPS, answers UDP pings, and carries out operator commands on the same stored data. Start
 * opens the store, registers the routes and binds the ports; Run then blocks in the listening loop
 * until Stop is called from elsewhere. Routes registered through Api share one path: parse the
 * body, lock mutex_, check session and ban, apply an armed fault, run the handler, send its Reply.
 * Logins and session use also record the caller's address, which decides later whether a room
 * server admits the player.
 */
#include "server/service.h"

#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "server/database.h"
#include "server/json_write.h"

#include <httplib.h>
#include <sodium.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <atomic>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace cs {
namespace fs = std::filesystem;
namespace {

// Seven days, 604,800 s. It limits a session, and also how long an address stays good for
// LoggedInFrom after it was last seen.
constexpr std::int64_t kSessionSeconds = std::int64_t{7} * 24 * 3600;
// A signed download link works for 15 minutes; the time is part of the signed text.
constexpr std::int64_t kDownloadSeconds = 900;
// For this long an open upload accepts its bytes and blocks a second one for the same account and
// name.
constexpr std::int64_t kUploadSeconds = 3600;
constexpr std::int64_t kRecoverySeconds = 3600;
// The game tells a player whose account was just deleted to wait seconds for a new game: logins answer
// "deleted" only that long.
constexpr std::int64_t kDeletedSeconds = 10;
// Counted from the first failure of a series, not from the latest.
constexpr std::int64_t kFailedLoginWindow = 900;
constexpr int kMaxFailedLogins = 5;
constexpr int kMinLobbyVersion = 11;
constexpr std::size_t kDisplayNameMin = 3, kDisplayNameMax = 25;  // characters
// The file names a client may use. They go into paths on disk and into links, and the download
// route only matches small letters and digits, so a new name must keep to those or the route must
// change with it.
const char* const kFileNames[] = {"pd", "backup1day", "backup7day", "backup1hour", "lvy"};
// Keys of the user data that userData/update refuses to write; the operator's grant command writes
// them.
const char* const kGrantKeys[] = {"gold", "cash", "slot", "products"};

// Wall-clock seconds, since the values are stored and must still mean the same after a restart.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Two digits a byte, high half first: the byte 0x1f becomes "1f".
std::string Hex(const unsigned char* bytes, std::size_t size, bool upper = false) {
  static const char* lower = "0123456789abcdef";
  static const char* capital = "0123456789ABCDEF";
  const char* digits = upper ? capital : lower;
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// 32 random bytes as 64 small hex digits. The pattern of the upload route relies on that length
// and case.
std::string RandomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return Hex(bytes, sizeof bytes);
}

// Tokens and device ids are stored as keyed-free digests: a copy of the database holds no credential.
std::string Digest(const std::string& text) {
  // No key and no salt, so the same text gives the same digest and a row can be found by comparing
  // for equality. The result is 64 small hex digits, which also serve as part of a staged upload's
  // file name.
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  return Hex(out, sizeof out);
}

std::string NewAccountId() {
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  // Keeps the first digit from being 0, which IsAccountId refuses: a first byte of 0x07 becomes
  // 0x17. An id therefore keeps its 16 digits when its 64-bit number is printed without padding.
  if ((bytes[0] >> 4) == 0) bytes[0] |= 0x10;
  return Hex(bytes, sizeof bytes, true);
}

// Accepts exactly the form NewAccountId makes; small letters are refused. Sixteen hex digits fit
// 64 bits, so callers that have checked an id here can give it to std::stoull without it throwing.
bool IsAccountId(const std::string& id) {
  if (id.size() != 16 || id[0] == '0') return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

bool IsFileName(const std::string& name) {
  for (const char* allowed : kFileNames)
    if (name == allowed) return true;
  return false;
}

bool IsGrantKey(const std::string& key) {
  for (const char* grant : kGrantKeys)
    if (key == grant) return true;
  return false;
}

// A failure as the client sees it: `code` and `name` tell the game what happened, `http` is the
// status of the response. Handlers fill the four in this order, so the order of the fields
// matters.
struct ApiError {
  int code = 1000;
  std::string name = "InvalidRequest";
  std::string message;
  int http = 400;
};

ApiError Invalid(std::string message) {
  return {1000, "InvalidRequest", std::move(message), 400};
}
ApiError NotFound(std::string message) {
  return {1001, "NotFound", std::move(message), 404};
}
ApiError Unavailable(std::string message) {
  return {1123, "ServiceUnavailable", std::move(message), 503};
}

// Names for injected faults, which are stored as a bare code. Handlers write their names out
// themselves, so a new code belongs in both places; one that is not listed here is called "Error".
std::string NameOfCode(int code) {
  static const std::map<int, std::string> names = {
      {1000, "InvalidRequest"},     {1001, "NotFound"},      {1002, "Banned"},         {1006, "EmailTaken"},
      {1123, "ServiceUnavailable"}, {1183, "AlreadyFriend"}, {1322, "AccountDeleted"}, {1350, "UploadPending"},
      {1400, "WrongPassword"},      {1401, "NameTaken"},     {1402, "BadSession"},     {1403, "TooManyAttempts"},
      {1404, "Forbidden"},          {1405, "TooLarge"}};
  auto found = names.find(code);
  return found == names.end() ? "Error" : found->second;
}

// What a handler returns. The two converting constructors let it return either a value or an
// ApiError, and `ok` follows from which of them was used.
struct Reply {
  bool ok = true;
  JsonValue data;
  ApiError error;
  Reply() = default;
  Reply(JsonValue value) : data(std::move(value)) {}                 // NOLINT: replies are built from values
  Reply(ApiError failure) : ok(false), error(std::move(failure)) {}  // NOLINT
};

using Member = JsonValue::Member;
JsonValue Obj(std::vector<Member> members = {}) {
  return JsonValue::Object(std::move(members));
}
JsonValue Str(std::string text) {
  return JsonValue::String(std::move(text));
}
JsonValue Int(std::int64_t value) {
  return JsonValue::Int(value);
}

// Items that are not texts are skipped, so ["pd", 3] gives one entry. `present` tells a missing
// list from an empty one: the get routes return everything without a list, but nothing for [].
std::vector<std::string> TextList(const JsonValue& body, std::string_view key, bool* present = nullptr) {
  std::vector<std::string> out;
  const JsonValue* list = body.Find(key);
  if (present) *present = list && list->IsArray();
  if (list && list->IsArray())
    for (const JsonValue& item : list->Items())
      if (item.IsString()) out.push_back(item.AsString());
  return out;
}

// Empty for a missing member or one that is not a number; a text such as "5" is not converted. A
// fraction is cut toward zero, so 2.9 gives 2.
std::optional<std::int64_t> IntOf(const JsonValue& body, std::string_view key) {
  const JsonValue* member = body.Find(key);
  if (!member || !member->IsNumber()) return std::nullopt;
  if (member->IsInteger()) return member->AsInt64();
  return static_cast<std::int64_t>(member->AsDouble());
}

// Missing and wrongly typed members count as false, so a flag has to be sent as a JSON true to
// work.
bool BoolOf(const JsonValue& body, std::string_view key) {
  const JsonValue* member = body.Find(key);
  return member && member->IsBool() && member->AsBool();
}

// Returns true only once the bytes have been handed to the disk. The file is emptied on opening
// and a failure can leave it half written, so uploads and the content file are written under
// another name and renamed. Mode 0600 keeps a new file to the service's own user.
bool WriteFileDurably(const fs::path& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  // write may take only part of the bytes; the loop goes on from where it stopped.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  bool synced = ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when fsync has failed.
  return ::close(fd) == 0 && synced;
}

// fsync on a file does not cover its folder entry. After a rename the folder needs its own, or a
// power loss could bring the old name back.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A missing file and an empty one both give an empty text. Callers for which the difference
// matters must check for the file themselves, as the download route does.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The stored state shared by the service and the operator commands.
class Store {
 public:
  Status Open(const std::string& dataDir) {
    root_ = dataDir;
    std::error_code error;
    for (const char* sub : {"files", "content", "outbox"}) fs::create_directories(root_ / sub, error);
    if (error) return Status::Failure("cannot create " + root_.string() + ": " + error.message());
    // Must come before the first random bytes, digest or key, which are all libsodium's.
    if (sodium_init() < 0) return Status::Failure("libsodium failed to start");
    if (Status s = db_.Open((root_ / "accounts.db").string()); !s) return s;
    fs::path keyPath = root_ / "signing.key";
    std::string key = ReadFile(keyPath);
    // A missing key, or one of the wrong length, is replaced by a new one. Download links signed
    // with the old key then stop working; sessions do not depend on it.
    if (key.size() != crypto_auth_KEYBYTES) {
      key.resize(crypto_auth_KEYBYTES);
      crypto_auth_keygen(reinterpret_cast<unsigned char*>(key.data()));
      if (!WriteFileDurably(keyPath, key)) return Status::Failure("cannot write " + keyPath.string());
    }
    signingKey_ = key;
    return Status::Success();
  }

  Database& Db() { return db_; }
  const fs::path& Root() const { return root_; }
  fs::path FilePath(const std::string& account, const std::string& name) const {
    return root_ / "files" / account / name;
  }

  // A keyed authenticator as hex, used for download links. crypto_auth reads a fixed number of key
  // bytes, so Open must have set signingKey_ first.
  std::string Sign(const std::string& text) const {
    unsigned char mac[crypto_auth_BYTES];
    crypto_auth(mac, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                reinterpret_cast<const unsigned char*>(signingKey_.data()));
    return Hex(mac, sizeof mac);
  }

 private:
  fs::path root_;
  Database db_;
  std::string signingKey_;
};

std::string RecoveryPage(const std::string& token, const std::string& note) {
  // The token comes from the request and goes into an HTML attribute, so only its hex digits are
  // kept; a real token consists of nothing else. `note` is inserted as it stands and must stay
  // fixed text.
  std::string safe;
  for (char c : token)
    if (std::isxdigit(static_cast<unsigned char>(c))) safe += c;
  return "<!doctype html><html><body><h1>Countersteer: new password</h1><p>" + note +
         "</p><form method=\"post\" action=\"/recover\"><input type=\"hidden\" name=\"token\" value=\"" + safe +
         "\"><input type=\"password\" name=\"password\" minlength=\"6\"><button>Set password</button></form>"
         "</body></html>";
}

}  // namespace

// Fields of the wrong type are mostly passed over and keep their defaults, while an unreadable
// file, bad JSON or a bad administrator id fails the load. publicUrl and roomsKey are assigned
// even when absent, which empties them.
Status ServiceConfig::Load(const std::string& path, ServiceConfig& config) {
  std::string text = ReadFile(path);
  if (text.empty()) return Status::Failure("cannot read config " + path);
  JsonValue doc;
  if (Status s = JsonValue::Parse(text, doc); !s) return Status::Failure(path + ": " + s.Message());
  if (!doc.IsObject()) return Status::Failure(path + ": not an object");
  fs::path base = fs::path(path).parent_path();
  // Paths count from the config file's folder, not from the working directory. An absolute path
  // replaces the base, as fs::path's operator/ does.
  auto relative = [&](const std::string& file) { return file.empty() ? file : (base / file).string(); };
  if (auto v = TextOf(doc, "bind"); !v.empty()) config.bind = v;
  if (auto v = IntOf(doc, "httpPort")) config.httpPort = static_cast<int>(*v);
  if (auto v = IntOf(doc, "echoPort")) config.echoPort = static_cast<int>(*v);
  // Held between 0 and 1,000 ms: -5 becomes 0 and 5,000 becomes 1,000.
  if (auto v = IntOf(doc, "echoDelayMs")) config.echoDelayMs = std::clamp(static_cast<int>(*v), 0, 1000);
  if (auto v = IntOf(doc, "maxBodyBytes"); v && *v > 0) config.maxBodyBytes = static_cast<std::size_t>(*v);
  config.publicUrl = TextOf(doc, "publicUrl");
  if (const JsonValue* tls = doc.Find("tls"); tls && tls->IsObject()) {
    config.certificate = relative(TextOf(*tls, "certificate"));
    config.key = relative(TextOf(*tls, "key"));
  }
  if (auto v = TextOf(doc, "titleId"); !v.empty()) config.titleId = v;
  if (auto v = TextOf(doc, "buildId"); !v.empty()) config.buildId = v;
  config.roomsKey = TextOf(doc, "roomsKey");
  if (const JsonValue* data = doc.Find("titleData"); data && data->IsObject())
    for (const auto& [key, value] : data->Members())
      if (value.IsString()) config.titleData.emplace_back(key, value.AsString());
  if (const JsonValue* regions = doc.Find("regions"); regions && regions->IsArray()) {
    // A list in the config replaces the regions as a whole. Entries without a name are skipped; if
    // none is left, the constructor of Impl puts in its own three.
    config.regions.clear();
    for (const JsonValue& item : regions->Items()) {
      ServiceRegion region;
      region.name = TextOf(item, "name");
      if (region.name.empty()) continue;
      if (auto v = TextOf(item, "probeHost"); !v.empty()) region.probeHost = v;
      if (auto v = TextOf(item, "serverAddress"); !v.empty()) region.serverAddress = v;
      if (auto v = IntOf(item, "lobbyPort")) region.lobbyPort = static_cast<int>(*v);
      if (auto v = IntOf(item, "gamePort")) region.gamePort = static_cast<int>(*v);
      config.regions.push_back(region);
    }
  }
  if (const JsonValue* where = doc.Find("location"); where && where->IsObject()) {
    if (auto v = TextOf(*where, "CountryCode"); !v.empty()) config.countryCode = v;
    if (auto v = TextOf(*where, "City"); !v.empty()) config.city = v;
    if (const JsonValue* v = where->Find("Latitude"); v && v->IsNumber()) config.latitude = v->AsDouble();
    if (const JsonValue* v = where->Find("Longitude"); v && v->IsNumber()) config.longitude = v->AsDouble();
  }
  for (const std::string& id : TextList(doc, "administrators")) {
    // Fails the start instead of skipping the entry, so a mistyped administrator is noticed.
    if (!IsAccountId(id)) return Status::Failure(fmt::format("{}: administrator id {} is not 16 hex digits", path, id));
    config.administrators.push_back(id);
  }
  return Status::Success();
}

class Service::Impl {
 public:
  explicit Impl(ServiceConfig config) : config_(std::move(config)) {
    if (config_.regions.empty()) {
      for (const char* name : {"EastUs", "NorthEurope", "JapanEast"}) {
        ServiceRegion region;
        region.name = name;
        config_.regions.push_back(region);
      }
    }
  }

  Status Start() {
    if (Status s = store_.Open(config_.dataDir); !s) return s;
    // OR IGNORE makes the config a source of first values only: what the title-data command has
    // stored since then survives a restart.
    for (const auto& [key, value] : config_.titleData)
      if (Status s = store_.Db().Run("INSERT OR IGNORE INTO title_data(key, value) VALUES(?, ?)", {key, value}); !s)
        return s;
    if (!config_.certificate.empty())
      server_ = std::make_unique<httplib::SSLServer>(config_.certificate.c_str(), config_.key.c_str());
    else
      server_ = std::make_unique<httplib::Server>();
    // Checked before binding, as a certificate or key that cannot be loaded shows only here.
    if (!server_->is_valid()) return Status::Failure("the TLS certificate or key cannot be used");
    server_->set_payload_max_length(config_.maxBodyBytes);
    server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
      // Upload and download paths carry tokens and signatures: only their kind is logged.
      std::string path = req.path;
      if (path.rfind("/upload/", 0) == 0) path = "/upload/...";
      // The search starts behind "/files/", so the account stays and the rest goes:
      // /files/1A2B3C4D5E6F7081/pd is logged as /files/1A2B3C4D5E6F7081/...
      if (path.rfind("/files/", 0) == 0) path = path.substr(0, path.find('/', 7)) + "/...";
      Log::Info("{} {} {} {} {}B", req.remote_addr, req.method, path, res.status, req.body.size());
    });
    Routes();
    // With port 0 the system chooses and port_ takes its choice; in both cases a failure shows as
    // a negative number.
    port_ = config_.httpPort == 0
                ? server_->bind_to_any_port(config_.bind.c_str())
                : (server_->bind_to_port(config_.bind.c_str(), config_.httpPort) ? config_.httpPort : -1);
    if (port_ < 0) return Status::Failure("cannot listen on " + config_.bind + ":" + std::to_string(config_.httpPort));
    // Links to files, uploads and recovery are built on this. Without a publicUrl they carry the
    // bind address, so a service bound to a wildcard address needs one. Slashes at the end are cut
    // because each link adds its own.
    if (config_.publicUrl.empty())
      publicUrl_ = std::string(config_.certificate.empty() ? "http://" : "https://") + config_.bind + ":" +
                   std::to_string(port_);
    else
      publicUrl_ = config_.publicUrl;
    while (!publicUrl_.empty() && publicUrl_.back() == '/') publicUrl_.pop_back();
    if (Status s = OpenEcho(); !s) return s;
    return Status::Success();
  }

  // Blocks until the listening loop ends and needs a successful Start before it. The order of the
  // flags is what Stop relies on: running_ before listening, listened_ after it.
  void Run() {
    running_ = true;
    std::thread echo([this] { EchoLoop(); });
    // A Stop that came before Run has left its mark in stopping_; then the loop is not entered at
    // all.
    if (!stopping_) server_->listen_after_bind();
    listened_ = true;
    // Also set when listening ended by itself, or the echo thread would never finish and the join
    // would hang.
    stopping_ = true;
    echo.join();
    // Waits for a holder of the lock before the database closes.
    std::lock_guard lock(mutex_);
    store_.Db().Close();
    Log::Info("service stopped");
  }

  void Stop() {
    // Set before running_ is read, while Run sets running_ before it reads stopping_. Whichever
    // comes first, either Run skips listening or the loop below sees it running and keeps asking.
    stopping_ = true;
    if (!server_) return;
    // A stop that comes while the listening loop is still starting up is not seen by it: ask again until the
    // loop has ended, or the service would run on after a SIGTERM that came just after its start.
    server_->stop();
    while (running_ && !listened_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      server_->stop();
    }
  }

  int port_ = -1;

  // Called by the room side, from threads of its own, so it takes only seenMutex_. The record
  // lives in memory: after a restart a player has to log in or use his session once more before
  // this is true.
  bool LoggedInFrom(std::uint64_t player, std::uint32_t address) {
    std::lock_guard lock(seenMutex_);
    auto it = seen_.find(player);
    if (it == seen_.end()) return false;
    for (const auto& [at, when] : it->second)
      if (at == address && Now() - when < kSessionSeconds) return true;
    return false;
  }

 private:
  // The room server admits a player only from an address where his account logged in or used its session.
  void Seen(const std::string& account, const std::string& remoteAddress) {
    // Also guards std::stoull below, which would throw on a text without digits.
    if (!IsAccountId(account)) return;
    std::string text = remoteAddress;
    // An IPv4 client on a dual-stack socket shows up with this prefix; its seven characters are
    // cut to get the dotted form. Other IPv6 addresses fail inet_pton and are not recorded.
    if (text.rfind("::ffff:", 0) == 0) text = text.substr(7);
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return;
    // Host byte order, as Admission and the admits route use it; a mismatch here would refuse
    // every player.
    const std::uint32_t address = ntohl(parsed.s_addr);
    const std::uint64_t player = std::stoull(account, nullptr, 16);
    std::lock_guard lock(seenMutex_);
    auto& places = seen_[player];
    // Taking the address out and adding it at the end keeps the list ordered by last use. With
    // eight others stored, a ninth address pushes out the front one, which was unused for longest.
    std::erase_if(places, [&](const auto& place) { return place.first == address; });
    places.emplace_back(address, Now());
    if (places.size() > 8) places.erase(places.begin());
  }

  using Handler = std::function<Reply(const std::string& account, const JsonValue& body)>;

  // --- plumbing -------------------------------------------------------------------------------------

  static void Send(httplib::Response& res, const Reply& reply) {
    // Wraps a result as {"data": ...} and a failure as {"error": ...}. The error's text joins its
    // parts, for example "NotFound (1001): no such account".
    if (reply.ok) {
      res.status = 200;
      res.set_content(WriteJsonValue(Obj({{"data", reply.data}})), "application/json");
      return;
    }
    const ApiError& e = reply.error;
    std::string text = e.name + " (" + std::to_string(e.code) + "): " + e.message;
    res.status = e.http;
    res.set_content(
        WriteJsonValue(Obj(
            {{"error",
              Obj({{"code", Int(e.code)}, {"name", Str(e.name)}, {"message", Str(e.message)}, {"text", Str(text)}})}})),
        "application/json");
  }

  // An operator-injected fault for this operation, if one is armed.
  std::optional<ApiError> Fault(const std::string& operation) {
    // '*' stands for every operation. A fault armed with a count of 3 hits the next three matching
    // calls; at 0 its row no longer matches and the operation works again.
    std::vector<Database::Row> rows;
    if (!store_.Db().Run("SELECT code FROM faults WHERE operation IN (?, '*') AND remaining > 0 LIMIT 1", {operation},
                         rows) ||
        rows.empty())
      return std::nullopt;
    (void)store_.Db().Run("UPDATE faults SET remaining = remaining - 1 WHERE operation IN (?, '*') AND remaining > 0",
                          {operation});
    int code = static_cast<int>(Database::Int(rows[0][0]));
    // Only 1123 is sent as 503; each other injected code goes out as 400, whatever status the real
    // failure has.
    return ApiError{code, NameOfCode(code), "injected fault", code == 1123 ? 503 : 400};
  }

  // Registers one JSON route. Handlers run with mutex_ held from the session check until the reply
  // is set, so they may use the store freely but must not lock it again. Without needsSession the
  // account they receive is empty.
  void Api(const std::string& name, bool needsSession, const Handler& handler) {
    server_->Post("/api/" + name,
                  [this, name, needsSession, handler](const httplib::Request& req, httplib::Response& res) {
                    JsonValue body;
                    // An empty body counts as {}, so calls without arguments need not send one.
                    // Parsing comes before the lock, so large or broken bodies do not hold up
                    // others.
                    if (!JsonValue::Parse(req.body.empty() ? "{}" : req.body, body) || !body.IsObject())
                      return Send(res, Invalid("the body is not a JSON object"));
                    std::lock_guard lock(mutex_);
                    std::string account;
                    if (needsSession) {
                      std::string token = req.get_header_value("X-Session");
                      std::vector<Database::Row> rows;
                      // The session is found by the token's digest, and its end is checked in the
                      // same query, so an expired row counts as none.
                      if (token.empty() ||
                          !store_.Db().Run("SELECT account FROM sessions WHERE hash = ? AND expires > ?",
                                           {Digest(token), Now()}, rows) ||
                          rows.empty())
                        return Send(res, ApiError{1402, "BadSession", "not logged in", 401});
                      account = Database::Text(rows[0][0]);
                      // Asked on every call, not only at login, so a ban also reaches an account
                      // with a live session.
                      if (auto banned = BanOf(account)) return Send(res, *banned);
                      Seen(account, req.remote_addr);
                    }
                    // After the session check, so a caller who is not logged in does not use up an
                    // armed fault.
                    if (auto fault = Fault(name)) return Send(res, *fault);
                    Reply reply = handler(account, body);
                    // At a login the account is known only once the handler has answered, so its
                    // id is read back out of the reply.
                    if (reply.ok && name.rfind("login/", 0) == 0)
                      if (const JsonValue* entity = reply.data.Find("entity"))
                        if (const JsonValue* id = entity->Find("id"); id && id->IsString())
                          Seen(id->AsString(), req.remote_addr);
                    Send(res, reply);
                  });
  }

  std::optional<ApiError> BanOf(const std::string& account) {
    std::vector<Database::Row> rows;
    if (!store_.Db().Run("SELECT banned_until FROM accounts WHERE id = ?", {account}, rows) || rows.empty())
      return std::nullopt;
    std::int64_t until = Database::Int(rows[0][0]);
    // A negative value is a ban without end, 0 is none, and anything else is the second at which
    // it ends. The operator's ban command writes the same values.
    if (until < 0 || until > Now()) return ApiError{1002, "Banned", "the account is banned", 403};
    return std::nullopt;
  }

  JsonValue AccountInfo(const std::string& account) {
    std::vector<Database::Row> rows;
    (void)store_.Db().Run("SELECT user_name, email, display_name, created FROM accounts WHERE id = ?", {account}, rows);
    if (rows.empty()) return Obj();
    return Obj({{"id", Str(account)},
                {"userName", Str(Database::Text(rows[0][0]))},
                {"email", Str(Database::Text(rows[0][1]))},
                {"displayName", Str(Database::Text(rows[0][2]))},
                {"created", Int(Database::Int(rows[0][3]))},
                {"social", JsonValue::Array()}});
  }

  // The last step of both logins. The plain token exists only in this reply; the database gets its
  // digest. A ban is checked here because no session stands behind a login for Api to check.
  Reply LoginReply(const std::string& account, bool created) {
    if (auto banned = BanOf(account)) return *banned;
    std::string token = RandomToken();
    if (!store_.Db().Run("INSERT INTO sessions(hash, account, expires) VALUES(?, ?, ?)",
                         {Digest(token), account, Now() + kSessionSeconds}))
      return Unavailable("cannot store the session");
    return Obj({{"session", Str(token)},
                {"newlyCreated", JsonValue::Bool(created)},
                {"entity", Obj({{"id", Str(account)}, {"type", Str("title_player_account")}})},
                {"account", AccountInfo(account)}});
  }

  std::optional<ApiError> CheckTitle(const JsonValue& body) {
    // A service without a titleId in its config accepts each game's id.
    if (!config_.titleId.empty() && TextOf(body, "titleId") != config_.titleId) return Invalid("unknown title id");
    return std::nullopt;
  }

  // A deleted account answers 1322 for a while, then is gone.
  std::optional<ApiError> DeletedOf(const std::string& account) {
    // Empty means the account exists and may be used. With the limit of 10 s, an account deleted 4
    // s ago answers 1322 and one deleted 10 s ago answers as if it had never been.
    std::vector<Database::Row> rows;
    (void)store_.Db().Run("SELECT deleted_at FROM accounts WHERE id = ?", {account}, rows);
    if (rows.empty()) return NotFound("no such account");
    std::int64_t at = Database::Int(rows[0][0]);
    if (at == 0) return std::nullopt;
    if (Now() - at < kDeletedSeconds) return ApiError{1322, "AccountDeleted", "the account was deleted", 410};
    return NotFound("no such account");
  }

  bool TooManyFailures(const std::string& subject) {
    std::vector<Database::Row> rows;
    (void)store_.Db().Run("SELECT count, first FROM failed_logins WHERE subject = ?", {subject}, rows);
    if (rows.empty()) return false;
    // The row is removed when its window has passed, so the next failure begins a new count. Five
    // failures within the window therefore block the name until 900 s after the first, however
    // late the fifth came.
    if (Now() - Database::Int(rows[0][1]) > kFailedLoginWindow) {
      (void)store_.Db().Run("DELETE FROM failed_logins WHERE subject = ?", {subject});
      return false;
    }
    return Database::Int(rows[0][0]) >= kMaxFailedLogins;
  }

  // The first failure sets the time; later ones only raise the count and leave it alone, which
  // keeps the window from sliding.
  void NoteFailure(const std::string& subject) {
    (void)store_.Db().Run(
        "INSERT INTO failed_logins(subject, count, first) VALUES(?, 1, ?) "
        "ON CONFLICT(subject) DO UPDATE SET count = count + 1",
        {subject, Now()});
  }

  std::string CreateAccount() {
    // Draws new ids until an insert has added a row, so a random id that is already taken is not
    // handed out twice.
    for (;;) {
      std::string id = NewAccountId();
      if (store_.Db().Run("INSERT INTO accounts(id, created) VALUES(?, ?)", {id, Now()}) && store_.Db().Changes() == 1)
        return id;
    }
  }

  std::string DownloadUrl(const std::string& account, const std::string& name) {
    // The signature covers account, name and time together, so none of them can be changed in the
    // link. The download route builds the same text to compare; a change of the form must be made
    // in both places.
    std::string expires = std::to_string(Now() + kDownloadSeconds);
    return publicUrl_ + "/files/" + account + "/" + name + "?expires=" + expires +
           "&sig=" + store_.Sign(account + "/" + name + "/" + expires);
  }

  // Lists the account's files, or just those in `only` when it is given. The size is read from the
  // disk, and a row whose file is missing is left out instead of failing the list.
  JsonValue FileList(const std::string& account, const std::vector<std::string>* only = nullptr) {
    std::vector<Database::Row> rows;
    (void)store_.Db().Run("SELECT name, modified FROM files WHERE account = ? ORDER BY name", {account}, rows);
    std::vector<JsonValue> files;
    for (const auto& row : rows) {
      std::string name = Database::Text(row[0]);
      if (only && std::find(only->begin(), only->end(), name) == only->end()) continue;
      std::error_code error;
      auto size = fs::file_size(store_.FilePath(account, name), error);
      if (error) continue;
      files.push_back(Obj({{"name", Str(name)},
                           {"size", Int(static_cast<std::int64_t>(size))},
                           {"modified", Int(Database::Int(row[1]))},
                           {"url", Str(DownloadUrl(account, name))}}));
    }
    return JsonValue::Array(std::move(files));
  }

  // The gate in front of each file route: names are put into paths afterwards, so nothing but the
  // fixed names may pass. An empty list is an error, too.
  std::optional<ApiError> CheckNames(const std::vector<std::string>& names) {
    if (names.empty()) return Invalid("no file names");
    for (const std::string& name : names)
      if (!IsFileName(name)) return Invalid("unknown file name " + name);
    return std::nullopt;
  }

  void DropUpload(const std::string& account, const std::string& name) {
    std::vector<Database::Row> rows;
    (void)store_.Db().Run("SELECT token FROM uploads WHERE account = ? AND name = ?", {account, name}, rows);
    // The stored token is already the digest, the same text the staged file is named with. No file
    // is there when nothing was sent yet, so a failed removal is ignored.
    for (const auto& row : rows) {
      std::error_code error;
      fs::remove(store_.Root() / "files" / account / (".upload-" + Database::Text(row[0])), error);
    }
    (void)store_.Db().Run("DELETE FROM uploads WHERE account = ? AND name = ?", {account, name});
  }

  // --- routes ---------------------------------------------------------------------------------------

  void Routes() {
    // The handlers keep a reference to the database for as long as the server lives; store_ is
    // declared before server_ and so is destroyed after it.
    Database& db = store_.Db();

    // A room server on another host asks here whether a player may check in from an address. It shows the
    // rooms key of the config; without one configured the question is refused.
    server_->Post("/api/rooms/admits", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string given = req.get_header_value("X-Rooms-Key");
      // The lengths are compared first because sodium_memcmp needs two buffers of equal size; it
      // then takes the same time wherever they differ.
      if (config_.roomsKey.empty() || given.size() != config_.roomsKey.size() ||
          sodium_memcmp(given.data(), config_.roomsKey.data(), given.size()) != 0)
        return Send(res, ApiError{1404, "Forbidden", "not a room server of this service", 403});
      JsonValue body;
      if (!JsonValue::Parse(req.body, body) || !body.IsObject())
        return Send(res, Invalid("the body is not a JSON object"));
      const std::string player = TextOf(body, "player");
      in_addr address{};
      if (!IsAccountId(player) || ::inet_pton(AF_INET, TextOf(body, "address").c_str(), &address) != 1)
        return Send(res, Invalid("player and address are needed"));
      // Takes no mutex_: only the config and the record of addresses are read, so a room server
      // need not wait for other requests.
      const bool admitted = LoggedInFrom(std::stoull(player, nullptr, 16), ntohl(address.s_addr));
      Send(res, Obj({{"admitted", JsonValue::Bool(admitted)}}));
    });

    Api("login/device", false, [this, &db](const std::string&, const JsonValue& body) -> Reply {
      if (auto e = CheckTitle(body)) return *e;
      std::string kind = TextOf(body, "kind"), device = TextOf(body, "deviceId");
      if ((kind != "ios" && kind != "android" && kind != "custom") || device.empty() || device.size() > 200)
        return Invalid("kind and deviceId are needed");
      // The kind is part of the digest, so the same id sent as "ios" and as "custom" is two
      // devices.
      std::string hash = Digest(kind + ":" + device);
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT account FROM devices WHERE hash = ?", {hash}, rows);
      if (!rows.empty()) {
        std::string account = Database::Text(rows[0][0]);
        // Three cases: a live account logs in; one deleted a moment ago answers 1322; one gone for
        // longer loses its link here, and the device goes on below as an unknown one.
        auto deleted = DeletedOf(account);
        if (!deleted) return LoginReply(account, false);
        if (deleted->code == 1322) return *deleted;
        (void)db.Run("DELETE FROM devices WHERE hash = ?", {hash});
      }
      // Without "create" an unknown device gets an error and no account, so accounts come into
      // being only on request.
      if (!BoolOf(body, "create")) return NotFound("no account for this device");
      std::string account = CreateAccount();
      if (!db.Run("INSERT INTO devices(hash, kind, account) VALUES(?, ?, ?)", {hash, kind, account}))
        return Unavailable("cannot store the device");
      return LoginReply(account, true);
    });

    Api("login/password", false, [this, &db](const std::string&, const JsonValue& body) -> Reply {
      if (auto e = CheckTitle(body)) return *e;
      std::string userName = TextOf(body, "userName"), email = TextOf(body, "email");
      std::string password = TextOf(body, "password");
      // The prefix keeps the counts of user names and e-mail addresses apart. The text is put in
      // small letters below, so trying other spellings of a name shares one count.
      std::string subject = userName.empty() ? "e:" + email : "u:" + userName;
      if ((userName.empty() && email.empty()) || password.empty()) return Invalid("name and password are needed");
      std::transform(subject.begin(), subject.end(), subject.begin(), ::tolower);
      // Before the password is looked at, so blocked attempts do not cost a slow hash while the
      // lock is held.
      if (TooManyFailures(subject))
        return ApiError{1403, "TooManyAttempts", "too many failed logins; wait and try again", 429};
      std::vector<Database::Row> rows;
      if (!userName.empty())
        (void)db.Run("SELECT id, password FROM accounts WHERE user_name = ?", {userName}, rows);
      else
        (void)db.Run("SELECT id, password FROM accounts WHERE email = ?", {email}, rows);
      if (rows.empty()) {
        // Unknown names count as failures like wrong passwords.
        NoteFailure(subject);
        return NotFound("no such user");
      }
      std::string account = Database::Text(rows[0][0]), stored = Database::Text(rows[0][1]);
      if (auto deleted = DeletedOf(account)) return *deleted;
      // An account made by a device has no password yet and cannot be entered this way, whatever
      // is sent. The stored text holds its own salt and cost settings, so verifying needs nothing
      // else. A success clears the count.
      if (stored.empty() || crypto_pwhash_str_verify(stored.c_str(), password.c_str(), password.size()) != 0) {
        NoteFailure(subject);
        return ApiError{1400, "WrongPassword", "the password does not match", 401};
      }
      (void)db.Run("DELETE FROM failed_logins WHERE subject = ?", {subject});
      return LoginReply(account, false);
    });

    Api("account/info", true, [this](const std::string& account, const JsonValue&) -> Reply {
      return Obj({{"account", AccountInfo(account)}});
    });

    Api("account/addCredentials", true, [this, &db](const std::string& account, const JsonValue& body) -> Reply {
      std::string userName = TextOf(body, "userName"), email = TextOf(body, "email");
      std::string password = TextOf(body, "password");
      if (userName.size() < 3 || userName.size() > 20) return Invalid("the user name needs 3 to 20 characters");
      if (email.find('@') == std::string::npos || email.size() > 254) return Invalid("the e-mail is not valid");
      if (password.size() < 6 || password.size() > 100) return Invalid("the password needs 6 to 100 characters");
      // Both checks leave out the caller's own row, so sending the same name or address again,
      // perhaps with a new password, is not a conflict.
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT id FROM accounts WHERE email = ? AND id <> ?", {email, account}, rows);
      if (!rows.empty()) return ApiError{1006, "EmailTaken", "the e-mail address is already used", 409};
      (void)db.Run("SELECT id FROM accounts WHERE user_name = ? AND id <> ?", {userName, account}, rows);
      if (!rows.empty()) return ApiError{1401, "NameTaken", "the user name is already used", 409};
      char hash[crypto_pwhash_STRBYTES];
      // The interactive limits make each hash slow and memory-hungry by design, and it is computed
      // under mutex_, so other API calls wait for it.
      if (crypto_pwhash_str(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return Unavailable("cannot hash the password");
      if (!db.Run("UPDATE accounts SET user_name = ?, email = ?, password = ? WHERE id = ?",
                  {userName, email, std::string(hash), account}))
        return Unavailable("cannot store the account");
      return Obj({{"account", AccountInfo(account)}});
    });

    Api("account/linkDevice", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      std::string kind = TextOf(body, "kind"), device = TextOf(body, "deviceId");
      if ((kind != "ios" && kind != "android" && kind != "custom") || device.empty() || device.size() > 200)
        return Invalid("kind and deviceId are needed");
      std::string hash = Digest(kind + ":" + device);
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT account FROM devices WHERE hash = ?", {hash}, rows);
      // A device that belongs to another account moves only with "force": true. Linking it again
      // to its own account passes without.
      if (!rows.empty() && Database::Text(rows[0][0]) != account && !BoolOf(body, "force"))
        return ApiError{1404, "Forbidden", "the device is linked to another account", 409};
      // The account's other devices stay linked: one account may be played on several devices.
      if (!db.Run("INSERT OR REPLACE INTO devices(hash, kind, account) VALUES(?, ?, ?)", {hash, kind, account}))
        return Unavailable("cannot store the device");
      return Obj();
    });

    Api("account/displayName", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      std::string name = TextOf(body, "displayName");
      // Counted in characters, as the message says: a name in another script takes two or three bytes a letter.
      const std::size_t length = Utf8ToCodePoints(name).size();
      if (length < kDisplayNameMin || length > kDisplayNameMax)
        return Invalid(fmt::format("the display name needs {} to {} characters", kDisplayNameMin, kDisplayNameMax));
      (void)db.Run("UPDATE accounts SET display_name = ? WHERE id = ?", {name, account});
      return Obj({{"displayName", Str(name)}});
    });

    Api("account/recover", false, [this, &db](const std::string&, const JsonValue& body) -> Reply {
      if (auto e = CheckTitle(body)) return *e;
      std::string email = TextOf(body, "email");
      if (email.empty()) return Invalid("the e-mail is needed");
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT id, email FROM accounts WHERE email = ? AND deleted_at = 0", {email}, rows);
      if (rows.empty()) return Obj();  // no hint whether the address is known
      // Only the digest is stored; the token itself goes out in the mail's link alone.
      std::string token = RandomToken();
      (void)db.Run("INSERT INTO recovery(hash, account, expires) VALUES(?, ?, ?)",
                   {Digest(token), Database::Text(rows[0][0]), Now() + kRecoverySeconds});
      std::string mail = "To: " + Database::Text(rows[0][1]) +
                         "\nSubject: Countersteer password\n\nOpen this link within an hour to choose a new "
                         "password:\n" +
                         publicUrl_ + "/recover?token=" + token + "\n";
      // The mail is left as a file in the outbox folder. The time and eight random digits keep the
      // names apart when several are written in the same second.
      fs::path outbox = store_.Root() / "outbox";
      if (!WriteFileDurably(outbox / (std::to_string(Now()) + "-" + token.substr(0, 8) + ".eml"), mail))
        return Unavailable("cannot write the mail");
      return Obj();
    });

    // Shows the form without checking the token; that happens when the form is posted.
    server_->Get("/recover", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(RecoveryPage(req.get_param_value("token"), "Choose a new password."), "text/html");
    });
    server_->Post("/recover", [this, &db](const httplib::Request& req, httplib::Response& res) {
      std::string token = req.get_param_value("token"), password = req.get_param_value("password");
      // This route does not go through Api, so it has to take the lock itself.
      std::lock_guard lock(mutex_);
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT account FROM recovery WHERE hash = ? AND expires > ?", {Digest(token), Now()}, rows);
      if (rows.empty()) {
        res.status = 404;
        res.set_content("<!doctype html><p>This link is used or expired.</p>", "text/html");
        return;
      }
      // The token is not used up by a password of the wrong length: the form comes back with the
      // same one. Only a successful change deletes it, which makes the link good for one use.
      if (password.size() < 6 || password.size() > 100) {
        res.status = 400;
        res.set_content(RecoveryPage(token, "The password needs 6 to 100 characters."), "text/html");
        return;
      }
      char hash[crypto_pwhash_STRBYTES];
      if (crypto_pwhash_str(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        res.status = 503;
        return;
      }
      (void)db.Run("UPDATE accounts SET password = ? WHERE id = ?", {std::string(hash), Database::Text(rows[0][0])});
      (void)db.Run("DELETE FROM recovery WHERE hash = ?", {Digest(token)});
      res.set_content("<!doctype html><p>Your password is changed.</p>", "text/html");
    });

    Api("titleData/get", false, [&db](const std::string&, const JsonValue& body) -> Reply {
      bool filtered = false;
      auto keys = TextList(body, "keys", &filtered);
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT key, value FROM title_data ORDER BY key", {}, rows);
      std::vector<Member> data;
      for (const auto& row : rows) {
        std::string key = Database::Text(row[0]);
        if (filtered && std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        data.emplace_back(key, Str(Database::Text(row[1])));
      }
      return Obj({{"data", Obj(std::move(data))}});
    });

    Api("content/url", false, [this](const std::string&, const JsonValue& body) -> Reply {
      std::string key = TextOf(body, "key");
      // Compared with one fixed name before it goes into a path, so no other text from a client
      // gets there.
      if (key != "Loc.txt") return NotFound("no such content");
      if (!fs::exists(store_.Root() / "content" / key)) return NotFound("no such content");
      return Obj({{"url", Str(publicUrl_ + "/content/" + key)}});
    });
    server_->Get("/content/Loc.txt", [this](const httplib::Request&, httplib::Response& res) {
      // Read without the lock: the content command replaces the file by a rename, so a reader gets
      // the old text or the new one, never a mixture. An empty file answers 404 like a missing
      // one.
      std::string bytes = ReadFile(store_.Root() / "content" / "Loc.txt");
      if (bytes.empty()) {
        res.status = 404;
        return;
      }
      res.set_content(bytes, "text/plain; charset=utf-8");
    });

    Api("userData/get", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      bool filtered = false;
      auto keys = TextList(body, "keys", &filtered);
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT key, value, updated FROM user_data WHERE account = ? ORDER BY key", {account}, rows);
      std::vector<Member> data;
      for (const auto& row : rows) {
        std::string key = Database::Text(row[0]);
        if (filtered && std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        data.emplace_back(key, Obj({{"value", Str(Database::Text(row[1]))}, {"updated", Int(Database::Int(row[2]))}}));
      }
      return Obj({{"data", Obj(std::move(data))}});
    });

    Api("userData/update", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      const JsonValue* data = body.Find("data");
      if (data && !data->IsObject()) return Invalid("data must be an object");
      if (data) {
        // Everything is checked before the transaction begins, so one refused key or value means
        // that none of the request is stored.
        for (const auto& [key, value] : data->Members()) {
          if (IsGrantKey(key)) return ApiError{1404, "Forbidden", "only the operator writes " + key, 403};
          if (!value.IsString()) return Invalid("values must be texts");
          if (key.empty() || key.size() > 100) return Invalid("bad key");
        }
      }
      // Removals run after the writes: a key that stands in both lists ends up removed.
      auto removed = TextList(body, "remove");
      (void)db.Run("BEGIN IMMEDIATE", {});
      if (data)
        for (const auto& [key, value] : data->Members())
          (void)db.Run("INSERT OR REPLACE INTO user_data(account, key, value, updated) VALUES(?, ?, ?, ?)",
                       {account, key, value.AsString(), Now()});
      for (const std::string& key : removed)
        (void)db.Run("DELETE FROM user_data WHERE account = ? AND key = ?", {account, key});
      // A failed commit can leave the transaction open, and the connection is shared by all
      // requests; the rollback frees it for the next.
      if (!db.Run("COMMIT", {})) {
        (void)db.Run("ROLLBACK", {});
        return Unavailable("cannot store the data");
      }
      // The version is the time in seconds, so two updates within one second report the same
      // number.
      return Obj({{"version", Int(Now())}});
    });

    Api("statistics/get", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      bool filtered = false;
      auto names = TextList(body, "names", &filtered);
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT name, value FROM statistics WHERE account = ? ORDER BY name", {account}, rows);
      std::vector<JsonValue> list;
      for (const auto& row : rows) {
        std::string name = Database::Text(row[0]);
        if (filtered && std::find(names.begin(), names.end(), name) == names.end()) continue;
        list.push_back(Obj({{"name", Str(name)}, {"value", Int(Database::Int(row[1]))}}));
      }
      return Obj({{"statistics", JsonValue::Array(std::move(list))}});
    });

    Api("statistics/update", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      const JsonValue* list = body.Find("statistics");
      if (!list || !list->IsArray()) return Invalid("statistics must be a list");
      for (const JsonValue& item : list->Items()) {
        std::string name = TextOf(item, "name");
        auto value = IntOf(item, "value");
        if (name.empty() || name.size() > 100 || !value) return Invalid("each statistic needs a name and a value");
        (void)db.Run("INSERT OR REPLACE INTO statistics(account, name, value) VALUES(?, ?, ?)",
                     {account, name, *value});
      }
      return Obj();
    });

    Api("friends/list", true, [&db](const std::string& account, const JsonValue&) -> Reply {
      // In the order in which the friends were added. Names come from the accounts table, so a
      // friend's new display name shows at once.
      std::vector<Database::Row> rows;
      (void)db.Run(
          "SELECT f.friend, a.display_name FROM friends f JOIN accounts a ON a.id = f.friend "
          "WHERE f.account = ? ORDER BY f.rowid",
          {account}, rows);
      std::vector<JsonValue> list;
      list.reserve(rows.size());
      for (const auto& row : rows)
        list.push_back(Obj({{"id", Str(Database::Text(row[0]))}, {"displayName", Str(Database::Text(row[1]))}}));
      return Obj({{"friends", JsonValue::Array(std::move(list))}});
    });

    Api("friends/add", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      std::string other = TextOf(body, "friendId");
      std::vector<Database::Row> rows;
      if (!IsAccountId(other) || !db.Run("SELECT id FROM accounts WHERE id = ? AND deleted_at = 0", {other}, rows) ||
          rows.empty())
        return NotFound("no such account");
      // Only the caller's list gets a row; friendship is not mutual here, and the other account
      // adds its own.
      if (other == account) return Invalid("an account cannot befriend itself");
      (void)db.Run("INSERT OR IGNORE INTO friends(account, friend) VALUES(?, ?)", {account, other});
      // OR IGNORE makes a repeated friend a success that changes no row; the count of changes is
      // what tells the two apart.
      if (db.Changes() == 0) return ApiError{1183, "AlreadyFriend", "already in the list", 409};
      return Obj({{"created", JsonValue::Bool(true)}});
    });

    Api("friends/remove", true, [&db](const std::string& account, const JsonValue& body) -> Reply {
      (void)db.Run("DELETE FROM friends WHERE account = ? AND friend = ?", {account, TextOf(body, "friendId")});
      return Obj();
    });

    Api("files/list", true, [this](const std::string& account, const JsonValue&) -> Reply {
      return Obj({{"files", FileList(account)}});
    });

    Api("files/initiate", true, [this, &db](const std::string& account, const JsonValue& body) -> Reply {
      auto names = TextList(body, "names");
      if (auto e = CheckNames(names)) return *e;
      // Looks at all names before opening anything. An upload younger than an hour stops the
      // request; an older one is cleared away with its staged file to make room.
      for (const std::string& name : names) {
        std::vector<Database::Row> rows;
        (void)db.Run("SELECT started FROM uploads WHERE account = ? AND name = ?", {account, name}, rows);
        if (!rows.empty() && Now() - Database::Int(rows[0][0]) < kUploadSeconds)
          return ApiError{1350, "UploadPending", "an upload of " + name + " is already open", 409};
        if (!rows.empty()) DropUpload(account, name);
      }
      std::vector<JsonValue> uploads;
      for (const std::string& name : names) {
        // The client gets the token in the link, the table its digest. The link needs no session,
        // so whoever holds it can send the file.
        std::string token = RandomToken();
        if (!db.Run("INSERT INTO uploads(token, account, name, started) VALUES(?, ?, ?, ?)",
                    {Digest(token), account, name, Now()}))
          return Unavailable("cannot open the upload");
        uploads.push_back(Obj({{"name", Str(name)}, {"url", Str(publicUrl_ + "/upload/" + token)}}));
      }
      return Obj({{"uploads", JsonValue::Array(std::move(uploads))}});
    });

    server_->Put(R"(/upload/([0-9a-f]{64}))", [this, &db](const httplib::Request& req, httplib::Response& res) {
      std::string hash = Digest(req.matches[1]);
      std::lock_guard lock(mutex_);
      std::vector<Database::Row> rows;
      (void)db.Run("SELECT account, started FROM uploads WHERE token = ?", {hash}, rows);
      // The counterpart of the test in files/initiate: at exactly 3,600 s the upload is refused
      // here and may be replaced there, so there is no moment at which both or neither apply.
      if (rows.empty() || Now() - Database::Int(rows[0][1]) >= kUploadSeconds) {
        Send(res, NotFound("no such upload"));
        return;
      }
      std::string account = Database::Text(rows[0][0]);
      // This route has no name in Api, so it asks for faults under "files/put" itself.
      if (auto fault = Fault("files/put")) return Send(res, *fault);
      fs::path folder = store_.Root() / "files" / account;
      std::error_code error;
      fs::create_directories(folder, error);
      // Written beside the real file under the digest's name, so the old file stays in place until
      // files/finalize. Sending again simply overwrites the staged bytes.
      if (error || !WriteFileDurably(folder / (".upload-" + hash), req.body)) {
        Send(res, Unavailable("cannot store the upload"));
        return;
      }
      (void)db.Run("UPDATE uploads SET received = 1 WHERE token = ?", {hash});
      res.status = 200;
    });

    Api("files/finalize", true, [this, &db](const std::string& account, const JsonValue& body) -> Reply {
      auto names = TextList(body, "names");
      if (auto e = CheckNames(names)) return *e;
      // All uploads are looked up before the first file is moved, so one that is missing or still
      // empty-handed leaves each old file as it was.
      std::vector<std::pair<std::string, std::string>> ready;
      for (const std::string& name : names) {
        std::vector<Database::Row> rows;
        (void)db.Run("SELECT token, received FROM uploads WHERE account = ? AND name = ?", {account, name}, rows);
        if (rows.empty()) return NotFound("no upload of " + name + " is open");
        if (Database::Int(rows[0][1]) == 0) return Invalid("nothing was uploaded for " + name);
        ready.emplace_back(name, Database::Text(rows[0][0]));
      }
      fs::path folder = store_.Root() / "files" / account;
      for (const auto& [name, token] : ready) {
        std::error_code error;
        fs::rename(folder / (".upload-" + token), folder / name, error);  // replaces the old file atomically
        if (error) return Unavailable("cannot store " + name);
        (void)db.Run("INSERT OR REPLACE INTO files(account, name, modified) VALUES(?, ?, ?)", {account, name, Now()});
        (void)db.Run("DELETE FROM uploads WHERE token = ?", {token});
      }
      // One sync after the last rename covers all of them, as they lie in the same folder.
      SyncFolder(folder);
      return Obj({{"files", FileList(account, &names)}});
    });

    Api("files/abort", true, [this](const std::string& account, const JsonValue& body) -> Reply {
      auto names = TextList(body, "names");
      if (auto e = CheckNames(names)) return *e;
      // A name without an open upload is no error, so an abort may be repeated.
      for (const std::string& name : names) DropUpload(account, name);
      return Obj();
    });

    Api("files/delete", true, [this, &db](const std::string& account, const JsonValue& body) -> Reply {
      auto names = TextList(body, "names");
      if (auto e = CheckNames(names)) return *e;
      for (const std::string& name : names) {
        std::error_code error;
        // Removes the finished file and its row only; an upload that is open for the name stays
        // and can still be finalized. A file already gone is no error.
        fs::remove(store_.FilePath(account, name), error);
        (void)db.Run("DELETE FROM files WHERE account = ? AND name = ?", {account, name});
      }
      return Obj();
    });

    server_->Get(R"(/files/([0-9A-F]{16})/([a-z0-9]+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string account = req.matches[1], name = req.matches[2];
      std::string expires = req.get_param_value("expires"), sig = req.get_param_value("sig");
      // Signed again from what the request says, so a changed account, name or time gives another
      // signature. No session is needed; the link is the permission.
      std::string expected = store_.Sign(account + "/" + name + "/" + expires);
      // Equal sizes are needed before sodium_memcmp, and the time is compared as a number only
      // when the signature has matched.
      bool valid = IsFileName(name) && !expires.empty() && sig.size() == expected.size() &&
                   sodium_memcmp(sig.data(), expected.data(), expected.size()) == 0 &&
                   std::strtoll(expires.c_str(), nullptr, 10) > Now();
      if (!valid) {
        res.status = 403;
        return;
      }
      std::string bytes;
      {
        // Locked only for the read, so a finalize or delete cannot come in between; the check for
        // the file after it tells a missing file from an empty one.
        std::lock_guard lock(mutex_);
        bytes = ReadFile(store_.FilePath(account, name));
        if (!fs::exists(store_.FilePath(account, name))) {
          res.status = 404;
          return;
        }
      }
      res.set_content(bytes, "application/octet-stream");
    });

    Api("hosting/probes", false, [this](const std::string&, const JsonValue&) -> Reply {
      std::vector<JsonValue> servers;
      // Each region is listed with its own host but the same echo port, the one this service is
      // set to.
      for (const ServiceRegion& region : config_.regions)
        servers.push_back(
            Obj({{"region", Str(region.name)}, {"host", Str(region.probeHost)}, {"port", Int(config_.echoPort)}}));
      return Obj({{"servers", JsonValue::Array(std::move(servers))}});
    });

    Api("hosting/request", true, [this](const std::string&, const JsonValue& body) -> Reply {
      if (TextOf(body, "buildId") != config_.buildId) return NotFound("unknown build id");
      // The client's order decides: the first name in its list that is configured wins, and
      // unknown names are passed over.
      for (const std::string& name : TextList(body, "regions"))
        if (const ServiceRegion* region = FindRegion(name)) return ServerDetails(*region, true);
      return NotFound("no server in those regions");
    });

    Api("cloud/execute", true, [this](const std::string& account, const JsonValue& body) -> Reply {
      std::string function = TextOf(body, "function");
      const JsonValue* argsValue = body.Find("args");
      // Missing arguments, or ones that are not an object, count as none; each function then
      // reports what it lacks.
      JsonValue args = argsValue && argsValue->IsObject() ? *argsValue : Obj();
      // A second chance for a fault, after Api has asked under "cloud/execute": "cloud/mSaveSt"
      // hits this one function only.
      if (auto fault = Fault("cloud/" + function)) return *fault;
      return CloudFunction(account, function, args);
    });
  }

  const ServiceRegion* FindRegion(const std::string& name) const {
    for (const ServiceRegion& region : config_.regions)
      if (region.name == name) return &region;
    return nullptr;
  }

  JsonValue ServerDetails(const ServiceRegion& region, bool withRegion) const {
    std::vector<Member> members = {
        {"IPV4Address", Str(region.serverAddress)},
        {"Ports", JsonValue::Array({Obj({{"Name", Str("Lobby")}, {"Num", Int(region.lobbyPort)}}),
                                    Obj({{"Name", Str("Game")}, {"Num", Int(region.gamePort)}})})}};
    if (withRegion) members.emplace_back("region", Str(region.name));
    return Obj(std::move(members));
  }

  // An error of the script, not of the service: it travels as an ordinary reply with status 200,
  // beside Result, and the client has to look for "scriptError".
  static JsonValue ScriptError(std::string message) {
    return Obj({{"scriptError", Obj({{"message", Str(std::move(message))}})}});
  }
  static JsonValue Result(JsonValue value) { return Obj({{"result", std::move(value)}}); }

  Reply CloudFunction(const std::string& account, const std::string& function, const JsonValue& args) {
    Database& db = store_.Db();
    auto lobbyVersion = IntOf(args, "LobbyV");
    // A missing version counts as too old: 10 is refused, 11 passes. Only the three functions
    // about regions and servers look at it.
    bool tooOld = !lobbyVersion || *lobbyVersion < kMinLobbyVersion;
    if (function == "mSaveSt") {
      // All eight values must be numbers or nothing is stored. Only these keys are copied, so
      // anything else in the arguments is dropped.
      std::vector<Member> kept;
      for (const char* key :
           {"Cash", "Gold", "Slots", "Cars", "totalValueCash", "totalValueGold", "zgivenCash", "zgivenGold"}) {
        const JsonValue* value = args.Find(key);
        if (!value || !value->IsNumber()) return (ScriptError("missing " + std::string(key)));
        kept.emplace_back(key, *value);
      }
      (void)db.Run("INSERT OR REPLACE INTO saved_stats(account, value, updated) VALUES(?, ?, ?)",
                   {account, WriteJsonValue(Obj(std::move(kept))), Now()});
      return Result(Obj());
    }
    if (function == "mSavePt") {
      auto seconds = IntOf(args, "Seconds");
      // A profile that has never been saved has played 0 s, and sends that.
      if (!seconds || *seconds < 0) return Result(Obj({{"error", Str("Seconds must be a whole number, 0 or more")}}));
      (void)db.Run("UPDATE accounts SET played_seconds = ? WHERE id = ?", {*seconds, account});
      return Result(Obj({{"seconds", Int(*seconds)}}));
    }
    if (function == "GetCountryCode") {
      return Result(Obj({{"CountryCode", Str(config_.countryCode)},
                         {"City", Str(config_.city)},
                         {"Latitude", JsonValue::Double(config_.latitude)},
                         {"Longitude", JsonValue::Double(config_.longitude)}}));
    }
    // The row itself stays with its time of deletion, so that logins can answer 1322 for a while;
    // name and e-mail are emptied and free for others. Device links are left too: login/device
    // needs them for that answer and removes them later. Sessions go, so the caller's token ends
    // with this call.
    if (function == "AccountDelete") {
      (void)db.Run("BEGIN IMMEDIATE", {});
      (void)db.Run("UPDATE accounts SET deleted_at = ?, user_name = NULL, email = NULL, password = NULL WHERE id = ?",
                   {Now(), account});
      for (const char* table : {"sessions", "user_data", "statistics", "friends", "files", "uploads", "saved_stats"})
        (void)db.Run(std::string("DELETE FROM ") + table + " WHERE account = ?", {account});
      (void)db.Run("DELETE FROM friends WHERE friend = ?", {account});
      (void)db.Run("COMMIT", {});
      std::error_code error;
      fs::remove_all(store_.Root() / "files" / account, error);
      return Result(Obj());
    }
    if (function == "listRegions") {
      if (tooOld) return Result(Obj({{"BuildId", Str(config_.buildId)}, {"error", Str("the game is too old")}}));
      std::vector<JsonValue> names;
      for (const ServiceRegion& region : config_.regions) names.push_back(Str(region.name));
      return Result(Obj({{"BuildId", Str(config_.buildId)}, {"regions", JsonValue::Array(std::move(names))}}));
    }
    if (function == "listLobbyServers") {
      if (tooOld) return Result(Obj({{"error", Str("the game is too old")}}));
      const ServiceRegion* region = FindRegion(TextOf(args, "Region"));
      if (!region) return Result(Obj({{"error", Str("unknown region")}}));
      // Each region counts as one running server whose id is the region's name with "-1", such as
      // "EastUs-1". getServerDetails compares against the same form.
      return Result(
          Obj({{"MultiplayerServerSummaries",
                JsonValue::Array({Obj({{"State", Str("Active")}, {"SessionId", Str(region->name + "-1")}})})}}));
    }
    if (function == "getServerDetails") {
      if (tooOld) return Result(Obj({{"error", Str("the game is too old")}}));
      const ServiceRegion* region = FindRegion(TextOf(args, "Region"));
      if (!region || TextOf(args, "SessionId") != region->name + "-1")
        return Result(Obj({{"error", Str("unknown server")}}));
      return Result(ServerDetails(*region, false));
    }
    return (ScriptError("unknown function " + function));
  }

  // --- echo -----------------------------------------------------------------------------------------

  Status OpenEcho() {
    // Succeeds in every case: the echo only serves ping measurements, so a port that is taken
    // gives a warning and leaves echo_ at -1, which ends EchoLoop at once.
    if (config_.echoPort < 0) return Status::Success();  // switched off
    echo_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(config_.echoPort));
    if (echo_ < 0 || ::inet_pton(AF_INET, config_.bind.c_str(), &address.sin_addr) != 1 ||
        ::bind(echo_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (echo_ >= 0) ::close(echo_);
      echo_ = -1;
      Log::Warning("the ping echo cannot listen on UDP {}:{}", config_.bind, config_.echoPort);
    }
    return Status::Success();
  }

  void EchoLoop() {
    if (echo_ < 0) return;
    using Clock = std::chrono::steady_clock;
    struct Held {
      Clock::time_point due;
      std::vector<char> bytes;
      sockaddr_in to;
    };
    // The order holds because the delay is the same for all; with a delay that varied, looking
    // only at the front would no longer do.
    std::deque<Held> held;  // in arrival order, so also in order of due time
    // Limits the memory a flood can take: 4,096 probes of at most 2,048 bytes are 8 MiB. Probes
    // beyond that are read and dropped.
    constexpr std::size_t kMostHeld = 4096;
    std::vector<char> buffer(2048);  // probes are up to 1424 bytes
    const auto delay = std::chrono::milliseconds(config_.echoDelayMs);
    while (!stopping_) {
      // With nothing held the wait is 200 ms, which is also how long Stop may go unnoticed.
      // Answers still held at that time are not sent.
      int wait = 200;
      if (!held.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(held.front().due - Clock::now());
        // Wakes for the oldest answer: due in 37 ms waits 37, overdue waits 0, due in 900 waits
        // 200 and looks again.
        wait = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 200));
      }
      pollfd ready{echo_, POLLIN, 0};
      if (::poll(&ready, 1, wait) > 0) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            ::recvfrom(echo_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n > 0 && held.size() < kMostHeld)
          held.push_back({Clock::now() + delay, std::vector<char>(buffer.data(), buffer.data() + n), from});
      }
      // Read after the receive, so with a delay of 0 a probe is answered in the same pass.
      const auto now = Clock::now();
      while (!held.empty() && held.front().due <= now) {
        const Held& out = held.front();
        ::sendto(echo_, out.bytes.data(), out.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&out.to),
                 sizeof out.to);
        held.pop_front();
      }
    }
    ::close(echo_);
    echo_ = -1;
  }

  ServiceConfig config_;
  Store store_;
  // Guards the store and the files below it. Where seenMutex_ is needed as well it is taken
  // second, as in Api; the other order could deadlock.
  std::mutex mutex_;
  std::unique_ptr<httplib::Server> server_;
  std::string publicUrl_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> running_{false};   // Run has begun
  std::atomic<bool> listened_{false};  // its listening loop has ended
  int echo_ = -1;
  // Apart from mutex_, so that a room server's question does not wait behind a request, for
  // instance while a password is hashed.
  std::mutex seenMutex_;
  // For each player the IPv4 addresses with the second of last use, oldest first, eight at most.
  std::map<std::uint64_t, std::vector<std::pair<std::uint32_t, std::int64_t>>> seen_;
};

Service::Service(ServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}
// Defined here, where Impl is complete, because unique_ptr needs that to delete it.
Service::~Service() = default;
Status Service::Start() {
  return impl_->Start();
}
void Service::Run() {
  impl_->Run();
}
void Service::Stop() {
  impl_->Stop();
}
int Service::HttpPort() const {
  return impl_->port_;
}
bool Service::LoggedInFrom(std::uint64_t playerId, std::uint32_t address) const {
  return impl_->LoggedInFrom(playerId, address);
}

// Works on the data folder itself, without the running service. The service asks these tables anew
// on each request, so grants, bans, title data and faults take effect without a restart. `args`
// must hold at least the command, or at(0) throws.
Status RunOperatorCommand(const std::string& dataDir, const std::vector<std::string>& args) {
  Store store;
  if (Status s = store.Open(dataDir); !s) return s;
  Database& db = store.Db();
  // The count includes the command itself: "grant ACCOUNT KEY VALUE" needs 4.
  auto need = [&](std::size_t count, const char* usage) {
    return args.size() >= count ? Status::Success() : Status::Failure(std::string("usage: ") + usage);
  };
  // The form is checked before the database is asked, so a mistyped id is reported as no account.
  auto existing = [&](const std::string& id) {
    std::vector<Database::Row> rows;
    return IsAccountId(id) && db.Run("SELECT id FROM accounts WHERE id = ?", {id}, rows) && !rows.empty();
  };
  const std::string& command = args.at(0);
  if (command == "grant") {
    if (Status s = need(4, "grant ACCOUNT KEY VALUE"); !s) return s;
    if (!existing(args[1])) return Status::Failure("no account " + args[1]);
    return db.Run("INSERT OR REPLACE INTO user_data(account, key, value, updated) VALUES(?, ?, ?, ?)",
                  {args[1], args[2], args[3], Now()});
  }
  if (command == "ban" || command == "unban") {
    if (Status s = need(2, "ban ACCOUNT [--hours N] | unban ACCOUNT"); !s) return s;
    if (!existing(args[1])) return Status::Failure("no account " + args[1]);
    // Without a positive number of hours the ban has no end; --hours 2 ends it 7,200 s from now.
    // For unban the value is 0.
    std::int64_t until = -1;
    if (command == "unban") until = 0;
    if (command == "ban" && args.size() >= 4 && args[2] == "--hours") {
      std::int64_t hours = std::strtoll(args[3].c_str(), nullptr, 10);
      if (hours > 0) until = Now() + hours * 3600;
    }
    if (Status s = db.Run("UPDATE accounts SET banned_until = ? WHERE id = ?", {until, args[1]}); !s) return s;
    // The ban value decides within the query: -1 or a time deletes the account's sessions, while
    // the 0 of an unban matches no row.
    return db.Run("DELETE FROM sessions WHERE account = ? AND ? <> 0", {args[1], until});
  }
  if (command == "title-data") {
    if (Status s = need(3, "title-data KEY VALUE"); !s) return s;
    return db.Run("INSERT OR REPLACE INTO title_data(key, value) VALUES(?, ?)", {args[1], args[2]});
  }
  if (command == "content") {
    if (Status s = need(2, "content FILE"); !s) return s;
    std::string bytes = ReadFile(args[1]);
    if (bytes.empty()) return Status::Failure("cannot read " + args[1]);
    fs::path target = store.Root() / "content" / "Loc.txt";
    // Staged in the same folder, since a rename replaces the target in one step only within one
    // file system.
    fs::path staged = store.Root() / "content" / ".Loc.txt.new";
    if (!WriteFileDurably(staged, bytes)) return Status::Failure("cannot write " + staged.string());
    std::error_code error;
    fs::rename(staged, target, error);
    return error ? Status::Failure(error.message()) : Status::Success();
  }
  // The operation is a route's name such as "login/device", or "files/put", "cloud/" with a
  // function's name, or * for all. Arming the same operation again replaces its code and count.
  if (command == "fault") {
    if (args.size() == 2 && args[1] == "clear") return db.Run("DELETE FROM faults", {});
    if (Status s = need(3, "fault OPERATION CODE [COUNT] | fault clear"); !s) return s;
    std::int64_t code = std::strtoll(args[2].c_str(), nullptr, 10);
    std::int64_t count = args.size() >= 4 ? std::strtoll(args[3].c_str(), nullptr, 10) : 1;
    // strtoll gives 0 for a text without a number, so a mistyped code or count ends here as well.
    if (code <= 0 || count <= 0) return Status::Failure("CODE and COUNT must be positive");
    return db.Run("INSERT OR REPLACE INTO faults(operation, code, remaining) VALUES(?, ?, ?)", {args[1], code, count});
  }
  return Status::Failure("unknown command " + command);
}

}  // namespace cs
