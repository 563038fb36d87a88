// The daily challenge as a player meets it, through the real program run
// headless: the same day gives the same game whatever the play on the title,
// the day's options win over the player's and leave the file alone, a daily
// recording replays to its score, and a bad daily line is refused by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using program_run::read_text;

// Skips the splash at frame 1, then what the title sees before Start Game.
struct title_play {
  const char* name;
  const char* script;
  long start_frame;  // the frame of the click on Start Game
};

// Three ways to spend time on the title before the same game. start_frame has to equal the frame
// of the last click in its script (5, 200 and 700), because the trace is cut there and a wrong
// number would compare different moments of the game.
const title_play title_plays[] = {
    {"at once", "1 click left\n5 click left\n", 5},
    {"after a wait", "1 click left\n200 click left\n", 200},
    {"after clicks on the options",
     "1 click left\n50 move 300 320\n60 click left\n70 move 300 345\n80 click left\n90 click left\n"
     "100 move 338 305\n700 click left\n",
     700},
};

// Shots at the letter ring, round and round, until the game is over.
std::string shooting_script(long from) {
  std::string text;
  // One shot every 15 frames, the first 100 frames after from. With from at 5 they run from frame
  // 105 to frame 5 + 100 + 15 * 119 = 1890, which fits in the 2500 frames of the test that uses
  // them.
  for (int i = 0; i < 120; ++i) {
    // Each shot turns 37 degrees further. 37 and 360 share no factor, so the 120 shots take 120
    // different directions instead of coming back to the same few.
    const float a = static_cast<float>(i * 37) * 3.14159265f / 180.0f;
    // A point on a circle of radius 142 round (320, 240): the first shot, at angle 0, goes to
    // (462, 240).
    const long x = std::lround(320.0f + 142.0f * std::cos(a)), y = std::lround(240.0f + 142.0f * std::sin(a));
    const long frame = from + 100 + 15L * i;
    // The move is written before the click of the same frame, so that the click lands on the new
    // spot.
    text += std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
            std::to_string(frame) + " click left\n";
  }
  return text;
}

// Expects one JSON value a line. A missing file gives an empty list, and a line that is not JSON
// makes parse throw, which fails the test.
std::vector<json> trace_of(const fs::path& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

class daily_run_test : public ::testing::Test {
 protected:
  void SetUp() override { program_run::fill_home(home_.path()); }

  // A headless daily run; its trace is left in trace.
  program_run::result play(const std::string& date, const std::string& script, long frames,
                           const fs::path& trace, std::vector<std::string> more = {}) {
    // Opening the file empties it and the temporary closes it at the end of the statement, so a
    // test can call play again and again with the same folder.
    std::ofstream(io_ / "script.txt") << script;
    std::vector<std::string> args = {"--headless",   "--frames", std::to_string(frames),        "--daily",
                                     date,           "--script", (io_ / "script.txt").string(), "--trace",
                                     trace.string(), "--home",   home_.path().string()};
    // Extra options go last, so a caller can add outputs such as --record without touching the
    // common ones.
    args.insert(args.end(), more.begin(), more.end());
    return program_run::run(args);
  }

  program_run::scratch_folder home_, io_;
};

// The game from its Start Game on: every key but the frame and the effects'
// frame numbers.
std::vector<json> game_from(const std::vector<json>& trace, long start) {
  std::vector<json> game;
  // Entry i of the trace is taken as frame i. A start beyond the end gives an empty list.
  for (std::size_t i = static_cast<std::size_t>(start); i < trace.size(); ++i) {
    json state = trace[i];
    // These two keys depend on when the game began: the same game started at frame 200 instead of
    // 5 would differ by 195 in them and in nothing else. The erasing is done on a copy, so the
    // caller's trace stays whole.
    state.erase("frame");
    state.erase("sounds");
    game.push_back(state);
  }
  return game;
}

}  // namespace

