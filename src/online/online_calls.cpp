/*
 * Finds a lobby server for the player by asking the backend, then hands its address and ports to a
 * callback. Region listing comes first, because reading that reply stores the build id that a
 * later request for a new server sends. For a chosen region the server summaries are fetched, and
 * the first usable one leads either to the details of a running server or to a request for a new
 * one. Both branches read their ports through the same helper and end in the same kind of result.
 * Failures travel through separate callbacks, one carrying the service's message and the other the
 * localized not-ready tip.
 */
#include "online/online_calls.h"

#include "backend/backend_service.h"
#include "data/data_manager.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "online/online_dialogs.h"
#include "ui/framework/script_localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

namespace cs::Online {
namespace {

// One table serves both directions of the name lookup and also fixes the order of AllRegions. The
// names are sent to and received from the service, so changing their spelling breaks matching. A
// new region needs the array size raised with it.
constexpr std::array<std::pair<Region, std::string_view>, 5> kRegionNames{{
    {Region::EastUs, "EastUs"},
    {Region::WestUs, "WestUs"},
    {Region::NorthEurope, "NorthEurope"},
    {Region::JapanEast, "JapanEast"},
    {Region::SoutheastAsia, "SoutheastAsia"},
}};

// A JSON string for the request bodies built by hand below.
std::string Quote(std::string_view text) {
  // The result already includes its surrounding quotes and escapes, which is why the format
  // strings below put no quotes around these values.
  return ToJson(std::string(text), JsonStyle::Compact);
}

std::string NotReadyTip() {
  return ScriptLocalization::Get("Online/Server not ready tip");
}

// Compares without regard to case. The length test comes first because std::equal is given no end
// for the second range and would otherwise read past a shorter `b`. The casts matter because
// std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A missing key and a value that is not a string both give an empty string, so a caller that must
// tell them apart has to look the key up itself.
std::string TextOf(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.Find(key);
  return value && value->IsString() ? value->AsString() : std::string();
}

/// Calls a cloud function: `done` gets its result, or `scriptFailed` the function's own failure, or
/// `callFailed` the call's error.
void CallFunction(const std::string& function, const std::string& argsJson,
                  std::function<void(const JsonValue& result)> done,
                  std::function<void(const std::string& message)> scriptFailed,
                  std::function<void(const std::string& message)> callFailed) {
  // An unset hook and a hook that returns null are treated alike: the failure is reported before
  // this function returns, so callers must be ready for their callback to run at once.
  BackendService* service = OnlineCalls::backend ? OnlineCalls::backend() : nullptr;
  if (!service) {
    callFailed("no backend service");
    return;
  }
  // `argsJson` is inserted unchanged and must already be a valid JSON value. Doubled braces are
  // fmt's escape for literal ones, so args of {"LobbyV":3} for listRegions give
  // {"function":"listRegions","args":{"LobbyV":3}}.
  const std::string body = fmt::format("{{\"function\":{},\"args\":{}}}", Quote(function), argsJson);
  service->Call("cloud/execute", body,
                [function, done = std::move(done), scriptFailed = std::move(scriptFailed),
                 callFailed = std::move(callFailed)](const std::optional<BackendError>& error, const JsonValue& data) {
                  if (error) {
                    callFailed(fmt::format("{} ({}): {}", error->name, error->code, error->message));
                    return;
                  }
                  // Tested before the result, so a reply holding both counts as a failure.
                  if (const JsonValue* failure = data.Find("scriptError")) {
                    scriptFailed(failure->IsObject() ? TextOf(*failure, "message") : std::string("script error"));
                    return;
                  }
                  const JsonValue* result = data.Find("result");
                  if (!result || !result->IsObject()) {
                    Log::Warning("{} answered without a result", function);
                    return;
                  }
                  done(*result);
                });
}

}  // namespace

std::string_view RegionName(Region region) {
  for (const auto& [value, name] : kRegionNames) {
    if (value == region) return name;
  }
  return {};
}

// The match is exact, including case, unlike the port names further down.
std::optional<Region> RegionFromName(std::string_view name) {
  for (const auto& [value, text] : kRegionNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

const std::vector<Region>& AllRegions() {
  // Built on the first call and kept for the life of the program, so callers may hold on to the
  // returned reference.
  static const std::vector<Region> all = [] {
    std::vector<Region> list;
    list.reserve(kRegionNames.size());
    for (const auto& [value, name] : kRegionNames) list.push_back(value);
    return list;
  }();
  return all;
}

// Returns 32 lowercase hex digits grouped 8-4-4-4-12, 36 characters with the hyphens.
std::string NewSessionId() {
  // Static so that it is seeded once and each call continues the same sequence.
  static std::mt19937_64 generator(std::random_device{}());
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) {
    // `i` counts digits and not characters, so each hyphen goes in just before the digit that
    // opens the next group.
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    int value = nibble(generator);
    if (i == 12) value = 4;                // version 4: random
    // Keeps two random bits and forces the top two to binary 10, so the digit is 8, 9, a or b. For
    // example 13 & 3 is 1, which gives 9.
    if (i == 16) value = 8 | (value & 3);  // the standard variant
    id += "0123456789abcdef"[value];
  }
  return id;
}

// Two decimal digits each are kept for the last two parts: 10203 becomes 1.2.3 and 123456 becomes
// 12.34.56.
std::string OnlineCalls::GetVersionString(int version) {
  return fmt::format("{}.{}.{}", version / 10000, version / 100 % 100, version % 100);
}

std::optional<GetAvaliableRegionsResult> OnlineCalls::ReadRegions(const JsonValue& result) {
  GetAvaliableRegionsResult out;
  // Read ahead of the error check, so an error reply that carries a build id still updates the
  // shared one used by RequestServer.
  if (const JsonValue* build = result.Find("BuildId"); build && build->IsString()) {
    out.BuildId = build->AsString();
    BuildId = out.BuildId;
  }
  if (const JsonValue* error = result.Find("error")) {
    Log::Error("listRegions: {}", error->IsString() ? error->AsString() : std::string("error"));
    if (askUpdate) askUpdate();
    return std::nullopt;
  }
  const JsonValue* regions = result.Find("regions");
  if (!regions) {
    Log::Error("No list feild in listRegions result!");
    OnlineDialogs::Show("No list feild in listRegions result!");
    return std::nullopt;
  }
  if (!regions->IsArray()) return std::nullopt;
  for (const JsonValue& item : regions->Items()) {
    if (!item.IsString()) continue;
    // The raw name is kept even when this client has no matching Region; only recognised names
    // also enter regionSet.
    out.regionStrings.insert(item.AsString());
    if (const auto region = RegionFromName(item.AsString())) {
      out.regionSet.insert(*region);
    } else {
      Log::Warning("unknow region : {}", item.AsString());
    }
  }
  return out;
}

void OnlineCalls::GetAvaliableRegions(const RegionsDone& callback) {
  const std::string args = fmt::format("{{\"Version\":{},\"LobbyV\":{}}}", DataManager::IntVersion, LobbyV);
  // Both failure handlers show a dialog and still call back with nullopt, so the caller can stop
  // waiting.
  CallFunction(
      "listRegions", args, [callback](const JsonValue& result) { callback(ReadRegions(result)); },
      [callback](const std::string& message) {
        Log::Error("listRegions: {}", message);
        OnlineDialogs::Show("Get server region list Error!");
        callback(std::nullopt);
      },
      [callback](const std::string& message) {
        Log::Error("listRegions: {}", message);
        OnlineDialogs::Show(message);
        callback(std::nullopt);
      });
}

void OnlineCalls::ReadServerSummaries(Region region, const JsonValue& result, const ServerDone& callback,
                                      const ErrorText& serverError, const ErrorText& regionError) {
  if (const JsonValue* error = result.Find("error")) {
    const std::string text = error->IsString() ? error->AsString() : std::string("error");
    Log::Error("listLobbyServers: {}", text);
    serverError(text);
    return;
  }
  const JsonValue* summaries = result.Find("MultiplayerServerSummaries");
  if (!summaries) {
    Log::Error("No MultiplayerServerSummaries feild!");
    regionError(NotReadyTip());
    return;
  }
  if (summaries->IsArray()) {
    // List order decides: the first summary that is Active or StandingBy ends the search, and
    // other states are passed over. With StandingBy listed ahead of Active, a new server is
    // requested.
    for (const JsonValue& summary : summaries->Items()) {
      const std::string state = TextOf(summary, "State");
      if (state == "Active") {
        const std::string session = TextOf(summary, "SessionId");
        Log::Info("Get running server : {}", session);
        GetServer(region, session, callback, serverError, regionError);
        return;
      }
      if (state == "StandingBy") {
        Log::Info("Request new server");
        RequestServer(region, NewSessionId(), callback, serverError, regionError);
        return;
      }
    }
  }
  // Reached when the summaries are not an array, are empty, or hold no server in either state.
  regionError(NotReadyTip());
}

void OnlineCalls::GetServerRemote(Region region, const ServerDone& callback, const ErrorText& serverError,
                                  const ErrorText& regionError) {
  const std::string args = fmt::format("{{\"Region\":{},\"LobbyV\":{}}}", Quote(RegionName(region)), LobbyV);
  // The result handler captures by value, so the region and callbacks stay valid however late the
  // reply comes.
  CallFunction(
      "listLobbyServers", args,
      [=](const JsonValue& result) { ReadServerSummaries(region, result, callback, serverError, regionError); },
      [regionError](const std::string& message) {
        Log::Error("listLobbyServers: {}", message);
        regionError(NotReadyTip());
      },
      [serverError](const std::string& message) {
        Log::Error("listLobbyServers: {}", message);
        serverError(message);
      });
}

// Callers check that `ports` is an array first. Entries without an integer number are skipped,
// names match in any case, and a repeated name overwrites the earlier value. A port that is not
// listed leaves its field in `result` untouched.
void OnlineCalls::ReadPorts(const JsonValue& ports, GetServerRemoteResult& result) {
  for (const JsonValue& port : ports.Items()) {
    const std::string name = TextOf(port, "Name");
    const JsonValue* number = port.Find("Num");
    const auto value = number ? number->AsInt64() : std::nullopt;
    if (!value) continue;
    if (SameText(name, "Lobby")) result.PortLobby = static_cast<std::int32_t>(*value);
    if (SameText(name, "Game")) result.PortGame = static_cast<std::int32_t>(*value);
  }
}

void OnlineCalls::ReadServerDetails(Region region, const JsonValue& result, const ServerDone& callback,
                                    const ErrorText& regionError) {
  if (const JsonValue* error = result.Find("error")) {
    const std::string text = error->IsString() ? error->AsString() : std::string("error");
    Log::Error("getServerDetails: {}", text);
    OnlineDialogs::Show(text);
    return;
  }
  if (!result.Find("IPV4Address")) {
    Log::Warning("No IPV4Address feild!");
    regionError(NotReadyTip());
    return;
  }
  const JsonValue* ports = result.Find("Ports");
  if (!ports || !ports->IsArray()) {
    regionError(NotReadyTip());
    return;
  }
  GetServerRemoteResult out;
  out.IPV4Address = TextOf(result, "IPV4Address");
  out.region = region;
  ReadPorts(*ports, out);
  callback(out);
}

void OnlineCalls::GetServer(Region region, const std::string& sessionId, const ServerDone& callback,
                            const ErrorText& serverError, const ErrorText& regionError) {
  const std::string args = fmt::format("{{\"Region\":{},\"SessionId\":{},\"LobbyV\":{}}}", Quote(RegionName(region)),
                                       Quote(sessionId), LobbyV);
  CallFunction(
      "getServerDetails", args,
      [=](const JsonValue& result) { ReadServerDetails(region, result, callback, regionError); },
      [serverError](const std::string& message) {
        Log::Error("getServerDetails: {}", message);
        serverError(message);
      },
      [regionError](const std::string& message) {
        Log::Error("getServerDetails: {}", message);
        regionError(NotReadyTip());
      });
}

void OnlineCalls::RequestServer(Region region, const std::string& sessionId, const ServerDone& callback,
                                const ErrorText& /*serverError*/, const ErrorText& regionError) {
  // This goes to the service directly and not through CallFunction, so the reply's fields sit at
  // the top level of `data` instead of under "result". Failures here all go to regionError.
  BackendService* service = backend ? backend() : nullptr;
  if (!service) {
    regionError(NotReadyTip());
    return;
  }
  // The request takes a list of regions; exactly one is sent, so the result can be labelled with
  // that region without reading it from the reply.
  const std::string body = fmt::format("{{\"sessionId\":{},\"regions\":[{}],\"buildId\":{}}}", Quote(sessionId),
                                       Quote(RegionName(region)), Quote(BuildId));
  service->Call("hosting/request", body,
                [region, callback, regionError](const std::optional<BackendError>& error, const JsonValue& data) {
                  if (error) {
                    Log::Error("Server request: {}", error->message);
                    regionError(NotReadyTip());
                    return;
                  }
                  GetServerRemoteResult out;
                  out.region = region;
                  out.IPV4Address = TextOf(data, "IPV4Address");
                  if (const JsonValue* ports = data.Find("Ports"); ports && ports->IsArray()) ReadPorts(*ports, out);
                  callback(out);
                });
}

// The callback gets nullopt with a message on failure. An empty list with an empty message means
// the service answered but named no servers.
void OnlineCalls::ListProbeServers(const ProbesDone& callback) {
  BackendService* service = backend ? backend() : nullptr;
  if (!service) {
    callback(std::nullopt, "no backend service");
    return;
  }
  service->Call("hosting/probes", "{}", [callback](const std::optional<BackendError>& error, const JsonValue& data) {
    if (error) {
      callback(std::nullopt, fmt::format("{} ({}): {}", error->name, error->code, error->message));
      return;
    }
    std::vector<QosServer> servers;
    if (const JsonValue* list = data.Find("servers"); list && list->IsArray()) {
      for (const JsonValue& item : list->Items()) {
        QosServer server;
        server.region = TextOf(item, "region");
        server.host = TextOf(item, "host");
        if (const JsonValue* port = item.Find("port")) {
          const auto value = port->AsInt64();
          // The range is checked before narrowing, since 65537 would otherwise wrap to port 1. An
          // entry with a missing or rejected port is still added, keeping the port QosServer
          // starts with.
          if (value && *value > 0 && *value <= 65535) server.port = static_cast<std::uint16_t>(*value);
        }
        servers.push_back(std::move(server));
      }
    }
    callback(servers, {});
  });
}

}  // namespace cs::Online
