/*
 * Turns the settings file into a settings value and back, and carries the game options between
 * that value and the play state. load_settings reads the text and parse_settings takes it line by
 * line, so a bad line costs only its own setting and leaves a message. format_settings writes text
 * that parse_settings reads back, and both use the same name tables, so a name is spelled in one
 * place. apply_game_options and with_game_options copy the four menu options to and from the
 * globals the menus change.
 */
#include "shell/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/bounded_read.h"
#include "platform/platform.h"
#include "platform/safe_write.h"
#include "play/state.h"

namespace fs = std::filesystem;

namespace {

// In these tables a name's place is the value stored, so "normal" is 1. Reordering one changes
// what existing values mean, and scaling_names must follow the order of scaling_mode.
const char* const difficulty_names[] = {"easy", "normal", "random"};
const char* const on_off_names[] = {"off", "on"};
const char* const mute_names[] = {"0", "1"};
const char* const display_names[] = {"window", "full_screen"};
const char* const scaling_names[] = {"sharp", "whole"};
// Steps run from 0 to 10, so there are eleven of them.
constexpr int top_volume_step = 10;
// The file holds seven short lines; a few KB leaves room for the player's notes.
constexpr std::size_t max_settings_bytes = 16 * 1024;
// With 13 bad lines, 10 are told one by one and the last message counts the other 3.
constexpr std::size_t told_problems = 10;

// The keys [keys] may name, with their virtual-key codes; Escape, Up, Down
// and Return keep their menu jobs and cannot be given away.
struct named_code {
  const char* name;
  int code;
};
// None of these codes lies in 48 to 57 or 65 to 90, the digits and capitals, so key_name can test
// those first and still give each code one name.
const named_code key_names[] = {
    {"space", 32},   {"tab", 9},     {"backspace", 8}, {"lctrl", 162}, {"rctrl", 163}, {"lshift", 160},
    {"rshift", 161}, {"lalt", 164},  {"ralt", 165},    {"insert", 45}, {"delete", 46}, {"home", 36},
    {"end", 35},     {"pageup", 33}, {"pagedown", 34}, {"f1", 112},    {"f2", 113},    {"f3", 114},
    {"f4", 115},     {"f5", 116},    {"f6", 117},      {"f7", 118},    {"f8", 119},    {"f9", 120},
    {"f10", 121},    {"f11", 122},   {"f12", 123}};
const named_code button_names[] = {{"a", 0}, {"b", 1}, {"x", 2}, {"y", 3}, {"back", 15}};

// A letter or digit is its own capital; the rest are named.
bool key_code(const std::string& name, int& code) {
  if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
    // "f" becomes 70, the code of 'F', and "7" becomes 55. A capital in the file is refused, since
    // names are matched in lower case only.
    code = name[0] >= 'a' ? name[0] - 'a' + 'A' : name[0];
    return true;
  }
  for (const named_code& k : key_names)
    if (name == k.name) return code = k.code, true;
  return false;
}

// The inverse of key_code: 70 gives "f" and 112 gives "f1". A code without a name gives "?", which
// key_code does not accept.
std::string key_name(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
    return std::string(1, static_cast<char>(code >= 'A' ? code - 'A' + 'a' : code));
  for (const named_code& k : key_names)
    if (code == k.code) return k.name;
  return "?";
}

bool button_code(const std::string& name, int& code) {
  for (const named_code& b : button_names)
    if (name == b.name) return code = b.code, true;
  return false;
}

std::string button_name(int code) {
  for (const named_code& b : button_names)
    if (code == b.code) return b.name;
  return "?";
}

// The [keys] settings: each action's key or button, in the file's order.
struct key_setting {
  const char* name;
  // A pointer to member lets one table serve both set_key and format_settings: a new row is read
  // and written without further code.
  int control_keys::*field;
  // Chooses the name table: button_names when true, letters, digits and key_names when false.
  bool button;
};
const key_setting key_settings[] = {
    {"fire", &control_keys::fire, false},
    {"pause", &control_keys::pause, false},
    {"mute", &control_keys::mute, false},
    {"full_screen", &control_keys::full_screen, false},
    {"scaling", &control_keys::scaling, false},
    {"controls_card", &control_keys::controls_card, false},
    {"pad_fire", &control_keys::pad_fire, true},
    {"pad_pause", &control_keys::pad_pause, true},
    {"pad_controls_card", &control_keys::pad_controls_card, true},
};

