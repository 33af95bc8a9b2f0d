/*
 * Supplies the screens with text: it loads the term table and word list from the assets folder and
 * keeps the chosen language in the player's data folder. Register must run before RegisterSources,
 * because it sets the folder that both the table path and the word list loader use.
 */
#include "ui/screens/screen_terms.h"

#include "data/data_manager.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/resources.h"

#include <sstream>

namespace cs {

std::string ScreenTerms::folder_;

namespace {

std::string LanguageFile() {
  return PersistentDataPath() + "/language.txt";
}

}  // namespace

std::string FormatTerm(std::string_view pattern, std::initializer_list<std::string> values) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const std::size_t close = pattern.find('}', i);
      // Allows one or two characters between the braces, so "{}" and "{123}" are copied as text.
      if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
        int index = 0;
        bool digits = true;
        for (std::size_t k = i + 1; k < close; ++k) {
          if (pattern[k] < '0' || pattern[k] > '9') digits = false;
          index = index * 10 + (pattern[k] - '0');
        }
        // "Lap {0}/{1}" with 2 and 5 gives "Lap 2/5", while "{7}" with two values stays. Inserted
        // values are not scanned again, so braces in a player's text are left alone.
        if (digits && index < static_cast<int>(values.size())) {
          out += *(values.begin() + index);
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

void ScreenTerms::Register(Resources& resources, std::string assetsFolder) {
  folder_ = std::move(assetsFolder);
  // The lambda reads folder_ when it is run, not now, and returns null if the file cannot be read.
  resources.AddAsset<std::string>("mingan", [] {
    auto text = ReadAllText(folder_ + "terms/mingan.txt");
    return text ? std::make_shared<std::string>(std::move(*text)) : nullptr;
  });
}

void ScreenTerms::RegisterSources() {
  auto& terms = i18n::Localization::Instance();
  if (!terms.Languages().empty()) return;
  const std::string path = folder_ + "terms/terms.csv";
  const auto text = ReadAllText(path);
  if (!text) {
    Log::Error("{} cannot be read; reinstall the game's assets", path);
    return;
  }
  if (auto error = terms.ImportCsv(*text, path)) Log::Error("{}", *error);
  // Comes after the import, which supplies the languages to choose from.
  if (const auto chosen = ReadAllText(LanguageFile()); chosen && !chosen->empty()) {
    if (!terms.SetLanguage(*chosen)) Log::Warning("The saved language {} is no longer offered", *chosen);
  }
}

void ScreenTerms::RememberLanguage() {
  const std::string& language = i18n::Localization::Instance().CurrentLanguage();
  // A failed write is only logged; the language in use now is not changed.
  if (Status written = WriteFileAtomic(LanguageFile(), language); !written)
    Log::Warning("The language could not be saved: {}", written.Message());
}

}  // namespace cs
