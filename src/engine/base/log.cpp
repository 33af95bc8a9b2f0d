/*
 * Sends each line to stderr and, when one is open, to a log file, then counts errors and hands the
 * line to an observer. Everything goes through one shared LogState, whose mutex guards the file
 * and the observer, while the error count is atomic and read without the lock.
 */
#include "engine/base/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>

namespace cs {
namespace {

struct LogState {
  std::mutex mutex;
  // spdlog registers this logger by name and throws on a second registration, so only one LogState
  // may exist.
  std::shared_ptr<spdlog::logger> console = spdlog::stderr_color_mt("countersteer");
  std::shared_ptr<spdlog::logger> file;
  Log::Observer observer;
  std::atomic<int> errors{0};

  LogState() { console->set_pattern("%^%L%$ %v"); }
};

LogState& State() {
  // Built on first use, so logging works even during static initialisation.
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::err;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  LogState& state = State();
  Observer observer;
  {
    std::lock_guard lock(state.mutex);
    // The line goes in as an argument, so braces in it are not read as a format.
    state.console->log(ToSpd(level), "{}", line);
    if (state.file) state.file->log(ToSpd(level), "{}", line);
    observer = state.observer;
  }
  if (level == LogLevel::Error) ++state.errors;
  // Called on a copy after the lock is released, so an observer may log or replace itself without
  // deadlocking.
  if (observer) observer(level, line);
}

int Log::ErrorCount() {
  return State().errors.load();
}

void Log::SetObserver(Observer observer) {
  std::lock_guard lock(State().mutex);
  State().observer = std::move(observer);
}

void Log::OpenFile(const std::string& path) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.file.reset();
  if (path.empty()) return;
  try {
    // The `true` empties an existing file. This logger is not registered, so the name can be used
    // again on the next call.
    state.file =
        std::make_shared<spdlog::logger>("file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
    state.file->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %v");
    state.file->flush_on(spdlog::level::info);
  } catch (const spdlog::spdlog_ex& e) {
    // Goes straight to the console because Write would lock the mutex already held here.
    state.console->warn("log file {} cannot be opened: {}", path, e.what());
  }
}

// The file, the observer and the error count still get the lines silenced here.
void Log::SetConsoleLevel(LogLevel level) {
  State().console->set_level(ToSpd(level));
}

}  // namespace cs
