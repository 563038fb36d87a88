// Recording a run and playing it back: a replay reaches the same game frame
// for frame; a damaged recording is refused with the line that is wrong; a
// changed digest stops the replay at its frame; a run killed mid-way leaves
// a recording that replays up to its last write.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backends/replay/recording.h"
#include "platform/bounded_read.h"
#include "shell/replay_folder.h"
#include "shell/version.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using program_run::read_text;

// A game started, letters shot, a pause, a suspension, and a close request.
const char* const session_script =
    "360 click left\n"
    "470 move 320 98\n470 click left\n"
    "490 move 462 240\n490 click left\n"
    "510 move 320 382\n510 click left\n"
    "530 key space\n560 key space\n"
    "600 suspend 400\n"
    "640 move 178 240\n640 click left\n"
    "700 close\n";

// A last line without its newline still becomes an entry, and a text ending in a newline gives no
// empty entry after it. The cut recordings below count on the first, the edits of whole recordings
// on the second.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Undoes lines_of for a text that ends in a newline. A last line that had none gains one, so a cut
// recording must not pass through here.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// One recorded headless session shared by the tests: its recording, state and trace.
class recording_test : public ::testing::Test {
 protected:
  // Runs once for each test suite, not once for the program: every instantiation of
  // damaged_recording and cut_recording is a suite of its own and records its own session. The
  // suites run one after another, so they can share the static store_ and recorded_.
  static void SetUpTestSuite() {
    store_ = new program_run::scratch_folder;
    program_run::fill_home(*store_ / "home");
    // Options away from the defaults: a replay starts from the recorded ones.
    std::ofstream(*store_ / "home" / "settings.ini")
        << "difficulty = random\nattack_mode = on\nsound_volume = 3\nmusic_volume = 7\n";
    std::ofstream(*store_ / "script.txt") << session_script;
    // The close request at frame 700 ends the run long before the 2000 frames are up. The status
    // is not checked here; the tests that depend on it assert recorded_.status themselves.
    recorded_ = program_run::run({"--headless", "--frames", "2000", "--seed", "11", "--script",
                                  (*store_ / "script.txt").string(), "--record", recording().string(),
                                  "--state", (*store_ / "state.json").string(), "--trace",
                                  (*store_ / "trace.jsonl").string(), "--home", (*store_ / "home").string()});
  }
  static void TearDownTestSuite() {
    delete store_;
    store_ = nullptr;
  }
  static fs::path recording() { return *store_ / "session.rec"; }

  // Replays file headless into out/; the trace and state are left there.
  program_run::result replay(const fs::path& file, const std::string& name,
                             std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--replay",
                                     file.string(),
                                     "--headless",
                                     "--state",
                                     (out_ / (name + ".json")).string(),
                                     "--trace",
                                     (out_ / (name + ".jsonl")).string(),
                                     "--home",
                                     (*store_ / "home").string()};
    // Options in more come last, after the fixed ones, for example --frames to stop early.
    args.insert(args.end(), more.begin(), more.end());
    return program_run::run(args);
  }

  // Binary mode keeps each byte as given, which the damaged texts need. The stream is a temporary,
  // closed at the end of its statement, so the file is complete before the path is handed to a
  // replay.
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(out_ / name, std::ios::binary) << text;
    return out_ / name;
  }

  // Owned from SetUpTestSuite to TearDownTestSuite and holds the home, script, recording, state
  // and trace of the shared run. Tests read from it and put their own files in out_.
  static program_run::scratch_folder* store_;
  static program_run::result recorded_;
  // Not static, so each test gets a folder of its own and the same file name can be used in
  // several tests.
  program_run::scratch_folder out_;
};

program_run::scratch_folder* recording_test::store_ = nullptr;
program_run::result recording_test::recorded_;