TEST_F(daily_run_test, one_day_plays_the_same_game_whatever_the_title_saw) {
  // Each run lasts start_frame + 1 + 600 frames, that is 606, 801 and 1301, so the part after the
  // click on Start Game is 600 entries long every time.
  constexpr long game_frames = 600;
  std::vector<json> first_game;
  for (const auto& plays : title_plays) {
    SCOPED_TRACE(plays.name);
    const fs::path trace = io_ / "trace.jsonl";
    const auto run = play("2025-03-14", plays.script, plays.start_frame + 1 + game_frames, trace);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = trace_of(trace);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(plays.start_frame + 1 + game_frames));
    // Without this, runs that all stayed on the title could agree with each other and pass.
    ASSERT_EQ(lines.back()["game_mode"], 2) << "the game started";
    EXPECT_EQ(lines.back()["daily"], "2025-03-14");
    const auto game = game_from(lines, plays.start_frame + 1);
    // The first way of play sets the pattern and is compared with itself; the other two are
    // compared with it.
    if (first_game.empty()) first_game = game;
    ASSERT_EQ(game.size(), first_game.size());
    // Goes frame by frame and stops at the first difference, so the message names the moment where
    // two games part.
    for (std::size_t i = 0; i < game.size(); ++i)
      ASSERT_EQ(game[i].dump(), first_game[i].dump()) << "frame " << i << " of the game";
  }
}

TEST_F(daily_run_test, other_days_meet_other_words) {
  std::vector<std::string> words;
  // The last date shares its month and day with the first, so the year has to count as well.
  for (const char* date : {"2025-03-14", "2025-03-15", "2025-03-16", "2025-03-17", "2026-03-14"}) {
    const auto run = play(date, title_plays[0].script, 30, io_ / "trace.jsonl");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = trace_of(io_ / "trace.jsonl");
    words.push_back(lines.back()["hidden_word"]);
    EXPECT_EQ(lines.back()["daily"], date);
  }
  // unique finds only equal neighbours, so the words are sorted first. It returns end() exactly
  // when no two are the same.
  std::sort(words.begin(), words.end());
  EXPECT_EQ(std::unique(words.begin(), words.end()), words.end()) << "five days, five first words";
}

