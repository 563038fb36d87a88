// Every control of the game is told to the player, in --help and the README.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "shell/command_line.h"

namespace {

// The space in "M " keeps it from being found in any word that merely begins with a capital M.
const char* const controls[] = {"mouse",     "left button", "Left Ctrl", "right button", "Space",  "Escape",
                                "Alt+Enter", "F11",         "F10",       "M ",           "gamepad"};

// Reads the whole file as it is; a file that cannot be opened gives an empty string.
std::string readme() {
  std::ifstream in(std::string(GLYPHFALL_SOURCE_DIR) + "/README.md");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(controls_help, usage_and_readme_name_every_control_and_the_settings_file) {
  const std::string usage = usage_text, text = readme();
  // Stops here when the README could not be read, in place of reporting each control as missing.
  ASSERT_FALSE(text.empty());
  for (const char* control : controls) {
    // find is exact in case and spacing, so a control reworded in the help or the README must be
    // changed in the table too.
    EXPECT_NE(usage.find(control), std::string::npos) << control << " is missing from --help";
    EXPECT_NE(text.find(control), std::string::npos) << control << " is missing from the README";
  }
  for (const char* setting : {"settings.ini", "XDG_CONFIG_HOME"}) {
    EXPECT_NE(usage.find(setting), std::string::npos) << setting;
    EXPECT_NE(text.find(setting), std::string::npos) << setting;
  }
}

TEST(controls_help, usage_and_man_page_name_the_controls_card) {
  std::ifstream in(std::string(GLYPHFALL_SOURCE_DIR) + "/desktop/deb/glyphfall.6");
  const std::string man{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(man.empty());
  // With the space after it, "F1 " is not satisfied by "F10" or "F11".
  EXPECT_NE(std::string(usage_text).find("F1 "), std::string::npos);
  for (const char* control : {"F1", "F10", "F11", "M to mute", "Return", "Back"})
    EXPECT_NE(man.find(control), std::string::npos) << control << " is missing from the man page";
}

}  // namespace
