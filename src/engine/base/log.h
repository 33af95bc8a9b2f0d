#pragma once
// The game's log: information, warnings and errors as plain text lines.
#include <fmt/format.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace cs {

enum class LogLevel { Info, Warning, Error };

/// Writes to the console (and the log file, when one is open). Safe from any thread.
class Log {
 public:
  template <class... Args>
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view line);

  /// Errors written since start-up. A `--frames` run exits non-zero when this is not zero, and a test fails.
  static int ErrorCount();

  /// Sees every line after it is written; the test harness uses it to catch unexpected errors.
  using Observer = std::function<void(LogLevel, std::string_view)>;
  static void SetObserver(Observer observer);

  /// Also append every line to this file (empty closes it).
  static void OpenFile(const std::string& path);

  /// Silences console output below this level (tests keep errors visible).
  static void SetConsoleLevel(LogLevel level);
};

}  // namespace cs
