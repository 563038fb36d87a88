// The command line: what parses, what is refused, and how the real program
// answers each (status, standard output and error, nothing written).
#include <filesystem>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/version.h"
#include "tests/support/program_run.h"
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::optional<command_line> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "glyphfall");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return parse_command_line(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(command_line_parse, reads_every_option) {
  std::string error;
  const auto cl =
      parse({"--headless", "--frames", "120", "--seed", "4294967295", "--script", "in.txt", "--state",
             "s.json", "--trace", "t.jsonl", "--shot", "5:a.png", "--shot", "7:dir:b.png", "--home", "h"},
            error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->platform.headless);
  EXPECT_EQ(cl->platform.frames, 120);
  EXPECT_EQ(cl->seed, 4294967295u);
  EXPECT_EQ(cl->platform.script_path, "in.txt");
  EXPECT_EQ(cl->state_path, "s.json");
  EXPECT_EQ(cl->trace_path, "t.jsonl");
  ASSERT_EQ(cl->platform.shots.size(), 2u);
  EXPECT_EQ(cl->platform.shots[1].frame, 7);
  EXPECT_EQ(cl->platform.shots[1].path, "dir:b.png");
  EXPECT_EQ(cl->home, "h");

  const auto plain = parse({}, error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->platform.headless);
  EXPECT_FALSE(plain->platform.windowed);
  EXPECT_FALSE(plain->seed);
  EXPECT_EQ(plain->platform.frames, -1);

  const auto windowed =
      parse({"--windowed", "--seed", "0", "--state", "s", "--trace", "t", "--home", "h"}, error);
  ASSERT_TRUE(windowed) << error;
  EXPECT_TRUE(windowed->platform.windowed);
  EXPECT_EQ(windowed->seed, 0u);
}

TEST(command_line_parse, reads_the_renderer_choice) {
  std::string error;
  EXPECT_EQ(parse({}, error)->platform.renderer, renderer_choice::automatic);
  for (const auto& [word, choice] :
       {std::pair{"auto", renderer_choice::automatic}, std::pair{"gpu", renderer_choice::gpu},
        std::pair{"software", renderer_choice::software}}) {
    const auto cl = parse({"--windowed", "--renderer", word}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->platform.renderer, choice) << word;
  }
}

TEST(command_line_parse, reads_recording_and_replay) {
  std::string error;
  const auto record = parse({"--headless", "--frames", "9", "--record", "none"}, error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(record->record, "none");
  const auto replay =
      parse({"--replay", "r.rec", "--headless", "--trace", "t.jsonl", "--shot", "3:a.png"}, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->platform.replay_path, "r.rec");
  EXPECT_EQ(replay->platform.frames, -1);  // the recording's own length
}

TEST(command_line_parse, refuses_unknown_options_and_malformed_values) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"-h"},
      {"play"},
      {"--frames"},
      {"--headless"},
      {"--headless", "--frames", "ten"},
      {"--headless", "--frames", "-3"},
      {"--headless", "--frames", "12x"},
      {"--headless", "--frames", ""},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--seed", "+5"},
      {"--seed", "0x10"},
      {"--state"},
      {"--home"},
      {"--headless", "--frames", "5", "--shot", "a.png"},
      {"--headless", "--frames", "5", "--shot", "3:"},
      {"--headless", "--frames", "5", "--shot", "-1:a.png"},
      {"--script", "in.txt"},
      {"--shot", "1:a.png"},
      {"--record"},
      {"--replay"},
      {"--replay", "r.rec", "--record", "x.rec"},
      {"--replay", "r.rec", "--seed", "3"},
      {"--replay", "r.rec", "--headless", "--script", "in.txt"},
      {"--renderer"},
      {"--renderer", "opengl"},
      {"--renderer", "GPU"},
      {"--renderer", ""},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::string error;
    EXPECT_FALSE(parse(args, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

namespace {

class command_line_run : public ::testing::Test {
 protected:
  void SetUp() override { program_run::fill_home(home_.path()); }
  // Nothing of a run may appear: no state file, no best-score file.
  void expect_nothing_written() const {
    EXPECT_FALSE(fs::exists(out_ / "state.json"));
    EXPECT_FALSE(fs::exists(out_ / "trace.jsonl"));
    EXPECT_FALSE(fs::exists(home_ / "data/hiscore.dat"));
  }
  std::vector<std::string> with_outputs(std::vector<std::string> args) const {
    args.insert(args.end(), {"--state", (out_ / "state.json").string(), "--home", home_.path().string()});
    return args;
  }
  program_run::scratch_folder home_, out_;
};

}  // namespace

TEST_F(command_line_run, help_and_version_answer_on_standard_output) {
  const auto help = program_run::run(with_outputs({"--help"}));
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage_text);
  EXPECT_EQ(help.err, "");
  const auto version = program_run::run(with_outputs({"--version"}));
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("glyphfall ") + glyphfall_version + "\n");
  EXPECT_EQ(version.err, "");
  expect_nothing_written();
}

TEST_F(command_line_run, a_bad_command_line_exits_2_with_one_line_and_the_usage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--headless", "--frames", "many"},
      {"--headless"},
      {"--seed", "-1", "--headless", "--frames", "5"},
      {"--headless", "--frames", "5", "--shot", "nothing"},
      {"--headless", "--frames", "5", "--script", "/nonexistent/script.txt"},
      {"--headless", "--frames", "5", "--renderer", "vulkan"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const auto r = program_run::run(with_outputs(args));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const auto first_end = r.err.find('\n');
    ASSERT_NE(first_end, std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("glyphfall: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.substr(first_end + 1), usage_text);
    expect_nothing_written();
  }
}

TEST_F(command_line_run, a_malformed_script_line_is_named_by_its_number) {
  const struct {
    const char* script;
    const char* line;
  } cases[] = {
      {"10 move 5 5\n\n# a comment\n12 jump\n", "line 4"},
      {"1 click middle\n", "line 1"},
      {"3 key space\n4 key 300\n", "line 2"},
      {"3 joy axis 1.5 0\n", "line 1"},
      {"x close\n", "line 1"},
      {"5 suspend\n", "line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream(out_ / "script.txt", std::ios::trunc) << c.script;
    const auto r = program_run::run(
        with_outputs({"--headless", "--frames", "5", "--script", (out_ / "script.txt").string()}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), usage_text);
    expect_nothing_written();
  }
}
