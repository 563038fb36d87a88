// Slower play: at a slower speed the game is the same frame for frame (its
// clock counts at the pace of its frames), a recording carries the speed and
// replays at it, a bad speed is the normal pace with one warning, and the
// daily challenge always plays at the normal pace.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::read_text;

// A game started and letters shot at: the round's clock runs all the while.
const char* const play_script =
    "360 click left\n"
    "470 move 320 98\n470 click left\n"
    "490 move 462 240\n490 click left\n"
    "700 move 178 240\n700 click left\n";

struct run_output {
  program_run::result r;
  std::string trace;
  std::string recording;
};

class speed_test : public ::testing::Test {
 protected:
  // A headless run in a home of its own whose settings.ini holds settings
  // (none when empty), recorded.
  run_output play(const std::string& name, const std::string& settings, std::vector<std::string> more = {}) {
    const fs::path home = out_ / name;
    program_run::fill_home(home);
    if (!settings.empty()) std::ofstream(home / "settings.ini") << settings;
    std::ofstream(out_ / "script.txt") << play_script;
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "1200",
                                     "--seed",
                                     "5",
                                     "--script",
                                     (out_ / "script.txt").string(),
                                     "--home",
                                     home.string(),
                                     "--record",
                                     (out_ / (name + ".rec")).string(),
                                     "--trace",
                                     (out_ / (name + ".jsonl")).string()};
    args.insert(args.end(), more.begin(), more.end());
    run_output o{program_run::run(args), "", ""};
    o.trace = read_text(out_ / (name + ".jsonl"));
    o.recording = read_text(out_ / (name + ".rec"));
    return o;
  }

  // Replays a recording headless in a home with no settings.
  run_output replay(const std::string& name, const std::string& recording) {
    const fs::path home = out_ / (name + "-home"), file = out_ / (name + ".rec");
    if (!fs::exists(home)) program_run::fill_home(home);
    std::ofstream(file, std::ios::binary) << recording;
    run_output o{program_run::run({"--replay", file.string(), "--headless", "--home", home.string(),
                                   "--trace", (out_ / (name + ".jsonl")).string()}),
                 "", recording};
    o.trace = read_text(out_ / (name + ".jsonl"));
    return o;
  }

  static bool has_line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
  }

  program_run::scratch_folder out_;
};

struct speed_case {
  std::string name;
  std::string settings;
  std::string recorded_line;  // the recording's speed line ("" for none)
  std::string warning;        // a part of the one line on stderr ("" for none)
};

void PrintTo(const speed_case& c, std::ostream* out) { *out << c.name; }

class speed_setting : public speed_test, public ::testing::WithParamInterface<speed_case> {};

TEST_P(speed_setting, plays_the_same_game_frame_for_frame_as_the_normal_pace) {
  const speed_case& c = GetParam();
  const run_output normal = play("normal", "");
  ASSERT_EQ(normal.r.status, 0) << normal.r.err;
  ASSERT_FALSE(has_line(normal.recording, "speed 100"));
  ASSERT_EQ(program_run::count_lines(normal.trace), 1200);

  const run_output slower = play("slower", c.settings);
  EXPECT_EQ(slower.r.status, 0) << slower.r.err;
  if (c.warning.empty()) {
    EXPECT_EQ(slower.r.err, "");
  } else {
    EXPECT_EQ(program_run::count_lines(slower.r.err), 1) << slower.r.err;
    EXPECT_NE(slower.r.err.find(c.warning), std::string::npos) << slower.r.err;
  }
  EXPECT_TRUE(slower.trace == normal.trace) << "the traces differ";
  if (c.recorded_line.empty()) {
    EXPECT_EQ(slower.recording.find("\nspeed"), std::string::npos);
    EXPECT_TRUE(slower.recording == normal.recording) << "the recordings differ";
  } else {
    EXPECT_TRUE(has_line(slower.recording, c.recorded_line)) << slower.recording.substr(0, 200);
  }
}

INSTANTIATE_TEST_SUITE_P(settings, speed_setting,
                         ::testing::Values(speed_case{"half", "speed = 50\n", "speed 50", ""},
                                           speed_case{"three_quarters", "speed = 75\n", "speed 75", ""},
                                           speed_case{"the_normal_pace_written_out", "speed = 100\n", "", ""},
                                           speed_case{"too_slow", "speed = 30\n", "",
                                                      "line 1: speed \"30\" should be a percent"},
                                           speed_case{"faster_than_normal", "speed = 150\n", "",
                                                      "line 1: speed \"150\" should be"},
                                           speed_case{"not_a_number", "\n\nspeed = slow\n", "",
                                                      "line 3: speed \"slow\" should be"}),
                         [](const auto& test) { return test.param.name; });

// The replay reads the recorded clock at the recorded speed: without its
// speed line the same recording is another game.
TEST_F(speed_test, a_recording_at_75_replays_at_75) {
  const run_output recorded = play("recorded", "speed = 75\n");
  ASSERT_EQ(recorded.r.status, 0) << recorded.r.err;
  ASSERT_TRUE(has_line(recorded.recording, "speed 75"));

  const run_output replayed = replay("replayed", recorded.recording);
  EXPECT_EQ(replayed.r.status, 0) << replayed.r.err;
  EXPECT_TRUE(replayed.trace == recorded.trace) << "the replay is not the recorded game";

  std::string at_100 = recorded.recording;
  at_100.erase(at_100.find("speed 75\n"), 9);
  const run_output other = replay("at_100", at_100);
  EXPECT_EQ(other.r.status, 3) << other.r.err;
}

TEST_F(speed_test, a_recording_with_a_speed_out_of_range_is_refused) {
  const run_output recorded = play("recorded", "speed = 75\n");
  ASSERT_EQ(recorded.r.status, 0) << recorded.r.err;
  for (const char* line : {"speed 49", "speed 101", "speed 75 75", "speed fast"}) {
    SCOPED_TRACE(line);
    std::string text = recorded.recording;
    text.replace(text.find("speed 75"), 8, line);
    const run_output r = replay("refused", text);
    EXPECT_EQ(r.r.status, 2);
    EXPECT_EQ(program_run::count_lines(r.r.err), 1) << r.r.err;
    EXPECT_NE(r.r.err.find("a speed line needs one percent, 50 to 100"), std::string::npos) << r.r.err;
  }
}

// The daily challenge is the same game for every player, at the normal pace
// whatever the player's settings say.
TEST_F(speed_test, the_daily_challenge_plays_at_the_normal_pace) {
  const std::vector<std::string> daily = {"--daily", "2025-03-14"};
  const run_output normal = play("normal", "", daily);
  ASSERT_EQ(normal.r.status, 0) << normal.r.err;
  const run_output slower = play("slower", "speed = 50\n", daily);
  EXPECT_EQ(slower.r.status, 0) << slower.r.err;
  EXPECT_EQ(program_run::count_lines(slower.r.err), program_run::count_lines(normal.r.err)) << slower.r.err;
  EXPECT_EQ(slower.r.err.find("speed"), std::string::npos) << slower.r.err;
  EXPECT_TRUE(has_line(slower.recording, "daily 2025-03-14"));
  EXPECT_EQ(slower.recording.find("\nspeed"), std::string::npos);
  EXPECT_TRUE(slower.recording == normal.recording) << "the recordings differ";
  EXPECT_TRUE(slower.trace == normal.trace) << "the traces differ";
}

}  // namespace
