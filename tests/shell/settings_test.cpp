// The player's settings file: what each line may say, what a broken line
// does, how it is written, and whole runs that keep it between launches.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using program_run::read_text;
using program_run::scratch_folder;

// Speed and the keys not named here keep their defaults. The values must match the text of
// every_setting_read in parse_cases, where random is 2, pad button y is 3 and window_size =
// 1280x960 fills both window fields. The test of the keys section also looks for the lines that
// full_screen and pad_fire give.
settings non_default_settings() {
  settings s;
  s.difficulty = 2;
  s.attack_mode = 1;
  s.sound_volume_index = 0;
  s.music_volume_index = 7;
  s.mute = true;
  s.display.full_screen = false;
  s.display.scaling = scaling_mode::whole;
  s.display.window_width = 1280;
  s.display.window_height = 960;
  s.keys.full_screen = 'F';
  s.keys.pad_fire = 3;
  return s;
}

using namespace std::literals;

// The text is a string_view so that a case can hold null bytes: the sv literal of the binary
// garbage case keeps what follows its first null, where a plain C string would end. That case has
// two lines, so it expects two complaints.
struct parse_case {
  const char* name;
  std::string_view text;
  settings expected;
  std::size_t problems;
};

// Starts from the defaults, so a case states only the fields its text should change. The parameter
// is a plain function pointer, which a lambda converts to only if it captures nothing.
settings with(void (*change)(settings&)) {
  settings s;
  change(s);
  return s;
}

// Each row gives a text, the settings it should leave and the number of complaints. A refused
// value puts that setting back to its default instead of keeping an earlier line: "difficulty =
// random" then "difficulty = 7" ends at 0 with one complaint. In the other order the good line
// wins, but the bad one is still counted.
const parse_case parse_cases[] = {
    {"empty_file_is_the_defaults", "", settings{}, 0},
    {"comments_and_blank_lines_are_skipped", "# a comment\n\n   \n# difficulty = random\n", settings{}, 0},
    {"every_setting_read",
     "difficulty = random\nattack_mode = on\nsound_volume = 0\nmusic_volume = 7\nmute = 1\n"
     "display = window\nscaling = whole\nwindow_size = 1280x960\n[keys]\nfull_screen = f\npad_fire = y\n",
     non_default_settings(), 0},
    {"spaces_and_trailing_comments_allowed", "  difficulty=normal   # the middle one\r\n",
     with([](settings& s) { s.difficulty = 1; }), 0},
    {"unknown_setting_is_ignored_with_one_complaint", "colour = blue\nattack_mode = on\n",
     with([](settings& s) { s.attack_mode = 1; }), 1},
    {"line_without_equals_is_ignored", "difficulty normal\n", settings{}, 1},
    {"bad_value_gives_the_default", "sound_volume = 11\nmusic_volume = -1\ndifficulty = hard\n", settings{},
     3},
    {"bad_value_undoes_an_earlier_good_line", "difficulty = random\ndifficulty = 7\n", settings{}, 1},
    {"later_good_line_wins", "difficulty = 7\ndifficulty = normal\n",
     with([](settings& s) { s.difficulty = 1; }), 1},
    {"window_smaller_than_the_frame_is_refused", "window_size = 100x80\n", settings{}, 1},
    {"window_size_needs_both_numbers", "window_size = 1280\n", settings{}, 1},
    {"values_are_exact_words", "display = Window\nscaling = sharpest\nattack_mode = yes\n", settings{}, 3},
    {"mute_is_0_or_1", "mute = 1\nmute = yes\n", settings{}, 1},
    {"keys_are_read_in_their_section", "[keys]\nfire = f\npause = p\ncontrols_card = f2\npad_pause = x\n",
     with([](settings& s) {
       // Letter keys are written in lower case in the file but held as their upper-case code, so f
       // becomes 'F'.
       s.keys.fire = 'F';
       s.keys.pause = 'P';
       // A key without a character is held as a number: f2 in the text is 113 here.
       s.keys.controls_card = 113;
       s.keys.pad_pause = 2;
     }),
     0},
    {"a_bad_key_falls_back_to_its_default", "[keys]\nfire = f\nfire = escape\nmute = 7\npad_fire = start\n",
     with([](settings& s) { s.keys.mute = '7'; }), 2},
    {"key_settings_only_in_their_section", "fire = f\n[keys]\ndifficulty = random\n", settings{}, 2},
    {"an_unknown_section_is_skipped_with_one_complaint", "[colours]\nred = 1\nblue = 2\n", settings{}, 1},
    {"a_slower_speed_is_read", "speed = 50\nspeed = 75\n", with([](settings& s) { s.speed = 75; }), 0},
    {"a_speed_out_of_range_or_not_a_whole_percent_is_the_normal_pace",
     "speed = 49\nspeed = 101\nspeed = slow\nspeed = 75.5\nspeed = -60\n", settings{}, 5},
    {"a_bad_speed_undoes_an_earlier_good_one", "speed = 60\nspeed = 0\n", settings{}, 1},
    {"binary_garbage_starts_with_defaults", "\x01\x02\xff\xfe=\x80\n\0\0\n"sv, settings{}, 2},
};

