// The title and pause menus' texts.
#pragma once

#include <array>
#include <string>

extern const std::array<std::string, 2> on_off_labels;
extern const std::array<std::string, 3> difficulty_labels;
// Volume steps 0 to 10 index this table, so it needs one entry for each step.
extern const std::array<std::string, 11> volume_labels;
extern const std::array<std::string, 6> menu_texts;
extern const std::string credit_line;