TEST_F(recording_test, the_recorded_run_ends_by_its_close_with_a_whole_recording) {
  ASSERT_EQ(recorded_.status, 0) << recorded_.err;
  const std::string text = read_text(recording());
  const parsed_recording parsed = parse_recording(text);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rec.version, glyphfall_version);
  EXPECT_EQ(parsed.rec.seed, 11u);
  // In the order of the settings written above: difficulty random is 2, attack mode on is 1, then
  // the sound volume 3 and the music volume 7.
  EXPECT_EQ(parsed.rec.options, (std::vector<int>{2, 1, 3, 7}));
  EXPECT_EQ(parsed.rec.end_frame, 701);  // the close of frame 700 is taken as that frame ends
  EXPECT_NE(text.find("700 after close"), std::string::npos);
  EXPECT_NE(text.find("suspended 400"), std::string::npos);
  EXPECT_NE(text.find("530 key space"), std::string::npos);
  int digests = 0;
  // With a digest every 60 frames, 701 / 60 gives 11 regular ones, and the one at the end makes
  // 12.
  for (const auto& [frame, f] : parsed.rec.frames) digests += !f.digest.empty();
  EXPECT_EQ(digests, 701 / DIGEST_EVERY + 1);  // every 60 frames and at the end
}

TEST_F(recording_test, a_replay_gives_the_recorded_run_and_twice_the_same_bytes) {
  ASSERT_EQ(recorded_.status, 0) << recorded_.err;
  const auto first = replay(recording(), "first");
  const auto second = replay(recording(), "second");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(first.err, "");
  const std::string trace = read_text(out_ / "first.jsonl");
  // One trace line for each frame, 0 to 700.
  EXPECT_EQ(program_run::count_lines(trace), 701);
  EXPECT_EQ(trace, read_text(out_ / "second.jsonl"));
  // The replays must match each other and also the trace written while recording; two replays
  // could agree and still both be wrong.
  EXPECT_EQ(trace, read_text(*store_ / "trace.jsonl"));
  EXPECT_EQ(json::parse(read_text(out_ / "first.json")), json::parse(read_text(*store_ / "state.json")));
  EXPECT_EQ(json::parse(read_text(out_ / "first.json"))["attack_mode"], 1);
}

TEST_F(recording_test, frames_cuts_a_replay_short_and_it_still_matches) {
  // Frame 419 holds the last digest before the cut at 450, so the recorded end is not reached and
  // must not count as a difference.
  const auto r = replay(recording(), "short", {"--frames", "450"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(read_text(out_ / "short.json"))["frame"], 450);
}

TEST_F(recording_test, a_changed_digest_stops_the_replay_at_its_frame_naming_the_key) {
  const parsed_recording parsed = parse_recording(read_text(recording()));
  ASSERT_EQ(parsed.error, "");
  const auto& keys = parsed.rec.keys;
  // The values of a digest line stand in the order of keys, so the position of hidden_word in keys
  // is also its column. A missing name gives keys.size(), which the assertion below catches before
  // it is used as an index.
  const std::size_t column = std::find(keys.begin(), keys.end(), "hidden_word") - keys.begin();
  ASSERT_LT(column, keys.size());
  auto lines = lines_of(read_text(recording()));
  bool changed = false;
  for (auto& line : lines) {
    // Digests fall on the last frame of each block of 60, and 419 is 7 * 60 - 1.
    if (line.rfind("419 digest ", 0) != 0) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Words 0 and 1 are the frame number and "digest", so the values start at word 2. The new
    // value has to differ from the old one whatever that was, hence the two choices.
    w[2 + column] = w[2 + column] == "00000000" ? "00000001" : "00000000";
    line.clear();
    for (const auto& word : w) line += (line.empty() ? "" : " ") + word;
    changed = true;
  }
  // Without this check a recording with no digest at frame 419 would be replayed unchanged, and
  // the failure below would point at the wrong cause.
  ASSERT_TRUE(changed);
  const auto r = replay(write("changed.rec", joined(lines)), "changed");
  EXPECT_EQ(r.status, 3);
  // The newline straight after the name shows that hidden_word is the only key reported.
  EXPECT_NE(r.err.find("frame 419: hidden_word\n"), std::string::npos) << r.err;
  // Frames 0 to 419 make 420 lines, so the frame that differs is still traced.
  EXPECT_EQ(program_run::count_lines(read_text(out_ / "changed.jsonl")), 420);  // stopped right there
}

// The close recorded at frame 700 still ends the replay there, while the end line now promises 900
// frames. The difference lies in the length alone, with no digest involved.
TEST_F(recording_test, a_replay_that_quits_sooner_than_the_recording_differs) {
  auto lines = lines_of(read_text(recording()));
  lines.back() = "900 end";                          // the recorded run claims it went on to frame 900
  for (auto it = lines.begin(); it != lines.end();)  // and its last digest goes with it
    it = it->rfind("701 digest", 0) == 0 ? lines.erase(it) : it + 1;
  const auto r = replay(write("longer.rec", joined(lines)), "longer");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("at frame 701"), std::string::npos) << r.err;
}