class settings_parse : public ::testing::TestWithParam<parse_case> {};

// The copy into std::string takes the view's full length, so null bytes reach the parser.
TEST_P(settings_parse, reads_what_it_can_and_complains_once_per_bad_line) {
  const parse_case& c = GetParam();
  std::vector<std::string> problems;
  const settings s = parse_settings(std::string(c.text), problems);
  EXPECT_EQ(s, c.expected);
  EXPECT_EQ(problems.size(), c.problems);
  // A complaint has to name its line and must not pass raw bytes from the file on to the terminal.
  // Bytes of 128 and up fail the range check whether char is signed, where they are negative, or
  // unsigned.
  for (const auto& p : problems) {
    EXPECT_TRUE(p.starts_with("line ")) << p;
    EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](char ch) { return ch >= 32 && ch < 127; })) << p;
  }
}

// The case name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(lines, settings_parse, ::testing::ValuesIn(parse_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// Ties the writer to the parser: a setting that one of them handles and the other does not shows
// up here, provided non_default_settings changes it.
TEST(settings_file, written_text_reads_back_the_same_settings) {
  for (const settings& s : {settings{}, non_default_settings()}) {
    std::vector<std::string> problems;
    EXPECT_EQ(parse_settings(format_settings(s), problems), s);
    EXPECT_TRUE(problems.empty());
  }
}

// The normal pace is no line at all: a file written before it existed, and
// one written now at that pace, are the same bytes.
TEST(settings_file, only_a_slower_speed_is_written_and_it_reads_back) {
  EXPECT_EQ(format_settings(settings{}).find("speed"), std::string::npos);
  // The two ends of what is written as a line: 49 would be refused on reading, and 100 is the
  // normal pace.
  for (const int speed : {50, 99}) {
    settings slower;
    slower.speed = speed;
    std::vector<std::string> problems;
    EXPECT_EQ(parse_settings(format_settings(slower), problems), slower);
    EXPECT_TRUE(problems.empty());
  }
}

