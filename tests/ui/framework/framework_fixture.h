/*
 * Gives the dialog and list tests a world they can step by hand, with a driver that taps its
 * interface. The constructor loads the templates and terms before a test body runs, and Step
 * advances the frames for both the tests and the driver.
 */
#pragma once
// A bare world with the interface system, the shared dialog templates and the game's term table.
#include "core/reflection.h"
#include "engine/i18n/localization.h"
#include "engine/scene/world.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"
#include "support/ui_driver.h"
#include "ui/framework/layouts/dialog_layouts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace cs::test {

// A file that cannot be opened gives an empty string.
inline std::string ReadTermTable() {
  std::ifstream file(std::string(CS_SOURCE_DIR) + "/assets/terms/terms.csv", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class FrameworkTest : public testing::Test {
 protected:
  FrameworkTest() {
    RegisterDialogTemplates(resources);
    Reflection::Init(world);
    auto& terms = i18n::Localization::Instance();
    // The term table is shared by the whole process, so what an earlier test loaded is dropped
    // first.
    terms.Clear();
    if (auto error = terms.ImportCsv(ReadTermTable(), "terms.csv")) ADD_FAILURE() << *error;
  }
  // Empties the world while ui and driver, which are declared after it and so destroyed before it,
  // still exist.
  ~FrameworkTest() override { world.Clear(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  }

  Resources resources;
  World world{resources};
  ui::UiSystem ui{world, nullptr, ui::FontLibrary::Shared()};
  UiDriver driver{world, ui, [this] { Step(); }};
};

}  // namespace cs::test