// Sets one [keys] line; false (with why) when the value is no good, and the
// action back at its default.
bool set_key(control_keys& keys, const std::string& name, const std::string& value, std::string& why) {
  // There are three outcomes: true when set, false with why filled for a bad value, and false with
  // why untouched when no action has this name. read_key_line tells the last two apart by an empty
  // why.
  for (const key_setting& k : key_settings) {
    if (name != k.name) continue;
    int code = 0;
    if (k.button ? button_code(value, code) : key_code(value, code)) return keys.*k.field = code, true;
    // Unlike set_one, this restores the default itself, so read_key_line has nothing to reset.
    keys.*k.field = control_keys{}.*k.field;
    why = k.button
              ? "one of a, b, x, y, back"
              : "a letter, a digit, f1 to f12, space, tab, lctrl, rctrl, lshift, rshift, lalt, ralt, ...";
    return false;
  }
  return false;
}

std::string trim(const std::string& s) {
  // Carriage returns count as blanks, so a file with Windows line ends reads the same.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A line's text for a message: control and non-ASCII bytes as '?'.
std::string printable(const std::string& s) {
  // Cut to 60 bytes so that one long line cannot flood the terminal.
  std::string out = s.substr(0, 60);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return out;
}

// Matches the whole name, case included; out is left alone when nothing matches. N comes from the
// table, so a longer table needs no change here.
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
  // Digits only, so signs and blanks are refused. Five digits at most keep the value to 99999,
  // which std::stoi can hold.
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
  // Both halves go into locals first, so "800x9" does not leave a new width beside the old height.
  // In "640x480x2" the second half is "480x2", which is refused as no number.
  int a = 0, b = 0;
  if (!whole_number(text.substr(0, x), 320, 16384, a) || !whole_number(text.substr(x + 1), 240, 16384, b))
    return false;
  w = a;
  h = b;
  return true;
}

// Sets one setting of how the game is shown; false (with why) when the value is no good.
bool set_display(display_settings& d, const std::string& key, const std::string& value, std::string& why) {
  // Keeps set_one's contract: why stays empty when the key is unknown, which is how the caller
  // tells a wrong name from a wrong value.
  int v = 0;
  if (key == "display") {
    if (pick(value, display_names, v)) return d.full_screen = v == 1, true;
    why = "one of " + choices(display_names);
  } else if (key == "scaling") {
    if (pick(value, scaling_names, v)) return d.scaling = static_cast<scaling_mode>(v), true;
    why = "one of " + choices(scaling_names);
  } else if (key == "window_size") {
    if (window_size(value, d.window_width, d.window_height)) return true;
    why = "WIDTHxHEIGHT, at least 320x240";
  }
  return false;
}

// Sets one setting from its line; false (with why) when the value is no good.
bool set_one(settings& s, const std::string& key, const std::string& value, std::string& why) {
  // A bad value leaves s as it was; read_setting_line then resets it to the default.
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
  } else if (key == "mute") {
    if (pick(value, mute_names, v)) return s.mute = v == 1, true;
    why = "0 (sound on) or 1 (muted)";
  } else if (key == "speed") {
    if (whole_number(value, slowest_speed, 100, v)) return s.speed = v, true;
    why = "a percent of the normal pace, from " + std::to_string(slowest_speed) + " to 100";
  } else {
    // A name not known here may still be a display setting, so the verdict on unknown names is
    // left to set_display.
    return set_display(s.display, key, value, why);
  }
  return false;
}

}  // namespace