TEST(settings_file, the_keys_section_writes_each_default_as_a_comment_and_each_change_as_a_line) {
  const std::string text = format_settings(non_default_settings());
  // The leading newline pins each piece to the start of a line, so "\nfull_screen" cannot match a
  // commented-out "# full_screen". A changed key carries its default in a trailing comment, which
  // the parser skips.
  for (const char* line :
       {"\n[keys]", "\n# fire = lctrl\n", "\n# pause = space\n", "\n# mute = m\n",
        "\nfull_screen = f    # default: f11\n", "\n# scaling = f10\n", "\n# controls_card = f1\n",
        "\npad_fire = y    # default: a\n", "\n# pad_pause = b\n", "\n# pad_controls_card = back\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(settings_file, is_written_whole_into_a_new_folder_and_replaces_the_old_one) {
  scratch_folder dir;
  const std::string path = (dir / "config/glyphfall/settings.ini").string();
  // Neither config nor glyphfall exists yet, so the save has to make both folders.
  ASSERT_TRUE(save_settings(path, settings{}));
  ASSERT_TRUE(save_settings(path, non_default_settings()));
  EXPECT_EQ(load_settings(path), non_default_settings());
  EXPECT_EQ(read_text(path), format_settings(non_default_settings()));
  // A finished save leaves nothing under the ".new" name.
  EXPECT_FALSE(fs::exists(path + ".new"));
}

// Loading never fails outright: a folder at the path and a missing file both give the defaults.
// Saving does report failure, through its return value.
TEST(settings_file, a_folder_in_the_way_is_not_written_and_reads_as_defaults) {
  scratch_folder dir;
  fs::create_directories(dir / "settings.ini");
  EXPECT_FALSE(save_settings((dir / "settings.ini").string(), non_default_settings()));
  EXPECT_EQ(load_settings((dir / "settings.ini").string()), settings{});
  EXPECT_EQ(load_settings((dir / "missing.ini").string()), settings{});
}

TEST(settings_file, lives_in_the_players_config_folder) {
  // Copied into strings because setenv may invalidate the pointers that getenv returned. The
  // environment belongs to the whole process, so the old values are put back at the end.
  const std::string old_xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {{"/x/config", "/home/p", "/x/config/glyphfall/settings.ini"},
               {"relative/config", "/home/p", "/home/p/.config/glyphfall/settings.ini"},
               {"", "/home/p", "/home/p/.config/glyphfall/settings.ini"},
               {"", "", ""}};
  // XDG_CONFIG_HOME counts only when it is an absolute path; a relative or empty one falls back to
  // .config under HOME. With both empty there is no path at all. The check is an EXPECT, so a
  // failure still reaches the lines that restore the environment.
  for (const auto& c : cases) {
    setenv("XDG_CONFIG_HOME", c.xdg, 1);
    setenv("HOME", c.home, 1);
    EXPECT_EQ(player_settings_path(), c.expected) << c.xdg << " / " << c.home;
  }
  setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1);
  // setenv alone would leave a variable that was unset before as set but empty.
  if (old_xdg.empty()) unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", old_home.c_str(), 1);
}

// A recording's options line is held to the ranges the file's lines are.
TEST(settings_file, game_options_outside_the_files_ranges_are_refused) {
  // Difficulty runs from 0 to 2, attack mode from 0 to 1 and both volumes from 0 to 10. These two
  // calls take the lowest and highest of each.
  EXPECT_TRUE(game_options_in_range(0, 0, 0, 0));
  EXPECT_TRUE(game_options_in_range(2, 1, 10, 10));
  // Each refused call puts one argument a single step past an end and keeps the others in range,
  // so a failure points at one bound.
  EXPECT_FALSE(game_options_in_range(3, 0, 10, 10));
  EXPECT_FALSE(game_options_in_range(-1, 0, 10, 10));
  EXPECT_FALSE(game_options_in_range(0, 2, 10, 10));
  EXPECT_FALSE(game_options_in_range(0, 0, 11, 10));
  EXPECT_FALSE(game_options_in_range(0, 0, 10, -1));
}

TEST(settings_file, a_volume_step_gives_the_volume_the_menu_clicks_reach) {
  // Compared exactly, with no tolerance. Adding 0.1f ten times in float gives slightly more than
  // 1, yet the top step has to be 1.0f itself.
  EXPECT_EQ(volume_for_index(10), 1.0f);
  EXPECT_EQ(volume_for_index(0), 0.0f);
  EXPECT_EQ(volume_for_index(3), 0.1f + 0.1f + 0.1f);
}

// ---- whole runs -------------------------------------------------------------

class settings_run : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture and so fresh folders, while the runs within one test share
  // them. That sharing is what makes a second run a relaunch.
  void SetUp() override { program_run::fill_home(home_.path()); }
  fs::path settings_file() const { return home_ / "settings.ini"; }

  // A headless run of the title menu; the player's own config folder is
  // pointed at a scratch folder so the test can see it stays untouched.
  // home: as given after --home; prefix: what goes before the command.
  program_run::result run(const std::string& script, json& state) {
    return run(script, state, home_.path(), "");
  }
  program_run::result run(const std::string& script, json& state, const fs::path& home,
                          const std::string& prefix) {
    // The script and the state file get a folder of their own, so they never appear in the home or
    // the config folder that the tests inspect.
    scratch_folder io;
    std::ofstream(io / "script.txt") << script;
    // Goes directly before the command and after any prefix. With "cd DIR && " in front of it, the
    // variable is set for the game; the other way round it would apply to the cd alone.
    const std::string env = "XDG_CONFIG_HOME=" + program_run::quoted(player_config_.path().string()) + " ";
    const auto r = program_run::run(
        {"--headless", "--frames", "600", "--seed", "7", "--script", (io / "script.txt").string(), "--state",
         (io / "state.json").string(), "--home", home.string()},
        prefix + env);
    const std::string text = read_text(io / "state.json");
    // With no state text the result is a null json instead of a parse error, so the caller's check
    // of the exit status reports the failed run.
    state = text.empty() ? json() : json::parse(text);
    return r;
  }

  // Reading a const json with [] requires the key to be there, so call this only after asserting
  // that the run succeeded.
  static void expect_default_options(const json& state) {
    EXPECT_EQ(state["difficulty"], 0);
    EXPECT_EQ(state["attack_mode"], 0);
    EXPECT_EQ(state["sound_volume_index"], 10);
    EXPECT_EQ(state["music_volume_index"], 10);
    EXPECT_EQ(state["music"]["volume"], 1.0);
  }

  scratch_folder home_;
  scratch_folder player_config_;
};

