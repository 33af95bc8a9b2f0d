#pragma once
// A logged error fails the running test, unless the test said it expects it.
#include <string>
#include <utility>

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

 protected:
  ExpectedError(std::string fragment, bool required);

 private:
  std::string fragment_;
  int id_;
  bool required_ = true;
};

/// While alive, error lines containing `fragment` do not fail the test, and none need come (random play that may
/// or may not reach a path the game reports at error level).
class [[nodiscard]] ToleratedError : public ExpectedError {
 public:
  explicit ToleratedError(std::string fragment) : ExpectedError(std::move(fragment), false) {}
};

}  // namespace cs::test
