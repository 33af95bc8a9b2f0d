#pragma once
// The settings pane's account actions against the backend: the cloud save's queue before logging out, the login
// pane, the account's deletion by its cloud function, and the log-in flow the pane starts.
#include <memory>

namespace cs {

class LoginFlow;

class SettingsAccount {
 public:
  static constexpr const char* kDeleteFunction = "AccountDelete";

  /// Connects the pane's account actions to the backend.
  static void Install();
  /// The log-in flow started from the pane; empty until it starts one.
  static std::shared_ptr<LoginFlow>& Login();
};

}  // namespace cs