// Only the version line is changed, so the digests still match and the status stays 0; the version
// is reported on stderr without stopping the replay.
TEST_F(recording_test, another_version_is_named_and_the_replay_plays_on) {
  std::string text = read_text(recording());
  const std::string version_line = std::string("version ") + glyphfall_version;
  text.replace(text.find(version_line), version_line.size(), "version 0.9.1");
  const auto r = replay(write("old.rec", text), "old");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(std::string("made by version 0.9.1, this is ") + glyphfall_version), std::string::npos)
      << r.err;
}

TEST_F(recording_test, a_replay_reads_the_best_score_from_the_recording_and_writes_no_file) {
  program_run::scratch_folder place;
  const fs::path home = place / "home";
  program_run::fill_home(home);
  // The score is stored with its low byte first: 0xd2 is 210, and 4 * 256 adds 1024.
  program_run::write_bytes(home / "data/hiscore.dat", {0xd2, 0x04, 0, 0});  // 1234
  const fs::path rec = place / "best.rec";
  ASSERT_EQ(
      program_run::run({"--headless", "--frames", "200", "--record", rec.string(), "--home", home.string()})
          .status,
      0);
  // The file now says 7 and the recording was made with 1234, so the score in the replay's state
  // tells which of the two was read.
  program_run::write_bytes(home / "data/hiscore.dat", {7, 0, 0, 0});
  const auto r = program_run::run({"--replay", rec.string(), "--headless", "--state",
                                   (place / "state.json").string(), "--home", home.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(read_text(place / "state.json"))["player"]["best_sc"], 1234);
  EXPECT_EQ(program_run::read_bytes(home / "data/hiscore.dat"), (std::vector<unsigned char>{7, 0, 0, 0}));
  // Names that start with "hiscore.dat." would be copies or half-written files next to the score;
  // the score file itself has no dot after "dat" and passes.
  for (const auto& entry : fs::directory_iterator(home / "data"))  // no new file beside it either
    EXPECT_NE(entry.path().filename().string().rfind("hiscore.dat.", 0), 0u) << entry.path();
}

// Damaged recordings, each refused with status 2 and one line naming its line.
struct damage {
  // Also becomes the last part of the test's name, so it may hold only letters, digits and
  // underscores.
  std::string name;
  // Takes the whole good recording and returns the damaged text to be replayed.
  std::function<std::string(const std::string&)> make;
  std::string says;  // a part of the error
};

// GoogleTest finds this by its argument type and prints the name in its messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const damage& d, std::ostream* out) { *out << d.name; }

// Inherits the shared recording, so each damage starts from a real session that replays, and the
// refusal can be put down to the damage alone.
class damaged_recording : public recording_test, public ::testing::WithParamInterface<damage> {};

TEST_P(damaged_recording, is_refused_naming_the_line) {
  ASSERT_EQ(recorded_.status, 0) << recorded_.err;
  const damage& d = GetParam();
  const std::string text = d.make(read_text(recording()));
  const auto r = replay(write("damaged.rec", text), "damaged");
  EXPECT_EQ(r.status, 2);
  // Exactly one line of error, so the first problem found is reported and nothing follows it.
  EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find(d.says), std::string::npos) << r.err;
  // The replay was asked for a trace, and even an empty file would mean that it got as far as
  // starting the run.
  EXPECT_FALSE(fs::exists(out_ / "damaged.jsonl"));  // nothing ran
}

std::string with_line(const std::string& text, int number, const std::string& line) {
  auto lines = lines_of(text);
  lines.insert(lines.begin() + (number - 1), line);
  return joined(lines);
}

// The first line beginning with start, in place of its old self.
std::string with_line_replaced(const std::string& text, const std::string& start, const std::string& line) {
  // If no line begins with start, the text comes back undamaged, and the test then fails because
  // the replay is not refused.
  auto lines = lines_of(text);
  for (auto& l : lines)
    if (l.rfind(start, 0) == 0) {
      l = line;
      break;
    }
  return joined(lines);
}