// Past the splash, one click each on Difficulty (twice), Attack Mode, Sound
// Volume and Music Volume (three times).
const char* const change_every_option =
    "1 click left\n"
    "10 move 338 320\n11 click left\n13 click left\n"
    "15 move 338 345\n16 click left\n"
    "20 move 338 370\n21 click left\n"
    "25 move 338 395\n26 click left\n28 click left\n30 click left\n";

TEST_F(settings_run, a_first_launch_plays_with_the_defaults_and_writes_nothing_unchanged) {
  json state;
  const auto r = run("1 click left\n", state);
  ASSERT_EQ(r.status, 0) << r.err;
  expect_default_options(state);
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_FALSE(fs::exists(settings_file()));
}

TEST_F(settings_run, options_chosen_in_the_menu_survive_a_relaunch) {
  json state;
  auto r = run(change_every_option, state);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(settings_file()));
  // This run only clicks past the splash, so its options can come only from the file the first run
  // left.
  r = run("1 click left\n", state);
  ASSERT_EQ(r.status, 0) << r.err;
  // Two clicks from 0 give 2. A volume starts at 10 and wraps to 0 on the first click, so one
  // click leaves sound at 0 and three leave music at 2.
  EXPECT_EQ(state["difficulty"], 2);
  EXPECT_EQ(state["attack_mode"], 1);
  EXPECT_EQ(state["sound_volume_index"], 0);
  EXPECT_EQ(state["music_volume_index"], 2);
  EXPECT_FLOAT_EQ(state["music"]["volume"].get<float>(), 0.1f + 0.1f);  // the title music at the kept volume
  // Only the home was used: the player's own config folder stayed empty.
  EXPECT_TRUE(fs::is_empty(player_config_.path()));
}

