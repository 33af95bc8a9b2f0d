#pragma once
// Where the screens' own resources come from: the term table and the chat word list.
#include <initializer_list>
#include <string>
#include <string_view>

namespace cs {

class Resources;

/// Fills "{0}", "{1}"… of a translated pattern. A malformed pattern (a downloaded translation may be) keeps
/// its text: unknown or broken placeholders stay as they are.
std::string FormatTerm(std::string_view pattern, std::initializer_list<std::string> values);

class ScreenTerms {
 public:
  /// Registers the word list "mingan" read from `assetsFolder` (which ends with '/').
  static void Register(Resources& resources, std::string assetsFolder);
  /// Imports the term table unless the translations already have a source, and turns to the language the
  /// player chose last time.
  static void RegisterSources();
  /// Remembers the current language in the data folder for the next start.
  static void RememberLanguage();

 private:
  static std::string folder_;
};

}  // namespace cs
