// The whole program, run headless: where a plain run ends, how a close request
// and a suspension are taken, and the best-score file across runs.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using program_run::read_bytes;
using program_run::write_bytes;

class headless_run : public ::testing::Test {
 protected:
  void SetUp() override { program_run::fill_home(home_.path()); }
  fs::path hiscore() const { return home_ / "data/hiscore.dat"; }
  program_run::scratch_folder home_;
};

// Trace lines by frame.
std::vector<json> read_trace(const fs::path& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

int lines_saying(const std::string& text, const std::string& words) {
  int n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) n += line.find(words) != std::string::npos;
  return n;
}

// The splash takes 351 frames; this click on "Start Game" starts a game.
const char* const start_game = "360 click left\n";

}  // namespace

TEST_F(headless_run, plain_run_ends_on_the_title_with_its_music_and_saves_the_best) {
  json state;
  const auto r = program_run::run_headless(home_.path(), 400, "", state);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(state["frame"], 400);
  EXPECT_EQ(state["game_mode"], 4);
  EXPECT_EQ(state["quit_requested"], 0);
  EXPECT_EQ(state["music"]["track"], 4);
  EXPECT_TRUE(state["music"]["playing"]);  // as the last frame left it
  EXPECT_EQ(state["player"]["best_sc"], 0);
  EXPECT_EQ(read_bytes(hiscore()), (std::vector<unsigned char>{0, 0, 0, 0}));
}

TEST_F(headless_run, the_splash_lasts_351_frames_unless_a_skip_input_ends_it_at_once) {
  const struct {
    const char* script;
    int first_title_frame;
  } cases[] = {{"", 351},
               {"0 key escape\n", 1},
               {"0 key space\n", 1},
               {"0 click left\n", 1},
               {"0 joy button 0\n", 1},
               {"200 key escape\n", 201},
               {"0 key 65\n", 351},
               {"0 click right\n", 351},
               {"0 joy button 1\n", 351}};
  program_run::scratch_folder out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    json state;
    const int frames = c.first_title_frame + 2;
    ASSERT_EQ(program_run::run_headless(home_.path(), frames, c.script, state,
                                        {"--trace", (out / "trace.jsonl").string()})
                  .status,
              0);
    const auto trace = read_trace(out / "trace.jsonl");
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(frames));
    EXPECT_EQ(trace[0]["music"]["track"], 4);  // the title music starts with the splash
    EXPECT_TRUE(trace[0]["music"]["playing"]);
    EXPECT_EQ(trace[c.first_title_frame - 1]["game_mode"], 0);
    EXPECT_EQ(trace[c.first_title_frame]["game_mode"], 4);
    EXPECT_EQ(trace[c.first_title_frame]["pointer"], json::array({338, 305}));
    EXPECT_EQ(trace[c.first_title_frame]["quit_requested"], 0);  // a skipping Escape does not end the game
  }
}

TEST_F(headless_run, the_title_exit_item_and_escape_end_the_run_early) {
  for (const char* script : {"370 move 338 420\n371 click left\n", "371 key escape\n"}) {
    SCOPED_TRACE(script);
    json state;
    const auto r = program_run::run_headless(home_.path(), 1000, script, state);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state["frame"], 372);
    EXPECT_EQ(state["quit_requested"], 1);
  }
}

TEST_F(headless_run, a_close_request_ends_after_that_frame_through_the_exit_path) {
  write_bytes(hiscore(), {0x39, 0x30, 0, 0, 0xAA, 0xBB});  // 12345 and two stray bytes
  json state;
  const auto r =
      program_run::run_headless(home_.path(), 2000, std::string(start_game) + "500 close\n", state);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(state["frame"], 501);
  EXPECT_EQ(state["game_mode"], 2);
  EXPECT_EQ(state["music"]["track"], 1);
  EXPECT_TRUE(state["music"]["playing"]);
  EXPECT_EQ(state["player"]["best_sc"], 12345);
  EXPECT_EQ(read_bytes(hiscore()), (std::vector<unsigned char>{0x39, 0x30, 0, 0}));  // rewritten
}

TEST_F(headless_run, the_best_score_survives_a_restart) {
  write_bytes(hiscore(), {0xD2, 0x04, 0, 0, 0xFF});
  json first, second;
  ASSERT_EQ(program_run::run_headless(home_.path(), 20, "", first).status, 0);
  EXPECT_EQ(first["player"]["best_sc"], 1234);
  EXPECT_EQ(read_bytes(hiscore()), (std::vector<unsigned char>{0xD2, 0x04, 0, 0}));
  ASSERT_EQ(program_run::run_headless(home_.path(), 20, "", second).status, 0);
  EXPECT_EQ(second["player"]["best_sc"], 1234);
}