TEST_F(daily_run_test, a_normal_game_names_no_day) {
  const auto run = program_run::run({"--headless", "--frames", "10", "--seed", "3", "--trace",
                                     (io_ / "trace.jsonl").string(), "--home", home_.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The key itself must be absent, not merely empty.
  for (const auto& state : trace_of(io_ / "trace.jsonl")) EXPECT_FALSE(state.contains("daily"));
}

TEST_F(daily_run_test, the_days_options_win_and_the_players_file_keeps_its_own) {
  // The two game options are set unlike the day's, so it shows which side won. The volumes are no
  // part of the day and must come through from this file.
  const std::string file = "difficulty = random\nattack_mode = off\nsound_volume = 3\nmusic_volume = 7\n";
  std::ofstream(home_ / "settings.ini") << file;
  // 2025-03-13 is a Thursday: Easy, Attack Mode on. Clicks on both options.
  const std::string script = "1 click left\n50 move 300 320\n60 click left\n70 move 300 345\n80 click left\n";
  const auto run = play("2025-03-13", script, 120, io_ / "trace.jsonl");
  ASSERT_EQ(run.status, 0) << run.err;
  const json last = trace_of(io_ / "trace.jsonl").back();
  EXPECT_EQ(last["difficulty"], 0);
  EXPECT_EQ(last["attack_mode"], 1);
  // The volumes are the player's even in a daily game.
  EXPECT_EQ(last["sound_volume_index"], 3);
  EXPECT_EQ(last["music_volume_index"], 7);
  // Read after a run in which both options were clicked on the title, so neither the day's values
  // nor those clicks may have reached the file.
  const std::string kept = read_text(home_ / "settings.ini");
  // Looks for each line on its own, so the program may rewrite the file with other lines around
  // these.
  for (const char* line :
       {"difficulty = random\n", "attack_mode = off\n", "sound_volume = 3\n", "music_volume = 7\n"})
    EXPECT_NE(kept.find(line), std::string::npos) << line << "in\n" << kept;
}

TEST_F(daily_run_test, a_recorded_daily_game_replays_to_its_score) {
  const fs::path recording = io_ / "daily.rec";
  const auto run =
      play("2025-03-14", "1 click left\n5 click left\n" + shooting_script(5), 2500, io_ / "trace.jsonl",
           {"--record", recording.string(), "--state", (io_ / "state.json").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const json played = json::parse(read_text(io_ / "state.json"));
  // A score of 0 on both sides would match without showing that the shots were replayed.
  ASSERT_GT(played["player"]["best_sc"], 0) << "the run scored";
  // The newlines on both sides ask for a line of its own, with at least one line before it.
  EXPECT_NE(read_text(recording).find("\ndaily 2025-03-14\n"), std::string::npos);
  EXPECT_NE(run.err.find("glyphfall: daily challenge 2025-03-14 over with "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("recorded in " + recording.string() + "\n"), std::string::npos) << run.err;

  // Neither --daily nor --seed is given, and the parser would refuse both beside --replay: the day
  // has to come from the recording.
  const auto replay = program_run::run({"--replay", recording.string(), "--headless", "--state",
                                        (io_ / "replayed.json").string(), "--home", home_.path().string()});
  ASSERT_EQ(replay.status, 0) << replay.err;
  const json replayed = json::parse(read_text(io_ / "replayed.json"));
  // Compares the whole player object, not just the score.
  EXPECT_EQ(replayed["player"], played["player"]);
  EXPECT_EQ(replayed["daily"], "2025-03-14");
}

TEST_F(daily_run_test, a_bad_daily_line_is_refused_by_its_number) {
  const fs::path recording = io_ / "daily.rec";
  // A short real run gives a good recording, and each bad one below is made from it by changing
  // the day line alone.
  ASSERT_EQ(play("2025-03-14", "1 click left\n5 click left\n", 100, io_ / "trace.jsonl",
                 {"--record", recording.string()})
                .status,
            0);
  const std::string good = read_text(recording);
  const std::string day_line = "daily 2025-03-14\n";
  const auto at = good.find(day_line);
  ASSERT_NE(at, std::string::npos);
  // Lines are counted from 1, so with three lines before it the day line is number 4.
  const int number = program_run::count_lines(good.substr(0, at)) + 1;
  // Each case replaces the day line. In the last one the first of its two lines is good, so the
  // mistake is the second and the number is one higher.
  const struct {
    const char* line;
    std::string error;
  } cases[] = {
      {"daily 2025-02-30\n", "line " + std::to_string(number) + ": a daily line needs one date, YYYY-MM-DD"},
      {"daily\n", "line " + std::to_string(number) + ": a daily line needs one date, YYYY-MM-DD"},
      {"daily 2025-03-14 2025-03-15\n",
       "line " + std::to_string(number) + ": a daily line needs one date, YYYY-MM-DD"},
      {"daily 14.03.2025\n", "line " + std::to_string(number) + ": a daily line needs one date, YYYY-MM-DD"},
      {"daily 2025-03-14\ndaily 2025-03-14\n",
       "line " + std::to_string(number + 1) + ": a second daily line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh copy each time, so the cases do not add up and the position at, found in good, still
    // fits.
    std::string bad = good;
    bad.replace(at, day_line.size(), c.line);
    std::ofstream(io_ / "bad.rec", std::ios::trunc) << bad;
    const auto replay = program_run::run({"--replay", (io_ / "bad.rec").string(), "--headless"});
    // The same status as for a bad command line.
    EXPECT_EQ(replay.status, 2);
    EXPECT_NE(replay.err.find(c.error), std::string::npos) << replay.err;
  }
  // A recording without a daily line is read as a normal game's, not refused.
  std::string old = good;
  // Takes out the whole line with its newline, so no empty line is left in its place.
  old.erase(at, day_line.size());
  std::ofstream(io_ / "old.rec", std::ios::trunc) << old;
  const auto replay = program_run::run(
      {"--replay", (io_ / "old.rec").string(), "--headless", "--home", home_.path().string()});
  // Any status but 2 passes, so this tells only that the recording was accepted, not how its
  // replay ended.
  EXPECT_NE(replay.status, 2) << replay.err;
}