INSTANTIATE_TEST_SUITE_P(
    limits, damaged_recording,
    ::testing::Values(
        damage{"options_out_of_range",
               [](const std::string& text) {
                 // Only the last value, the music volume, is changed from 7 to 77; the other three
                 // are those of the session.
                 return with_line_replaced(text, "0 options", "0 options 2 1 3 77");
               },
               "the options \"0 options 2 1 3 77\" are not the game's"},
        damage{
            "options_too_few",
            [](const std::string& text) { return with_line_replaced(text, "0 options", "0 options 2 1 3"); },
            "the options \"0 options 2 1 3\" are not the game's"},
        damage{"options_too_many",
               [](const std::string& text) {
                 // The first four values are the session's own, so the extra fifth is the only
                 // thing to refuse.
                 return with_line_replaced(text, "0 options", "0 options 2 1 3 7 0");
               },
               "are not the game's"},
        damage{"an_end_past_any_real_run",
               [](const std::string& text) { return with_line_replaced(text, "701 end", "4294967295 end"); },
               "frame 4294967295 is past the longest run a recording holds"},
        damage{"a_frame_past_any_real_run",
               [](const std::string& text) {
                 // A click takes the place of the end line, which shows that the frame limit holds
                 // for input lines and not just for the end.
                 return with_line_replaced(text, "701 end", "99999999 click left");
               },
               "frame 99999999 is past the longest run"},
        damage{"a_suspension_of_years",
               [](const std::string& text) { return with_line(text, 5, "0 suspended 2147483647"); },
               "line 5: suspended for longer than a recording holds"},
        damage{"many_long_suspensions",
               [](const std::string& text) {
                 // One hundred entries of 1000000 add up to 100000000, far below the single
                 // 2147483647 of the case before, and the line as a whole is still refused.
                 std::string line = "0 suspended";
                 for (int i = 0; i < 100; ++i) line += " 1000000";
                 return with_line(text, 5, line);
               },
               "line 5: suspended for longer"},
        damage{"a_line_of_a_megabyte",
               [](const std::string& text) {
                 // The line holds 1048576 digits, against a limit of 4096 characters.
                 return with_line(text, 5, "0 clock " + std::string(1 << 20, '7'));
               },
               "line 5: longer than 4096 characters"},
        damage{"more_than_a_recording_holds",
               [](const std::string& text) {
                 // Each added line is 2 + 1000 + 1 = 1003 bytes, so the text ends at most 1003
                 // bytes above the limit.
                 std::string big = text;
                 const std::string comment = "# " + std::string(1000, 'x') + "\n";
                 while (big.size() <= MAX_RECORDING_BYTES) big += comment;
                 return big;
               },
               "larger than 64 MB"}),
    [](const auto& test) { return test.param.name; });

INSTANTIATE_TEST_SUITE_P(
    cases, damaged_recording,
    ::testing::Values(
        damage{"events_out_of_order",
               [](const std::string& text) { return with_line(text, 12, "500 click left"); },
               "line 13: frame 299 comes after frame 500 (out of order)"},
        damage{"future_format",
               [](const std::string& text) { return "glyphfall-recording 2" + text.substr(text.find('\n')); },
               "line 1: a recording of format 2"},
        damage{"binary_junk",
               [](const std::string& text) {
                 std::string junk = text.substr(0, text.find('\n') + 1);
                 for (int i = 0; i < 300; ++i) junk += static_cast<char>((i * 37) & 0xff);
                 return junk + "\n";
               },
               "line 2: not text"},
        damage{"a_script_not_a_recording", [](const std::string&) { return std::string(session_script); },
               "line 1: not a recording"},
        damage{"a_path_where_a_number_belongs",
               [](const std::string& text) { return with_line(text, 5, "0 read file /etc/passwd"); },
               "line 5: cannot read"},
        damage{"a_command", [](const std::string& text) { return with_line(text, 5, "0 exec rm -rf /"); },
               "line 5: cannot read"},
        damage{"a_digest_missing_a_key",
               [](const std::string& text) { return with_line(text, 5, "0 digest 00000000 00000001"); },
               "line 5: cannot read"},
        damage{"a_line_after_the_end", [](const std::string& text) { return text + "701 click left\n"; },
               "after the end"},
        damage{"empty", [](const std::string&) { return std::string(); }, "line 1: empty"}),
    [](const auto& test) { return test.param.name; });

