#include "shell/settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/bounded_read.h"
#include "platform/safe_write.h"
#include "play/state.h"

namespace fs = std::filesystem;

namespace {

const char* const difficulty_names[] = {"easy", "normal", "random"};
const char* const on_off_names[] = {"off", "on"};
const char* const display_names[] = {"window", "full_screen"};
const char* const scaling_names[] = {"sharp", "whole"};
constexpr int top_volume_step = 10;
// The file holds seven short lines; a few KB leaves room for the player's notes.
constexpr std::size_t max_settings_bytes = 16 * 1024;
constexpr std::size_t told_problems = 10;

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A line's text for a message: control and non-ASCII bytes as '?'.
std::string printable(const std::string& s) {
  std::string out = s.substr(0, 60);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return out;
}

template <std::size_t N>
bool pick(const std::string& value, const char* const (&names)[N], int& out) {
  for (std::size_t i = 0; i < N; ++i)
    if (value == names[i]) {
      out = static_cast<int>(i);
      return true;
    }
  return false;
}

template <std::size_t N>
std::string choices(const char* const (&names)[N]) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
  return list;
}

bool whole_number(const std::string& text, int low, int high, int& out) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int v = std::stoi(text);
  if (v < low || v > high) return false;
  out = v;
  return true;
}

// "1280x960"; sizes from the frame's own up to a very large screen.
bool window_size(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  if (!whole_number(text.substr(0, x), 320, 16384, a) || !whole_number(text.substr(x + 1), 240, 16384, b))
    return false;
  w = a;
  h = b;
  return true;
}

// Sets one setting from its line; false (with why) when the value is no good.
bool set_one(settings& s, const std::string& key, const std::string& value, std::string& why) {
  int v = 0;
  if (key == "difficulty") {
    if (pick(value, difficulty_names, v)) return s.difficulty = v, true;
    why = "one of " + choices(difficulty_names);
  } else if (key == "attack_mode") {
    if (pick(value, on_off_names, v)) return s.attack_mode = v, true;
    why = "one of " + choices(on_off_names);
  } else if (key == "sound_volume" || key == "music_volume") {
    if (whole_number(value, 0, top_volume_step, v)) {
      (key == "sound_volume" ? s.sound_volume_index : s.music_volume_index) = v;
      return true;
    }
    why = "a step from 0 (off) to 10 (max)";
  } else if (key == "display") {
    if (pick(value, display_names, v)) return s.display.full_screen = v == 1, true;
    why = "one of " + choices(display_names);
  } else if (key == "scaling") {
    if (pick(value, scaling_names, v)) return s.display.scaling = static_cast<scaling_mode>(v), true;
    why = "one of " + choices(scaling_names);
  } else if (key == "window_size") {
    if (window_size(value, s.display.window_width, s.display.window_height)) return true;
    why = "WIDTHxHEIGHT, at least 320x240";
  }
  return false;
}

// Relative values are ignored, as the desktop's base-directory rules ask.
fs::path absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}

}  // namespace

settings parse_settings(const std::string& text, std::vector<std::string>& problems) {
  settings s;
  const settings defaults;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::string content = trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    const auto equals = content.find('=');
    if (equals == std::string::npos) {
      problems.push_back(where + "\"" + printable(content) + "\" is not \"name = value\"; ignored");
      continue;
    }
    const std::string key = trim(content.substr(0, equals));
    const std::string value = trim(content.substr(equals + 1));
    std::string why;
    if (set_one(s, key, value, why)) continue;
    if (why.empty()) {
      problems.push_back(where + "no setting is called \"" + printable(key) + "\"; ignored");
      continue;
    }
    // The setting goes back to its default, whatever an earlier line said.
    settings reset = s;
    if (key == "difficulty") reset.difficulty = defaults.difficulty;
    else if (key == "attack_mode") reset.attack_mode = defaults.attack_mode;
    else if (key == "sound_volume") reset.sound_volume_index = defaults.sound_volume_index;
    else if (key == "music_volume") reset.music_volume_index = defaults.music_volume_index;
    else if (key == "display") reset.display.full_screen = defaults.display.full_screen;
    else if (key == "scaling") reset.display.scaling = defaults.display.scaling;
    else {
      reset.display.window_width = defaults.display.window_width;
      reset.display.window_height = defaults.display.window_height;
    }
    s = reset;
    problems.push_back(where + key + " \"" + printable(value) + "\" should be " + why +
                       "; the default is used");
  }
  return s;
}

