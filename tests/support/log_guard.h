#pragma once
// A logged error fails the running test, unless the test said it expects it.
#include <string>

namespace cs::test {

/// Installs the guard; the test main calls it once.
void InstallLogGuard();

/// While alive, error lines containing `fragment` are expected: they do not fail the test. When it
/// goes out of scope and no such line came, the test fails.
class [[nodiscard]] ExpectedError {
 public:
  explicit ExpectedError(std::string fragment);
  ~ExpectedError();
  ExpectedError(const ExpectedError&) = delete;
  ExpectedError& operator=(const ExpectedError&) = delete;

  int Count() const;

 private:
  std::string fragment_;
  int id_;
};

}  // namespace cs::test