TEST_F(headless_run, a_best_reached_in_play_is_there_on_the_next_run) {
  // A first run finds a letter of the hidden word and where its bee flies.
  const int aim_frame = 700;
  program_run::scratch_folder out;
  json probe;
  ASSERT_EQ(program_run::run_headless(home_.path(), aim_frame + 1, start_game, probe,
                                      {"--trace", (out / "trace.jsonl").string()})
                .status,
            0);
  const auto trace = read_trace(out / "trace.jsonl");
  ASSERT_EQ(trace.size(), static_cast<std::size_t>(aim_frame + 1));
  const json& at_aim = trace[aim_frame];
  const std::string word = at_aim["hidden_word"];
  ASSERT_FALSE(word.empty());
  json bee;
  for (const auto& b : at_aim["lbees"])
    if (b["letter"] == std::string(1, word[0])) bee = b;
  ASSERT_FALSE(bee.is_null());
  const int x = static_cast<int>(bee["x"].get<float>()), y = static_cast<int>(bee["y"].get<float>());

  // The same run, shooting that bee, then closing: the score is the new best.
  std::string script = std::string(start_game) + std::to_string(aim_frame) + " move " + std::to_string(x) +
                       " " + std::to_string(y) + "\n" + std::to_string(aim_frame) + " click left\n" +
                       std::to_string(aim_frame + 30) + " close\n";
  json played;
  ASSERT_EQ(program_run::run_headless(home_.path(), 2000, script, played).status, 0);
  const int score = played["player"]["score"];
  ASSERT_GE(score, 10) << played.dump();
  EXPECT_EQ(played["player"]["best_sc"], score);

  json next;
  ASSERT_EQ(program_run::run_headless(home_.path(), 5, "", next).status, 0);
  EXPECT_EQ(next["player"]["best_sc"], score);
}

TEST_F(headless_run, a_suspension_moves_the_clock_but_nothing_else) {
  program_run::scratch_folder out;
  const std::string script = std::string(start_game) + "450 move 200 300\n";
  json plain;
  ASSERT_EQ(
      program_run::run_headless(home_.path(), 800, script, plain, {"--trace", (out / "plain.jsonl").string()})
          .status,
      0);
  const auto plain_trace = read_trace(out / "plain.jsonl");
  ASSERT_EQ(plain_trace.size(), 800u);

  // A frame of play after which the round clock does not tick for a while.
  int at = 500;
  const auto time_at = [&](int f) { return plain_trace[f]["player"]["time"].get<int>(); };
  while (at < 700 && !(time_at(at) == time_at(at + 1) && time_at(at) == time_at(at + 30))) ++at;
  ASSERT_LT(at, 700);
  ASSERT_EQ(plain_trace[at]["game_mode"], 2);

  json suspended;
  ASSERT_EQ(program_run::run_headless(home_.path(), 800, script + std::to_string(at) + " suspend 5000\n",
                                      suspended, {"--trace", (out / "suspended.jsonl").string()})
                .status,
            0);
  const auto suspended_trace = read_trace(out / "suspended.jsonl");
  ASSERT_EQ(suspended_trace.size(), 800u);
  // The 5 s gone by show as one early tick of the round clock, not five.
  EXPECT_EQ(suspended_trace[at + 1]["player"]["time"], time_at(at + 1) - 1);
  const int lost = plain["player"]["time"].get<int>() - suspended["player"]["time"].get<int>();
  EXPECT_TRUE(lost == 0 || lost == 1) << lost;
  // No frame was drawn meanwhile: the bees, the ship and the stars are where they would be.
  EXPECT_EQ(suspended["frame"], plain["frame"]);
  EXPECT_EQ(suspended["lbees"], plain["lbees"]);
  EXPECT_EQ(suspended["counts"], plain["counts"]);
  EXPECT_EQ(suspended["player"]["x"], plain["player"]["x"]);
  EXPECT_EQ(suspended["swarm_radius"], plain["swarm_radius"]);
  EXPECT_TRUE(suspended_trace[at + 1]["music"]["playing"]);  // resumed with the application
}

TEST_F(headless_run, an_unwritable_best_score_is_reported_once_and_the_run_still_ends_well) {
  const std::vector<unsigned char> old = {0xD2, 0x04, 0, 0, 0x01};
  // A missing data folder and no player's folder to fall back to: the run
  // goes on without sounds and cannot save.
  {
    program_run::scratch_folder bare, out;
    const auto r = program_run::run({"--headless", "--frames", "30", "--state", (out / "state.json").string(),
                                     "--home", bare.path().string()},
                                    "env -u XDG_DATA_HOME HOME=/dev/null/player ");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_saying(r.err, "best score"), 1) << r.err;  // besides the note on the missing sounds
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(bare / "data"));
    EXPECT_EQ(json::parse(program_run::read_text(out / "state.json"))["frame"], 30);
  }
  // A missing data folder with a player's folder: the best goes there.
  {
    program_run::scratch_folder bare, player;
    const auto r = program_run::run({"--headless", "--frames", "30", "--home", bare.path().string()},
                                    "env XDG_DATA_HOME=" + program_run::quoted(player.path().string()) + " ");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_saying(r.err, "best score"), 0) << r.err;
    EXPECT_EQ(read_bytes(player / "glyphfall/hiscore.dat"), (std::vector<unsigned char>{0, 0, 0, 0}));
  }
  // A best-score path that is a folder: read as 0, and left alone at the end.
  {
    fs::create_directory(hiscore());
    json state;
    const auto r = program_run::run_headless(home_.path(), 30, "", state);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(state["player"]["best_sc"], 0);
    EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
    EXPECT_TRUE(fs::is_directory(hiscore()));
    fs::remove(hiscore());
  }
  // A read-only data folder (root ignores permissions, so root runs the game as nobody).
  {
    write_bytes(hiscore(), old);
    fs::permissions(home_ / "data", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    std::string prefix;
    if (geteuid() == 0) {
      if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
      prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    prefix =
        "env -u XDG_DATA_HOME HOME=/dev/null/player " + prefix;  // and no player's folder to fall back to
    const auto r =
        program_run::run({"--headless", "--frames", "30", "--home", home_.path().string()}, prefix);
    fs::permissions(home_ / "data", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
    EXPECT_EQ(read_bytes(hiscore()), old);
  }
}