std::string format_settings(const settings& s) {
  std::string out =
      "# Glyphfall's settings, kept by the game; edit while it is not running.\n"
      "difficulty = " +
      std::string(difficulty_names[s.difficulty]) + "    # easy, normal, random\n" +
      "attack_mode = " + on_off_names[s.attack_mode] + "    # off, on\n" +
      "sound_volume = " + std::to_string(s.sound_volume_index) + "    # 0 (off) to 10 (max)\n" +
      "music_volume = " + std::to_string(s.music_volume_index) + "    # 0 (off) to 10 (max)\n" +
      "display = " + display_names[s.display.full_screen ? 1 : 0] + "    # full_screen, window\n" +
      "scaling = " + scaling_names[static_cast<int>(s.display.scaling)] +
      "    # sharp (fills the screen's height), whole (whole-number sizes only)\n";
  if (s.display.window_width > 0)
    out += "window_size = " + std::to_string(s.display.window_width) + "x" +
           std::to_string(s.display.window_height) + "\n";
  return out;
}

std::string player_settings_path() {
  fs::path base = absolute_env("XDG_CONFIG_HOME");
  if (base.empty()) {
    const fs::path home = absolute_env("HOME");
    if (home.empty()) return "";
    base = home / ".config";
  }
  return (base / "glyphfall" / "settings.ini").string();
}

settings load_settings(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) return {};
  std::string text, why;
  if (!read_bounded(path, max_settings_bytes, text, why)) {
    std::fprintf(stderr, "glyphfall: %s; the default settings are used\n", why.c_str());
    return {};
  }
  std::vector<std::string> problems;
  const settings s = parse_settings(text, problems);
  for (std::size_t i = 0; i < problems.size() && i < told_problems; ++i)
    std::fprintf(stderr, "glyphfall: %s %s\n", path.c_str(), problems[i].c_str());
  if (problems.size() > told_problems)
    std::fprintf(stderr, "glyphfall: %s and %zu more lines like these\n", path.c_str(),
                 problems.size() - told_problems);
  return s;
}

bool save_settings(const std::string& path, const settings& s) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string error;
  return replace_file(path, format_settings(s), error);
}

float volume_for_index(int index) {
  if (index >= 10) return 1.0f;
  float v = 0.0f;
  for (int i = 0; i < index; ++i) v += 0.1f;
  return v;
}

void apply_game_options(const settings& s) {
  difficulty = s.difficulty;
  attack_mode = s.attack_mode;
  sound_volume_index = s.sound_volume_index;
  sound_volume = volume_for_index(s.sound_volume_index);
  music_volume_index = s.music_volume_index;
  music_volume = volume_for_index(s.music_volume_index);
}

settings with_game_options(settings s) {
  s.difficulty = difficulty;
  s.attack_mode = attack_mode;
  s.sound_volume_index = sound_volume_index;
  s.music_volume_index = music_volume_index;
  return s;
}

bool game_options_in_range(int level, int attack, int sound_step, int music_step) {
  const auto within = [](int v, std::size_t count) { return v >= 0 && static_cast<std::size_t>(v) < count; };
  constexpr std::size_t volume_steps = top_volume_step + 1;
  return within(level, std::size(difficulty_names)) && within(attack, std::size(on_off_names)) &&
         within(sound_step, volume_steps) && within(music_step, volume_steps);
}

bool game_options_acceptable(const std::vector<int>& options) {
  return options.size() == 4 && game_options_in_range(options[0], options[1], options[2], options[3]);
}
