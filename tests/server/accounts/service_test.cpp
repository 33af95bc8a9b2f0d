/*
 * Checks the account service from outside: tests log devices in over HTTP, send API calls and
 * compare the error codes and data that come back. Each test has its own process and empty data
 * folder, so device names can be reused between tests. A file is saved by initiate, PUT and
 * finalize, and several tests break off between those steps to see which save remains. Grants,
 * bans and injected faults come from operator commands run on the same data folder. Some tests
 * also restart the service, to change its config or to check what was kept on disk.
 */
#include "server/accounts/service_fixture.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace cs::test {
namespace {

// Takes a pointer so that the result of Find can be passed on directly. A null object, a missing
// key and a value that is not a string all give an empty string, which then fails the comparison
// in the test.
std::string Member(const JsonValue* object, std::string_view key) {
  const JsonValue* member = object && object->IsObject() ? object->Find(key) : nullptr;
  return member && member->IsString() ? member->AsString() : std::string();
}
std::string Member(const JsonValue& object, std::string_view key) {
  return Member(&object, key);
}

using Service = ServiceFixture;

// A stores one item of each kind first; B then reads, deletes and writes under the same names, and
// the last block reads A's items again to show that they are unchanged.
TEST_F(Service, AnAccountReachesNothingOfAnother) {
  std::string idA, idB;
  std::string a = Login("device-a", &idA), b = Login("device-b", &idB);
  ASSERT_NE(idA, idB);
  ASSERT_EQ(Call("userData/update", R"({"data":{"lv":"12"}})", a).status, 200);
  ASSERT_EQ(Call("statistics/update", R"({"statistics":[{"name":"_kicked","value":3}]})", a).status, 200);
  ASSERT_EQ(Call("friends/add", R"({"friendId":")" + idB + "\"}", a).Data().Find("created")->AsBool(), true);
  Upload(a, "pd", "save of A");

  // B reads nothing of A's.
  EXPECT_EQ(Call("userData/get", "{}", b).Data().Find("data")->Size(), 0u);
  EXPECT_EQ(Call("statistics/get", "{}", b).Data().Find("statistics")->Size(), 0u);
  EXPECT_EQ(Call("friends/list", "{}", b).Data().Find("friends")->Size(), 0u);
  EXPECT_EQ(Call("files/list", "{}", b).Data().Find("files")->Size(), 0u);
  // A's download URL re-pointed at B's name, or B's at A's, fails its signature.
  std::string urlA = UrlOf(a, "pd");
  // Puts B's account id into A's signed URL and leaves the signature as it was, so the two no
  // longer match and the service answers 403.
  std::string forged = std::regex_replace(urlA, std::regex(idA), idB);
  EXPECT_EQ(Fetch(forged).first, 403);

  // B's writes and deletes touch only B's own records.
  ASSERT_EQ(Call("userData/update", R"({"remove":["lv"]})", b).status, 200);
  // B has no file of this name yet; deleting it still succeeds and must not reach A's file.
  ASSERT_EQ(Call("files/delete", R"({"names":["pd"]})", b).status, 200);
  // B has initiated no upload, so there is nothing to finalize.
  EXPECT_EQ(Call("files/finalize", R"({"names":["pd"]})", b).Code(), 1001);
  // B names its own id, the very entry that A's friend list holds. A's list must still have one
  // friend at the end.
  ASSERT_EQ(Call("friends/remove", R"({"friendId":")" + idB + "\"}", b).status, 200);
  Upload(b, "pd", "save of B");

  EXPECT_EQ(Member(Call("userData/get", "{}", a).Data().Find("data")->Find("lv"), "value"), "12");
  // Both accounts now have a file called "pd", so these two reads show that names are kept apart
  // by account.
  EXPECT_EQ(Fetch(UrlOf(a, "pd")).second, "save of A");
  EXPECT_EQ(Fetch(UrlOf(b, "pd")).second, "save of B");
  EXPECT_EQ(Call("friends/list", "{}", a).Data().Find("friends")->Size(), 1u);
  EXPECT_EQ(*Call("statistics/get", "{}", a).Data().Find("statistics")->Items().at(0).Find("value")->AsInt64(), 3);
}

