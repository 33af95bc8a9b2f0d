#pragma once
#include "engine/base/json_value.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <filesystem>
#include <string>

namespace cs::test {

// The real backend service, run as its own process on a free loopback port with a fresh data folder.
class ServiceFixture : public ::testing::Test {
 protected:
  struct Answer {
    int status = 0;
    JsonValue body;
    int Code() const;  // the error code, or 0
    const JsonValue& Data() const;
  };

  void SetUp() override;
  void TearDown() override;

  // Starts (or restarts) the service; extra JSON members go into its config file.
  void StartService(const std::string& extraConfig = "");
  void StopService(int signal);
  // Runs an operator command on the data folder; its exit status.
  int Operator(const std::string& args);

  Answer Call(const std::string& name, const std::string& body, const std::string& session = "");
  // Logs in by a custom device id (creating the account) and returns the session.
  std::string Login(const std::string& device, std::string* accountId = nullptr);
  // Initiates, uploads and finalizes one file.
  void Upload(const std::string& session, const std::string& name, const std::string& bytes);
  // GET of a full URL the service gave out: status and body.
  std::pair<int, std::string> Fetch(const std::string& url);
  std::string UrlOf(const std::string& session, const std::string& name);

  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace cs::test
