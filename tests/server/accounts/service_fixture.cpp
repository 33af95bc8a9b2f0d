/*
 * Runs the real server binary as a child process and talks to it over loopback HTTP. SetUp makes a
 * temporary folder and starts the service, which reports its port through a file; the request
 * helpers connect to that port. Config, data, log and port file share the folder, so a stop
 * followed by a new start keeps the data while the port may change. TearDown ends the process
 * before it removes the folder.
 */
#include "server/accounts/service_fixture.h"

#include <httplib.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace cs::test {
namespace {

std::string ServerBinary() {
  return (std::filesystem::path(CS_GAME_BINARY).parent_path() / "countersteer-server").string();
}

std::string Text(const JsonValue& object, std::string_view key) {
  const JsonValue* member = object.Find(key);
  return member && member->IsString() ? member->AsString() : std::string();
}

}  // namespace

// Each step allows for a missing part, so 0 also comes back when no answer arrived; check status
// to tell success from silence.
int ServiceFixture::Answer::Code() const {
  const JsonValue* error = body.IsObject() ? body.Find("error") : nullptr;
  const JsonValue* code = error ? error->Find("code") : nullptr;
  return code && code->IsInteger() ? static_cast<int>(*code->AsInt64()) : 0;
}

// The reference points into this answer's body and dies with it; only the fallback for a missing
// "data" is static.
const JsonValue& ServiceFixture::Answer::Data() const {
  static const JsonValue none;
  const JsonValue* data = body.IsObject() ? body.Find("data") : nullptr;
  return data ? *data : none;
}

void ServiceFixture::SetUp() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/cs-service-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  StartService();
}

void ServiceFixture::TearDown() {
  StopService(SIGTERM);
  std::error_code error;
  std::filesystem::remove_all(dir_, error);
}

void ServiceFixture::StartService(const std::string& extraConfig) {
  std::filesystem::path config = dir_ / "config.json";
  // Extra members come without braces: "maxBodyBytes": 1000 is appended after the echoPort member
  // and a comma.
  std::ofstream(config) << "{\"echoPort\": -1" << (extraConfig.empty() ? "" : ", ") << extraConfig << "}";
  std::filesystem::path portFile = dir_ / "ports";
  // The wait below takes this file's existence as the sign of a started service, so one from an
  // earlier run must go first.
  std::filesystem::remove(portFile);
  pid_ = fork();
  if (pid_ == 0) {
    std::string data = (dir_ / "data").string(), configText = config.string(), ports = portFile.string();
    std::string log = (dir_ / "service.log").string();
    freopen(log.c_str(), "a", stdout);
    freopen(log.c_str(), "a", stderr);
    execl(ServerBinary().c_str(), "countersteer-server", "--data-dir", data.c_str(), "--config", configText.c_str(),
          "--http-port", "0", "--port-file", ports.c_str(), nullptr);
    // Reached only if execl fails; _exit ends the child without running the test process's exit
    // handlers.
    _exit(127);
  }
  // Waits up to 100 times 50 ms, about five seconds.
  for (int i = 0; i < 100 && !std::filesystem::exists(portFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(portFile)) << "the service did not start";
  std::ifstream(portFile) >> port_;
}

void ServiceFixture::StopService(int signal) {
  // Makes a second stop harmless and keeps kill() from getting -1, which would signal every
  // process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, signal);
  int status = 0;
  // Reaps the child, so the old process is gone before a restart opens the same data folder.
  waitpid(pid_, &status, 0);
  if (signal == SIGTERM) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no clean stop";
  }
  pid_ = -1;
}

// The arguments reach a shell unquoted and are split at spaces. A command that did not exit
// normally gives -1.
int ServiceFixture::Operator(const std::string& args) {
  std::string command = ServerBinary() + " --data-dir " + (dir_ / "data").string() + " " + args + " 2>/dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServiceFixture::Answer ServiceFixture::Call(const std::string& name, const std::string& body,
                                            const std::string& session) {
  httplib::Client client("127.0.0.1", port_);
  httplib::Headers headers;
  if (!session.empty()) headers.emplace("X-Session", session);
  auto result = client.Post(("/api/" + name).c_str(), headers, body, "application/json");
  Answer answer;
  // Without a response the status stays 0, which callers see as a failed call.
  if (!result) return answer;
  answer.status = result->status;
  EXPECT_TRUE(JsonValue::Parse(result->body, answer.body)) << name << ": " << result->body;
  return answer;
}

std::string ServiceFixture::Login(const std::string& device, std::string* accountId) {
  Answer answer = Call("login/device", R"({"kind":"custom","create":true,"deviceId":")" + device + "\"}");
  EXPECT_EQ(answer.status, 200);
  if (accountId) *accountId = Text(*answer.Data().Find("account"), "id");
  return Text(answer.Data(), "session");
}

void ServiceFixture::Upload(const std::string& session, const std::string& name, const std::string& bytes) {
  Answer opened = Call("files/initiate", R"({"names":[")" + name + "\"]}", session);
  ASSERT_EQ(opened.status, 200);
  // Only the path is kept, since the client already holds the host and port.
  std::string url = Text(opened.Data().Find("uploads")->Items().at(0), "url");
  httplib::Client client("127.0.0.1", port_);
  auto put = client.Put(url.substr(url.find("/upload/")).c_str(), bytes, "application/octet-stream");
  ASSERT_TRUE(put && put->status == 200);
  ASSERT_EQ(Call("files/finalize", R"({"names":[")" + name + "\"]}", session).status, 200);
}

std::pair<int, std::string> ServiceFixture::Fetch(const std::string& url) {
  // Skips past "://" to find the slash that starts the path; with the scheme "http" the search
  // begins at index 7.
  std::string path = url.substr(url.find('/', url.find("://") + 3));
  httplib::Client client("127.0.0.1", port_);
  auto result = client.Get(path.c_str());
  if (!result) return {0, ""};
  return {result->status, result->body};
}

std::string ServiceFixture::UrlOf(const std::string& session, const std::string& name) {
  Answer list = Call("files/list", "{}", session);
  for (const JsonValue& file : list.Data().Find("files")->Items())
    if (Text(file, "name") == name) return Text(file, "url");
  return "";
}

}  // namespace cs::test