namespace {

// The setting goes back to its default, whatever an earlier line said.
void reset_to_default(settings& s, const std::string& key) {
  // "mute = 1" followed by "mute = maybe" therefore ends unmuted if that is the default, not with
  // the earlier 1.
  const settings defaults;
  if (key == "difficulty") s.difficulty = defaults.difficulty;
  else if (key == "attack_mode") s.attack_mode = defaults.attack_mode;
  else if (key == "sound_volume") s.sound_volume_index = defaults.sound_volume_index;
  else if (key == "music_volume") s.music_volume_index = defaults.music_volume_index;
  else if (key == "mute") s.mute = defaults.mute;
  else if (key == "display") s.display.full_screen = defaults.display.full_screen;
  else if (key == "scaling") s.display.scaling = defaults.display.scaling;
  else if (key == "speed") s.speed = defaults.speed;
  else {
    // Only window_size can get here, because read_setting_line resets only names that set_one or
    // set_display knew. A new setting needs its own branch above.
    s.display.window_width = defaults.display.window_width;
    s.display.window_height = defaults.display.window_height;
  }
}

// One "name = value" line of the [keys] section; empty, or what is wrong with it.
std::string read_key_line(settings& s, const std::string& key, const std::string& value) {
  std::string why;
  if (set_key(s.keys, key, value, why)) return "";
  // An empty why means the name was not found, so no setting was touched.
  if (why.empty()) return "no key setting is called \"" + printable(key) + "\"; ignored";
  return key + " \"" + printable(value) + "\" should be " + why + "; the default is used";
}

// One "name = value" line outside any section; empty, or what is wrong with it.
std::string read_setting_line(settings& s, const std::string& key, const std::string& value) {
  std::string why;
  if (set_one(s, key, value, why)) return "";
  if (why.empty()) return "no setting is called \"" + printable(key) + "\"; ignored";
  // Must come after the test for an unknown name, which reset_to_default would take for
  // window_size.
  reset_to_default(s, key);
  return key + " \"" + printable(value) + "\" should be " + why + "; the default is used";
}

}  // namespace

// Always returns usable settings: what the text does not set, or sets badly, has its default. When
// a setting is given twice, the later line decides.
settings parse_settings(const std::string& text, std::vector<std::string>& problems) {
  settings s;
  std::istringstream in(text);
  std::string line;
  // Both are false until the first section header. No header leads back to the top part, so plain
  // settings must stand before [keys].
  bool in_keys = false, in_other_section = false;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    // Everything from the first '#' is dropped, so "mute = 1    # note" leaves "mute = 1" and no
    // value can hold a '#'.
    const std::string content = trim(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    if (content.front() == '[' && content.back() == ']') {
      in_keys = content == "[keys]";
      if (!in_keys)
        problems.push_back(where + "no section is called " + printable(content) + "; its lines are ignored");
      in_other_section = !in_keys;
      continue;
    }
    if (in_other_section) continue;
    // Only the first '=' divides the line; any later ones belong to the value.
    const auto equals = content.find('=');
    if (equals == std::string::npos) {
      problems.push_back(where + "\"" + printable(content) + "\" is not \"name = value\"; ignored");
      continue;
    }
    const std::string key = trim(content.substr(0, equals));
    const std::string value = trim(content.substr(equals + 1));
    // The section matters because some names are in both: "mute = 1" mutes the game above [keys],
    // but below it puts the mute action on the 1 key.
    const std::string problem = in_keys ? read_key_line(s, key, value) : read_setting_line(s, key, value);
    if (!problem.empty()) problems.push_back(where + problem);
  }
  return s;
}

