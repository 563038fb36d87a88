// The player's settings, kept between runs in a small text file: the menu's
// options and how the game is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/startup.h"

struct settings {
  int difficulty = 0;
  int attack_mode = 0;
  int sound_volume_index = 10;
  int music_volume_index = 10;
  bool mute = false;  // the M key's, kept for the next launch
  int speed = 100;    // percent of the normal pace: slower play for those who need it
  display_settings display;
  control_keys keys;  // the [keys] section

  bool operator==(const settings&) const = default;
};

// Reads the file's text. A line that cannot be used leaves its setting at the
// default and adds one complaint (with its line number) to problems.
settings parse_settings(const std::string& text, std::vector<std::string>& problems);
std::string format_settings(const settings& s);

// $XDG_CONFIG_HOME/glyphfall/settings.ini, else ~/.config/glyphfall/settings.ini;
// empty when neither can be had.
std::string player_settings_path();
// A missing file gives the defaults; problems go to standard error, one line each.
settings load_settings(const std::string& path);
// Written whole to a new file that then replaces the old one; its folder is
// made when missing. False when it could not be written.
bool save_settings(const std::string& path, const settings& s);

// Whether the menu's four options (difficulty, Attack Mode, sound and music
// volume steps) are within the ranges the file allows.
bool game_options_in_range(int level, int attack, int sound_step, int music_step);
// The same for a recording's options line: difficulty, attack mode and the
// two volume steps, each in range.
bool game_options_acceptable(const std::vector<int>& options);

// The menu's options from the settings and back.
void apply_game_options(const settings& s);
settings with_game_options(settings s);
// The volume a volume step stands for: Max is 1.0, and the steps below it the
// sums of tenths the menu's clicks reach from Off.
float volume_for_index(int index);