// "--home DIR" is taken from where the game was started, before it enters DIR.
TEST_F(settings_run, a_relative_home_keeps_the_settings_where_the_next_run_reads_them) {
  const fs::path from = home_.path().parent_path();
  const fs::path relative = home_.path().filename();
  const std::string start_there = "cd " + program_run::quoted(from.string()) + " && ";
  json state;
  auto r = run(change_every_option, state, relative, start_there);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(settings_file()));
  // Had the relative path been resolved again inside the home, a folder of the same name would
  // have appeared within it.
  EXPECT_FALSE(fs::exists(home_ / relative.string()));
  r = run("1 click left\n", state, relative, start_there);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(state["difficulty"], 2);
}

// A settings file the game could never have written: told in a line or a
// few, never waited on, never read whole.
TEST_F(settings_run, a_file_that_is_no_settings_file_is_told_briefly_and_the_defaults_used) {
  const struct {
    const char* name;
    void (*make)(const fs::path&);
    std::vector<std::string> told;  // a part of each line on stderr, in order
  } cases[] = {
      {"a pipe with no writer",
       [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       {"not a regular file; the default settings are used"}},
      {"50 MB of bad lines",
       [](const fs::path& p) {
         // 500000 lines of 100 bytes, newline included, make 50,000,000 bytes, far past the 16 KB
         // limit.
         std::ofstream out(p, std::ios::binary);
         const std::string line(99, 'x');
         for (int i = 0; i < 500000; ++i) out << line << '\n';
       },
       {"larger than 16 KB; the default settings are used"}},
      {"30 bad lines",
       [](const fs::path& p) {
         // Only 210 bytes, so the size limit does not apply and the lines are parsed: ten are told
         // one by one and the other 20 as a count.
         std::ofstream out(p, std::ios::binary);
         for (int i = 0; i < 30; ++i) out << "volume\n";
       },
       {"line 1:", "line 2:", "line 3:", "line 4:", "line 5:", "line 6:", "line 7:", "line 8:", "line 9:",
        "line 10:", "and 20 more"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one home. Without this, opening the pipe left by the first case for writing
    // would block the second case for want of a reader.
    fs::remove(settings_file());
    c.make(settings_file());
    json state;
    const auto r = run("1 click left\n", state);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_default_options(state);
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    // Has to stop the test on a mismatch, because the loop below indexes told by the line number.
    ASSERT_EQ(lines.size(), c.told.size()) << r.err;
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(lines[i].find(c.told[i]), std::string::npos) << r.err;
  }
}

TEST_F(settings_run, a_broken_file_starts_with_defaults_and_says_so_once_a_line) {
  // Two known settings with bad values, a line without an equals sign and an unknown name: four
  // lines, four complaints.
  std::ofstream(settings_file()) << "difficulty = impossible\nattack_mode = maybe\nvolume\nfoo = bar\n";
  json state;
  const auto r = run("1 click left\n", state);
  ASSERT_EQ(r.status, 0) << r.err;
  expect_default_options(state);
  EXPECT_EQ(program_run::count_lines(r.err), 4) << r.err;
}

TEST_F(settings_run, the_mute_key_is_kept_and_touches_no_other_option) {
  json state;
  // Key 77 is 'M', the default mute key.
  const auto r = run("1 click left\n5 key 77\n", state);
  ASSERT_EQ(r.status, 0) << r.err;
  expect_default_options(state);
  settings muted;
  muted.mute = true;
  EXPECT_EQ(load_settings(settings_file().string()), muted);
}

TEST_F(settings_run, the_players_own_file_is_not_read_by_a_headless_run) {
  // The run's XDG_CONFIG_HOME points here, so a run that read this file would show difficulty 2
  // and attack mode 1.
  fs::create_directories(player_config_ / "glyphfall");
  std::ofstream(player_config_ / "glyphfall/settings.ini") << "difficulty = random\nattack_mode = on\n";
  json state;
  const auto r = run("1 click left\n", state);
  ASSERT_EQ(r.status, 0) << r.err;
  expect_default_options(state);
}

}  // namespace