// What is not a file is refused at once, never waited on or read for ever.
TEST_F(recording_test, a_pipe_or_a_device_is_not_replayed) {
  const fs::path pipe = out_ / "pipe.rec";
  // A pipe with no writer would block whoever opens it for reading, and /dev/zero never comes to
  // an end, so the kind of file must be checked before any reading.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& file : {pipe, fs::path("/dev/zero")}) {
    SCOPED_TRACE(file.string());
    const auto r = replay(file, "device", {"--frames", "10"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  }
}

TEST_F(recording_test, a_recording_is_never_written_through_a_link) {
  const fs::path victim = out_ / "victim.txt", link = out_ / "link.rec";
  // The text in the target is compared at the end: status 2 alone would not show that the file
  // behind the link was left unemptied.
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, link);
  const auto r = program_run::run(
      {"--headless", "--frames", "5", "--record", link.string(), "--home", (*store_ / "home").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
  EXPECT_EQ(read_text(victim), "keep");
}

TEST_F(recording_test, an_unreadable_recording_is_named) {
  const auto r = replay(out_ / "missing.rec", "missing");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("missing.rec: cannot be read"), std::string::npos) << r.err;
}

// Killed mid-run: whole lines only, and a replay up to the last of them.
TEST_F(recording_test, a_killed_recording_replays_up_to_its_last_write) {
  const fs::path rec = out_ / "killed.rec";
  const std::string script = (out_ / "attack.txt").string();
  std::ofstream(script) << "1 click left\n4 move 338 340\n5 click left\n6 move 338 300\n7 click left\n";
  // No assertion that can leave the test stands between a successful fork and the kill below, so a
  // failure cannot leave the game running.
  const pid_t child = fork();
  if (child == 0) {
    const fs::path home = *store_ / "home";
    // The frame count is far more than can be played while the test waits, so the run ends by the
    // kill. The argument list must close with a null pointer of type char*, as execl cannot know
    // its length otherwise.
    execl(GLYPHFALL_BINARY, GLYPHFALL_BINARY, "--headless", "--frames", "100000000", "--seed", "3",
          "--script", script.c_str(), "--record", rec.c_str(), "--home", home.c_str(),
          static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and destructors of the test
    // program, which the child holds as a copy and must not run.
    _exit(127);
  }
  ASSERT_GT(child, 0);
  // Waits (without any time limit on the game) until five digests are on disk.
  int digests = 0;
  // At 20 ms a try, 6000 tries wait about 120 seconds at most, so a game that writes nothing fails
  // the test instead of hanging it.
  for (int tries = 0; tries < 6000 && digests < 5; ++tries) {
    usleep(20000);
    // The file is read from its start on each try, so the count starts again as well.
    digests = 0;
    for (const auto& line : lines_of(read_text(rec))) digests += line.find(" digest ") != std::string::npos;
  }
  // SIGKILL cannot be caught, so the game has no chance to write an end line or finish its output.
  kill(child, SIGKILL);
  int status = 0;
  // Once the child has been waited for, nothing writes to the file any more; the text read below
  // is final.
  waitpid(child, &status, 0);
  ASSERT_GE(digests, 5);
  const std::string text = read_text(rec);
  ASSERT_EQ(text.back(), '\n');
  const parsed_recording parsed = parse_recording(text);
  ASSERT_EQ(parsed.error, "");
  // -1 stands for a recording without an end line.
  EXPECT_EQ(parsed.rec.end_frame, -1);
  const auto r = replay(rec, "killed");
  ASSERT_EQ(r.status, 0) << r.err;
  // Frames count from 0, so a replay through last_frame has played one more than its number.
  EXPECT_EQ(json::parse(read_text(out_ / "killed.json"))["frame"], parsed.rec.last_frame + 1);
}

// A write that failed (here a file size limit) stops the recording, not the
// game: said once, and the run's status says the recording failed.
TEST_F(recording_test, a_recording_cut_by_a_file_size_limit_says_so_and_replays_what_it_has) {
  // This home gets the shared run's settings, so with the same seed and script the session is the
  // same and only the size limit differs.
  const fs::path home = out_ / "home", rec = out_ / "limited.rec";
  program_run::fill_home(home);
  std::ofstream(home / "settings.ini") << read_text(*store_ / "home" / "settings.ini");
  // 8 blocks of 512 bytes: about half of this session.
  const auto r =
      program_run::run({"--headless", "--frames", "2000", "--seed", "11", "--script",
                        (*store_ / "script.txt").string(), "--record", rec.string(), "--home", home.string()},
                       "ulimit -f 8; ");
  // Status 1 is an ordinary exit. Going over a file size limit raises SIGXFSZ, which ends a
  // process by default, so this also shows that the game outlived it.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("the recording " + rec.string() + " stopped at frame "), std::string::npos) << r.err;
  // The reason given is the system's own text for EFBIG, the error of a write past the limit.
  EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
  const std::string text = read_text(rec);
  ASSERT_LE(text.size(), 8u * 512u);
  const parsed_recording parsed = parse_recording(text);
  ASSERT_EQ(parsed.error, "");
  // More than 120 frames must have been kept, or the replay below would have next to nothing to
  // compare.
  ASSERT_GT(parsed.rec.last_frame, 2 * DIGEST_EVERY);
  const auto replayed = replay(rec, "limited");
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  // Here too the replay stops after the last recorded frame, although no end line was written.
  EXPECT_EQ(json::parse(read_text(out_ / "limited.json"))["frame"], parsed.rec.last_frame + 1);
}

// Cut in the middle of a line: the whole frames before it replay, and the
// replay says where the recording stopped.
struct cut_place {
  std::string name;
  // Gets the whole recording. The result must fall inside a line, which the test asserts before it
  // replays.
  std::function<std::size_t(const std::string&)> at;  // how many bytes are kept
};

void PrintTo(const cut_place& c, std::ostream* out) { *out << c.name; }

class cut_recording : public recording_test, public ::testing::WithParamInterface<cut_place> {};

TEST_P(cut_recording, replays_its_whole_frames_and_says_where_it_stopped) {
  ASSERT_EQ(recorded_.status, 0) << recorded_.err;
  const std::string whole = read_text(recording());
  // at returns a length, so the byte at that position is the first one lost.
  const std::string text = whole.substr(0, GetParam().at(whole));
  ASSERT_NE(text.back(), '\n');
  const auto lines = lines_of(text);
  // The last entry is the piece left by the cut, so the last whole line is the one before it; stol
  // reads the frame number it starts with and stops at the space.
  const long last_whole_frame = std::stol(lines[lines.size() - 2]);
  const auto r = replay(write("cut.rec", text), "cut");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
  EXPECT_NE(
      r.err.find("cut.rec: line " + std::to_string(lines.size()) + ": cut off in the middle of the line"),
      std::string::npos)
      << r.err;
  // The frame of the last whole line may have lost lines with the cut: the
  // replay ends before it.
  const long frames = json::parse(read_text(out_ / "cut.json"))["frame"];
  // If the last whole line belongs to frame 419, the replay plays frames 0 to 418, which is 419
  // frames: the number of the first frame left out equals the count.
  EXPECT_EQ(frames, last_whole_frame);
  EXPECT_NE(r.err.find("replaying its " + std::to_string(frames) + " whole frames"), std::string::npos)
      << r.err;
  // Up to there, the replay is the recorded run.
  const auto played = lines_of(read_text(*store_ / "trace.jsonl"));
  const auto replayed = lines_of(read_text(out_ / "cut.jsonl"));
  // The recorded trace goes on to frame 700 and is at least as long, so indexing both by i stays
  // within it.
  ASSERT_EQ(replayed.size(), static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < replayed.size(); ++i) {
    const json a = json::parse(played[i]), b = json::parse(replayed[i]);
    for (const char* key : {"game_mode", "hidden_word", "player", "pointer"})
      ASSERT_EQ(a[key], b[key]) << "frame " << i << ": " << key;
  }
}

// The first place keeps seven characters of the line after a newline near the middle. The second
// stops before " digest ", leaving a bare frame number that could pass for the start of any line.
// The third turns "701 end" into "701 e"; the line before it is also of frame 701, so all 701
// frames are replayed.
INSTANTIATE_TEST_SUITE_P(
    places, cut_recording,
    ::testing::Values(cut_place{"in_a_line_halfway",
                                [](const std::string& text) { return text.find('\n', text.size() / 2) + 8; }},
                      cut_place{
                          "right_after_a_frame_number",
                          [](const std::string& text) { return text.find(" digest ", text.size() / 3); }},
                      cut_place{"in_the_end_line", [](const std::string& text) { return text.size() - 3; }}),
    [](const auto& test) { return test.param.name; });

// Input of the very first frame (here the splash skipped and the pointer
// moved) comes after the game's start-up has placed the pointer and
// flushed its counters, in the replay as in the recorded run.
TEST(recording_first_frame, input_at_frame_0_replays_as_recorded) {
  program_run::scratch_folder place;
  program_run::fill_home(place / "home");
  std::ofstream(place / "script.txt") << "0 key space\n0 move 5 7\n30 click left\n";
  const std::string home = (place / "home").string(), rec = (place / "run.rec").string();
  const auto recorded = program_run::run({"--headless", "--frames", "200", "--seed", "3", "--script",
                                          (place / "script.txt").string(), "--record", rec, "--trace",
                                          (place / "recorded.jsonl").string(), "--home", home});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  // The key must be recorded under frame 0 itself; moved to a later frame, the replay would no
  // longer test the first one.
  ASSERT_NE(read_text(rec).find("0 key space"), std::string::npos);
  const auto replayed = program_run::run(
      {"--replay", rec, "--headless", "--trace", (place / "replayed.jsonl").string(), "--home", home});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(read_text(place / "replayed.jsonl"), read_text(place / "recorded.jsonl"));
}

TEST(recording_places, headless_runs_record_only_when_asked) {
  program_run::scratch_folder place;
  program_run::fill_home(place / "home");
  // Points the user's data folder into the scratch folder, so a recording made by default would
  // turn up where the test looks and not among the player's own.
  const std::string env = "XDG_DATA_HOME=" + program_run::quoted((place / "data").string()) + " ";
  ASSERT_EQ(
      program_run::run({"--headless", "--frames", "30", "--home", (place / "home").string()}, env).status, 0);
  EXPECT_FALSE(fs::exists(place / "data/glyphfall/replays"));
  ASSERT_EQ(
      program_run::run(
          {"--headless", "--frames", "30", "--record", "none", "--home", (place / "home").string()}, env)
          .status,
      0);
  EXPECT_FALSE(fs::exists(place / "data/glyphfall/replays"));
}

TEST(recording_places, the_folder_keeps_the_newest_five_with_the_new_one) {
  program_run::scratch_folder place;
  const fs::path folder = place / "replays";
  fs::create_directories(folder);
  // Seven sessions whose names differ in the last digit of the time, written oldest first, so that
  // order by name and order of writing agree.
  for (int i = 1; i <= 7; ++i)
    std::ofstream(folder / ("session-20260101-00000" + std::to_string(i) + "-1.rec")) << "x";
  // The player's own files, some named much like the game's, stay and take no place.
  const std::vector<std::string> players = {"notes.txt",
                                            "session-0 keep this one.rec",
                                            "session-best.rec",
                                            "session-20260101-000000-1.rec.bak",
                                            "session-20260101-000000.rec",
                                            "session-2026010-000000-1.rec",
                                            "session-20260101-000000-x.rec"};
  for (const auto& name : players) std::ofstream(folder / name) << "the player's own";
  // Room is made before the new session exists: of the seven, 1 to 3 go and 4 to 7 stay, which
  // makes five with the new one. The call only returns a path and creates no file, so the listing
  // below does not contain it.
  const std::string next = new_recording_path(folder.string() + "/");
  EXPECT_EQ(fs::path(next).parent_path(), folder);
  EXPECT_EQ(fs::path(next).extension(), ".rec");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so both lists are sorted before they are compared.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = players;
  for (int i = 4; i <= 7; ++i) expected.push_back("session-20260101-00000" + std::to_string(i) + "-1.rec");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

}  // namespace
