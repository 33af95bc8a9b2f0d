/*
 * Turns logged errors into test failures through a log observer, which looks each error line up in
 * a shared table of expected fragments. An ExpectedError object enters its fragment there on
 * construction and takes it out on destruction, checking its count then; one mutex covers the
 * table.
 */
#include "support/log_guard.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace cs::test {
namespace {

struct Expectation {
  std::string fragment;
  int seen = 0;
};

struct Guard {
  std::mutex mutex;
  std::map<int, Expectation> expected;
  int nextId = 0;
};

Guard& State() {
  static Guard guard;
  return guard;
}

}  // namespace

void InstallLogGuard() {
  Log::SetConsoleLevel(LogLevel::Warning);
  // The lock ends before ADD_FAILURE runs. With two matching fragments, the lower id, so the older
  // object, gets the hit and the newer one's count stays as it was.
  Log::SetObserver([](LogLevel level, std::string_view line) {
    if (level != LogLevel::Error) return;
    {
      std::lock_guard lock(State().mutex);
      for (auto& [id, expectation] : State().expected) {
        if (line.find(expectation.fragment) != std::string_view::npos) {
          ++expectation.seen;
          return;
        }
      }
    }
    ADD_FAILURE() << "unexpected logged error: " << line;
  });
}

ExpectedError::ExpectedError(std::string fragment) : ExpectedError(std::move(fragment), true) {}

ExpectedError::ExpectedError(std::string fragment, bool required)
    : fragment_(std::move(fragment)), required_(required) {
  std::lock_guard lock(State().mutex);
  id_ = State().nextId++;
  State().expected[id_] = {fragment_, 0};
}

ExpectedError::~ExpectedError() {
  int seen;
  {
    std::lock_guard lock(State().mutex);
    seen = State().expected[id_].seen;
    State().expected.erase(id_);
  }
  if (required_) {
    EXPECT_GT(seen, 0) << "expected a logged error containing \"" << fragment_ << "\"";
  }
}

int ExpectedError::Count() const {
  std::lock_guard lock(State().mutex);
  return State().expected.at(id_).seen;
}

}  // namespace cs::test