// Breaks an upload at two points, in the middle of the body and between the PUT and finalize. Both
// times the save finalized earlier must be the one served after the restart.
TEST_F(Service, AServerKilledMidUploadKeepsThePreviousSave) {
  std::string session = Login("device-a");
  Upload(session, "pd", "first save");

  // A second upload stops half way through its body...
  Answer opened = Call("files/initiate", R"({"names":["pd"]})", session);
  std::string url = Member(opened.Data().Find("uploads")->Items().at(0), "url");
  std::string path = url.substr(url.find("/upload/"));
  // A plain socket is used because an HTTP client would send the whole body. The header promises
  // 100000 bytes but only 16 follow, so the service is left waiting for the rest.
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string head = "PUT " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\nsecond save, cut";
  ASSERT_GT(write(sock, head.data(), head.size()), 0);
  // Gives the service 100 ms to take in the partial body before it is killed.
  usleep(100000);
  // ...and the service dies.
  StopService(SIGKILL);
  // Closed only after the kill, so the service cannot see the connection end and tidy up the
  // upload first.
  close(sock);
  StartService();
  EXPECT_EQ(Fetch(UrlOf(session, "pd")).second, "first save");

  // Uploaded in full but never finalized: the same.
  ASSERT_EQ(Call("files/abort", R"({"names":["pd"]})", session).status, 200);
  // The upload cut off above stayed open across the restart. Without the abort before this line,
  // the call would answer 1350, as it does further down.
  opened = Call("files/initiate", R"({"names":["pd"]})", session);
  url = Member(opened.Data().Find("uploads")->Items().at(0), "url");
  httplib::Client client("127.0.0.1", port_);
  ASSERT_EQ(client.Put(url.substr(url.find("/upload/")).c_str(), "third save", "application/octet-stream")->status,
            200);
  // The PUT has been answered with 200, but finalize, the step that replaces the stored save, has
  // not been sent.
  StopService(SIGKILL);
  StartService();
  EXPECT_EQ(Fetch(UrlOf(session, "pd")).second, "first save");
  // The open upload is remembered across the kill, so a new one is refused until it is aborted.
  EXPECT_EQ(Call("files/initiate", R"({"names":["pd"]})", session).Code(), 1350);
  ASSERT_EQ(Call("files/abort", R"({"names":["pd"]})", session).status, 200);
  Upload(session, "pd", "fourth save");
  EXPECT_EQ(Fetch(UrlOf(session, "pd")).second, "fourth save");
}