// The numbers index the name tables directly, so difficulty, attack_mode and scaling must be in
// range here.
std::string format_settings(const settings& s) {
  std::string out =
      "# Glyphfall's settings, kept by the game; edit while it is not running.\n"
      "difficulty = " +
      std::string(difficulty_names[s.difficulty]) + "    # easy, normal, random\n" +
      "attack_mode = " + on_off_names[s.attack_mode] + "    # off, on\n" +
      "sound_volume = " + std::to_string(s.sound_volume_index) + "    # 0 (off) to 10 (max)\n" +
      "music_volume = " + std::to_string(s.music_volume_index) + "    # 0 (off) to 10 (max)\n" +
      "mute = " + mute_names[s.mute ? 1 : 0] + "    # 1: sound and music muted (the M key)\n" +
      "display = " + display_names[s.display.full_screen ? 1 : 0] + "    # full_screen, window\n" +
      "scaling = " + scaling_names[static_cast<int>(s.display.scaling)] +
      "    # sharp (fills the screen's height), whole (whole-number sizes only)\n";
  // A width of 0 is left out, since window_size would refuse it on reading: the least it takes is
  // 320.
  if (s.display.window_width > 0)
    out += "window_size = " + std::to_string(s.display.window_width) + "x" +
           std::to_string(s.display.window_height) + "\n";
  if (s.speed != 100)
    out += "speed = " + std::to_string(s.speed) + "    # percent of the normal pace, 50 to 100\n";
  // This section has to come last, as any plain setting after it would be read as a key.
  out += "\n[keys]    # the keys and gamepad buttons of the game's actions; the defaults:\n";
  const control_keys defaults;
  for (const key_setting& k : key_settings) {
    const auto name_of = [&](int code) { return k.button ? button_name(code) : key_name(code); };
    const std::string line = std::string(k.name) + " = " + name_of(s.keys.*k.field);
    // A default is written as a comment, so it shows the player the name without fixing the key:
    // if the default changes, the file follows. A pause moved to p is written as a live "pause =
    // p" line with the default noted after it.
    out += s.keys.*k.field == defaults.*k.field
               ? "# " + line + "\n"
               : line + "    # default: " + name_of(defaults.*k.field) + "\n";
  }
  return out;
}

std::string player_settings_path() {
  const std::string folder = player_settings_folder();
  // The name is simply appended, so the folder's text has to end with its separator.
  return folder.empty() ? "" : folder + "settings.ini";
}

settings load_settings(const std::string& path) {
  std::error_code ec;
  // No file is the normal first run and is passed over silently. symlink_status looks at the link
  // itself, so a link that leads nowhere goes on to read_bounded.
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) return {};
  std::string text, why;
  // A file that cannot be read whole is not parsed in part: all settings are then the defaults.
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
  // An empty path stands for a run that keeps no settings, such as a replay.
  if (path.empty()) return false;
  std::error_code ec;
  // A failure here is not looked at; the result comes from replace_file.
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string error;
  return replace_file(path, format_settings(s), error);
}

// Adds 0.1f step by step as the menu does, because a product can differ in the last bit. Step 10
// is exactly 1.0f, and 0 or less is silence.
float volume_for_index(int index) {
  if (index >= 10) return 1.0f;
  float v = 0.0f;
  for (int i = 0; i < index; ++i) v += 0.1f;
  return v;
}

// Each volume is set with its step, since the menu moves both from where they stand. Mute, speed,
// display and keys are not touched here.
void apply_game_options(const settings& s) {
  difficulty = s.difficulty;
  attack_mode = s.attack_mode;
  sound_volume_index = s.sound_volume_index;
  sound_volume = volume_for_index(s.sound_volume_index);
  music_volume_index = s.music_volume_index;
  music_volume = volume_for_index(s.music_volume_index);
}

// Works on a copy, so the settings the menus do not change pass through. Volumes go back as steps
// only, as in the file.
settings with_game_options(settings s) {
  s.difficulty = difficulty;
  s.attack_mode = attack_mode;
  s.sound_volume_index = sound_volume_index;
  s.music_volume_index = music_volume_index;
  return s;
}

bool game_options_in_range(int level, int attack, int sound_step, int music_step) {
  // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
  const auto within = [](int v, std::size_t count) { return v >= 0 && static_cast<std::size_t>(v) < count; };
  constexpr std::size_t volume_steps = top_volume_step + 1;
  // The limits come from the tables: difficulty 0 to 2, attack mode 0 to 1, volumes 0 to 10.
  return within(level, std::size(difficulty_names)) && within(attack, std::size(on_off_names)) &&
         within(sound_step, volume_steps) && within(music_step, volume_steps);
}

bool game_options_acceptable(const std::vector<int>& options) {
  // The order is difficulty, attack mode, sound step, music step. The size test comes first so
  // that no missing element is read.
  return options.size() == 4 && game_options_in_range(options[0], options[1], options[2], options[3]);
}