// Clients are refused each of these keys, while the operator can set one of them. The client may
// still remove a granted key.
TEST_F(Service, OnlyTheOperatorGrants) {
  std::string id;
  std::string session = Login("device-a", &id);
  // One key per call, so that every key has to be refused by itself.
  for (const char* key : {"gold", "cash", "slot", "products"})
    EXPECT_EQ(Call("userData/update", std::string(R"({"data":{")") + key + R"(":"60"}})", session).Code(), 1404) << key;
  // The refused updates must have stored nothing.
  EXPECT_EQ(Call("userData/get", "{}", session).Data().Find("data")->Size(), 0u);

  // Runs while the service is up; the next read has to show the grant without a restart.
  ASSERT_EQ(Operator("grant " + id + " products gold60,voskfc"), 0);
  EXPECT_NE(Operator("grant 1234567890ABCDEF products gold60"), 0) << "unknown accounts get nothing";
  Answer granted = Call("userData/get", R"({"keys":["products"]})", session);
  EXPECT_EQ(Member(granted.Data().Find("data")->Find("products"), "value"), "gold60,voskfc");
  // The client may take a grant, once applied, off its account.
  ASSERT_EQ(Call("userData/update", R"({"remove":["products"]})", session).status, 200);
  EXPECT_EQ(Call("userData/get", "{}", session).Data().Find("data")->Size(), 0u);
}

TEST_F(Service, LoginsAnswerTheirErrors) {
  std::string id;
  std::string session = Login("device-a", &id);
  // With create false an unknown device is an error and no account is made for it.
  EXPECT_EQ(Call("login/device", R"({"kind":"custom","deviceId":"unknown","create":false})").Code(), 1001);
  EXPECT_EQ(Call("userData/get", "{}", "made-up").Code(), 1402);
  // Leaves out "create": a device that is already known logs in and is not reported as new.
  EXPECT_EQ(Call("login/device", R"({"kind":"custom","deviceId":"device-a"})").Data().Find("newlyCreated")->AsBool(),
            false);

  ASSERT_EQ(
      Call("account/addCredentials", R"({"userName":"drifter","email":"d@example.com","password":"secret1"})", session)
          .status,
      200);
  std::string other = Login("device-b");
  // The address differs from the first account's only in its capital D, so addresses are compared
  // without regard to case.
  EXPECT_EQ(
      Call("account/addCredentials", R"({"userName":"other","email":"D@example.com","password":"secret1"})", other)
          .Code(),
      1006);
  // User names ignore case too, and a taken name has its own code, 1401, apart from 1006 for a
  // taken address.
  EXPECT_EQ(
      Call("account/addCredentials", R"({"userName":"Drifter","email":"o@example.com","password":"secret1"})", other)
          .Code(),
      1401);
  Answer byName = Call("login/password", R"({"userName":"drifter","password":"secret1"})");
  EXPECT_EQ(Member(byName.Data().Find("account"), "id"), id);
  EXPECT_EQ(Member(byName.Data().Find("account"), "email"), "d@example.com");

  // Failed logins are limited, also for the right password afterwards.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Call("login/password", R"({"email":"d@example.com","password":"wrong"})").Code(), 1400);
  // The password is right this time, but after five failures the answer is 1403 instead of a
  // login.
  EXPECT_EQ(Call("login/password", R"({"email":"d@example.com","password":"secret1"})").Code(), 1403);

  // The ban takes effect on the running service. It blocks new logins with 1002, and the session
  // opened before it now gets 1402, the same code as a made-up session.
  ASSERT_EQ(Operator("ban " + id), 0);
  EXPECT_EQ(Call("login/device", R"({"kind":"custom","deviceId":"device-a"})").Code(), 1002);
  EXPECT_EQ(Call("userData/get", "{}", session).Code(), 1402);
  ASSERT_EQ(Operator("unban " + id), 0);
  // Lifting the ban lets the same device log in again.
  EXPECT_EQ(Call("login/device", R"({"kind":"custom","deviceId":"device-a"})").status, 200);
}

// Tries both ends of the accepted length, 3 to 25 characters, with one-byte and three-byte
// letters. Counting bytes would accept the two-letter name of six bytes and refuse the 25-letter
// name of 75.
TEST_F(Service, ADisplayNameIsCountedInCharactersNotBytes) {
  const std::string session = Login("device-a");
  std::string katakana25;
  for (int i = 0; i < 25; ++i) katakana25 += "\u30c9";  // three bytes each
  const struct {
    std::string name;
    bool taken;
  } cases[] = {
      {"ab", false},
      {"abc", true},
      {std::string(25, 'x'), true},
      {std::string(26, 'x'), false},
      {"\u30c9\u30ea", false},  // two letters, six bytes
      {katakana25, true},       // 75 bytes
      {katakana25 + "x", false},
  };
  for (const auto& c : cases) {
    Answer answer = Call("account/displayName", "{\"displayName\":\"" + c.name + "\"}", session);
    // Code() is also 0 when no answer came, so an accepted name is read back from the account
    // below.
    EXPECT_EQ(answer.Code(), c.taken ? 0 : 1000) << c.name;
    if (c.taken) {
      EXPECT_EQ(Member(Call("account/info", "{}", session).Data().Find("account"), "displayName"), c.name);
    }
  }
}

// Both devices start with accounts of their own, so linking the second one is a conflict until it
// is forced.
TEST_F(Service, ALinkedDeviceJoinsTheAccountWithoutUnlinkingItsOtherDevices) {
  std::string first, second;
  const std::string session = Login("device-one", &first);
  Login("device-two", &second);
  ASSERT_NE(first, second);
  EXPECT_EQ(Call("account/linkDevice", R"({"kind":"custom","deviceId":"device-two","force":false})", session).Code(),
            1404)
      << "a device of another account moves only when forced";
  ASSERT_EQ(Call("account/linkDevice", R"({"kind":"custom","deviceId":"device-two","force":true})", session).status,
            200);
  // The create flag is false here, so a login succeeds only if the device is still linked; both
  // must lead to the first account.
  for (const char* device : {"device-one", "device-two"}) {
    Answer login =
        Call("login/device", std::string(R"({"kind":"custom","create":false,"deviceId":")") + device + "\"}");
    EXPECT_EQ(Member(login.Data().Find("account"), "id"), first) << device;
  }
}

TEST_F(Service, RecoveryMailCarriesAOneTimeLink) {
  std::string session = Login("device-a");
  ASSERT_EQ(
      Call("account/addCredentials", R"({"userName":"drifter","email":"d@example.com","password":"secret1"})", session)
          .status,
      200);
  ASSERT_EQ(Call("account/recover", R"({"email":"d@example.com"})").status, 200);
  // Mail is written as files to this folder. The data folder is new, so the first entry is the
  // mail just requested.
  std::filesystem::directory_iterator outbox(dir_ / "data" / "outbox");
  // A default-constructed iterator marks the end, so this checks that the folder holds a file
  // before it is read.
  ASSERT_NE(outbox, std::filesystem::directory_iterator());
  std::stringstream mail;
  mail << std::ifstream(outbox->path()).rdbuf();
  std::smatch link;
  std::string text = mail.str();
  // The whole match is the path to request, and the first group is the token alone, which the form
  // needs.
  ASSERT_TRUE(std::regex_search(text, link, std::regex("/recover\\?token=([0-9a-f]+)")));
  EXPECT_NE(text.find("To: d@example.com"), std::string::npos);

  httplib::Client client("127.0.0.1", port_);
  // Opening the link does not use it up: the first POST with the same token still succeeds.
  EXPECT_EQ(client.Get(link[0].str().c_str())->status, 200);
  httplib::Params form = {{"token", link[1].str()}, {"password", "newsecret"}};
  EXPECT_EQ(client.Post("/recover", form)->status, 200);
  EXPECT_EQ(client.Post("/recover", form)->status, 404) << "the link works once";
  // The new password replaces the old one, which now fails like any wrong password.
  EXPECT_EQ(Call("login/password", R"({"userName":"drifter","password":"secret1"})").Code(), 1400);
  EXPECT_EQ(Call("login/password", R"({"userName":"drifter","password":"newsecret"})").status, 200);
}

TEST_F(Service, DownloadsAreSignedAndNeedNoLogin) {
  std::string session = Login("device-a");
  // The length is given because the bytes include a zero, at which a plain C string would end. All
  // six must come back unchanged.
  Upload(session, "lvy", std::string("\x89PNG\0\1", 6));
  std::string url = UrlOf(session, "lvy");
  EXPECT_EQ(Fetch(url).second, std::string("\x89PNG\0\1", 6));
  // Puts a 9 in front of the expiry number, so 1234 would become 91234. The signature covers the
  // expiry, so a longer life cannot be written into the URL.
  std::string later = std::regex_replace(url, std::regex("expires=([0-9]+)"), "expires=9$1");
  EXPECT_EQ(Fetch(later).first, 403);
  // A name with a path in it is refused before any upload is opened.
  EXPECT_EQ(Call("files/initiate", R"({"names":["../pd"]})", session).Code(), 1000);
  Call("files/initiate", R"({"names":["pd"]})", session);
  // The upload opened just above is still unfinished, and a file can have only one open at a time.
  EXPECT_EQ(Call("files/initiate", R"({"names":["pd"]})", session).Code(), 1350);
}

// The config is passed at start, so the service is stopped and started again with a limit of 1000
// bytes. The small JSON calls still fit, while the body of 2000 does not.
TEST_F(Service, BodiesOverTheLimitAreRefused) {
  StopService(SIGTERM);
  StartService(R"("maxBodyBytes": 1000)");
  std::string session = Login("device-a");
  Answer opened = Call("files/initiate", R"({"names":["pd"]})", session);
  std::string url = Member(opened.Data().Find("uploads")->Items().at(0), "url");
  httplib::Client client("127.0.0.1", port_);
  EXPECT_EQ(client.Put(url.substr(url.find("/upload/")).c_str(), std::string(2000, 'x'), "text/plain")->status, 413);
  // The upload was opened but its body was refused, so finalize has no content to store. The code
  // is 1000 here, not the 1001 given when no upload was ever initiated.
  EXPECT_EQ(Call("files/finalize", R"({"names":["pd"]})", session).Code(), 1000);
}

TEST_F(Service, DeletedAccountsRefuseTheirSessionAndLogins) {
  std::string session = Login("device-a");
  Upload(session, "pd", "save");
  ASSERT_EQ(Call("cloud/execute", R"({"function":"AccountDelete"})", session).status, 200);
  // The session was valid until the deletion; it must not outlive its account.
  EXPECT_EQ(Call("files/initiate", R"({"names":["pd"]})", session).Code(), 1402);
  // Even with create true the device gets no new account straight after the deletion.
  EXPECT_EQ(Call("login/device", R"({"kind":"custom","deviceId":"device-a","create":true})").Code(), 1322);
}

TEST_F(Service, ADeletedAccountsDeviceGetsANewAccountAfterAFewSeconds) {
  std::string before;
  std::string session = Login("device-a", &before);
  ASSERT_EQ(Call("cloud/execute", R"({"function":"AccountDelete"})", session).status, 200);
  // Must outlast the period in which a deleted account's device is still answered with 1322.
  std::this_thread::sleep_for(std::chrono::seconds(11));
  // Asks without creating first, to show that the device has been forgotten and does not lead back
  // to the old account.
  EXPECT_EQ(Call("login/device", R"({"kind":"custom","deviceId":"device-a","create":false})").Code(), 1001);
  std::string after;
  Login("device-a", &after);
  EXPECT_FALSE(after.empty());
  EXPECT_NE(after, before);
}

// The operator commands run before the restart, so all they set has to be found again by a new
// process, next to the player's own data.
TEST_F(Service, DataSurvivesARestartAndOperatorChangesApply) {
  std::string session = Login("device-a");
  ASSERT_EQ(Call("userData/update", R"({"data":{"lv":"7"}})", session).status, 200);
  ASSERT_EQ(Operator("title-data LocalizationV 3"), 0);
  std::filesystem::path loc = dir_ / "Loc.txt";
  // The first line holds the same number as the LocalizationV title data set above; the downloaded
  // text is checked for it at the end.
  std::ofstream(loc) << "3\nKey,English\nHello,\"Hello, driver\"\n";
  ASSERT_EQ(Operator("content " + loc.string()), 0);
  // Asks for error 1123 on one call of userData/get. After the restart the first call gets it and
  // the second gets the real data.
  ASSERT_EQ(Operator("fault userData/get 1123 1"), 0);
  StopService(SIGTERM);
  StartService();

  EXPECT_EQ(Call("userData/get", "{}", session).Code(), 1123);
  EXPECT_EQ(Member(Call("userData/get", "{}", session).Data().Find("data")->Find("lv"), "value"), "7");
  EXPECT_EQ(Member(Call("titleData/get", R"({"keys":["LocalizationV"]})").Data().Find("data"), "LocalizationV"), "3");
  auto [status, text] = Fetch(Member(Call("content/url", R"({"key":"Loc.txt"})").Data(), "url"));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(text.substr(0, 2), "3\n");
}

// Follows the way to a game server: a region from the first list selects the lobby servers, and a
// session id from that list selects the server details.
TEST_F(Service, HostingAndCloudFunctionsAnswer) {
  std::string session = Login("device-a");
  // Returns a copy, since the answer that holds the result is gone when the lambda ends.
  auto result = [&](const std::string& body) { return *Call("cloud/execute", body, session).Data().Find("result"); };
  // The same request is refused with LobbyV 10 and answered with 11.
  EXPECT_FALSE(Member(result(R"({"function":"listRegions","args":{"Version":"1.0.0","LobbyV":10}})"), "error").empty());
  JsonValue regions = result(R"({"function":"listRegions","args":{"Version":"1.0.0","LobbyV":11}})");
  ASSERT_GT(regions.Find("regions")->Size(), 0u);
  std::string region = regions.Find("regions")->Items()[0].AsString();
  JsonValue lobbies = result(R"({"function":"listLobbyServers","args":{"Region":")" + region + R"(","LobbyV":11}})");
  std::string id = Member(lobbies.Find("MultiplayerServerSummaries")->Items().at(0), "SessionId");
  JsonValue details = result(R"({"function":"getServerDetails","args":{"Region":")" + region + R"(","SessionId":")" +
                             id + R"(","LobbyV":11}})");
  EXPECT_EQ(Member(details, "IPV4Address"), "127.0.0.1");
  EXPECT_EQ(*details.Find("Ports")->Items().at(0).Find("Num")->AsInt64(), 56100);
  EXPECT_EQ(*details.Find("Ports")->Items().at(1).Find("Num")->AsInt64(), 56101);
  EXPECT_EQ(*result(R"({"function":"mSavePt","args":{"Seconds":120}})").Find("seconds")->AsInt64(), 120);
  EXPECT_EQ(*result(R"({"function":"mSavePt","args":{"Seconds":0}})").Find("seconds")->AsInt64(), 0)
      << "a fresh profile has played no time yet";
  // A negative or non-numeric value is reported as an error inside the function's result.
  EXPECT_FALSE(Member(result(R"({"function":"mSavePt","args":{"Seconds":-1}})"), "error").empty());
  EXPECT_FALSE(Member(result(R"({"function":"mSavePt","args":{"Seconds":"ten"}})"), "error").empty());
  // An unknown function is reported by a member beside the result, not by an error within it.
  EXPECT_NE(Call("cloud/execute", R"({"function":"nope"})", session).Data().Find("scriptError"), nullptr);
}

TEST_F(Service, TheProbeEchoReturnsAWholeProbeAfterItsDelay) {
  // A free UDP port for the echo: bind one, note it, let it go.
  int probe = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the system picks a free one, and getsockname then reads it back
  // into the address that the probes are sent to.
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  close(probe);
  StopService(SIGTERM);
  // The fixture's config sets echoPort to -1, so this test has to name a port to get an echo.
  StartService("\"echoPort\": " + std::to_string(port) + ", \"echoDelayMs\": 20");

  probe = socket(AF_INET, SOCK_DGRAM, 0);
  timeval patience{2, 0};
  // Ends a receive after two seconds, so a lost datagram leads to another attempt instead of a
  // hang. Ten attempts take about 20 seconds at most.
  setsockopt(probe, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  std::string sent(1424, '\0');
  // Multiples of 7 cut to a byte run through all 256 values before they repeat, so shifted or
  // damaged content shows up in the comparison.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7);
  // Larger than the 1424 bytes sent, so a reply that is too long shows in the count instead of
  // being cut to fit.
  std::string back(2048, '\0');
  ssize_t got = -1;
  auto started = std::chrono::steady_clock::now();
  // The echo thread may still be opening its socket: ask a few times.
  for (int attempt = 0; attempt < 10 && got < 0; ++attempt) {
    // Taken again for each attempt, so the time measured does not include earlier attempts that
    // timed out.
    started = std::chrono::steady_clock::now();
    sendto(probe, sent.data(), sent.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    got = recv(probe, back.data(), back.size(), 0);
  }
  const auto waited = std::chrono::steady_clock::now() - started;
  close(probe);
  ASSERT_EQ(got, static_cast<ssize_t>(sent.size()));
  back.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(back, sent);
  // Checks only that the set delay was kept; a slow machine may take longer without failing.
  EXPECT_GE(waited, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace cs::test
