// What the board takes from a client before any replay: names, days and
// recordings, the rate of submissions from one address, and what a finished
// replay is judged to be worth.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "board/board_page.h"
#include "board/names.h"
#include "board/rate_limit.h"
#include "board/recording_check.h"
#include "board/verify.h"

namespace {

// Sixteen characters is the longest name taken and seventeen is refused. The last case gives its
// length of 5 explicitly, as a plain literal would end at the zero byte and pass as "nul".
TEST(board_names, only_short_plain_names_are_taken) {
  const struct {
    std::string name;
    bool taken;
  } cases[] = {
      {"Ann", true},
      {"a.b_c-d 9", true},
      {std::string(16, 'x'), true},
      {std::string(17, 'x'), false},
      {"", false},
      {"Robert'); DROP TABLE entries;--", false},
      {"<script>", false},
      {"caf\xc3\xa9", false},
      {std::string("nul\0l", 5), false},
  };
  // An empty problem text means the name is taken.
  for (const auto& c : cases) EXPECT_EQ(name_problem(c.name).empty(), c.taken) << c.name;
}

TEST(board_names, pages_show_markup_as_text) {
  EXPECT_EQ(html_escaped("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
  const std::string page =
      board_page("2027-01-02", {entry{7, "<b>me</b>", "2027-01-02", entry_status::verified, 40, 2, ""}});
  // Both checks are needed: a page that dropped the name altogether would pass the first one
  // alone.
  EXPECT_EQ(page.find("<b>me"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;me&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("href=\"/index.html?replay=/api/entries/7/recording\">Watch</a>"), std::string::npos);
}

// 2027-02-30 has the right shape but is no day of the calendar, so checking digits and dashes is
// not enough.
TEST(board_names, days_are_real_dates) {
  EXPECT_TRUE(is_day("2027-01-02"));
  for (const char* bad : {"2027-02-30", "2027-1-02", "20270102", "", "2027-01-02x", "../../etc"})
    EXPECT_FALSE(is_day(bad)) << bad;
}

// The smallest recording the checks below accept; each refused case but the junk and the empty one
// is this text with a single change.
const std::string good_recording =
    "glyphfall-recording 1\nversion 1.0.0\ndaily 2027-01-02\n0 options 0 0 10 10\n59 digest 1 2\n3000 end\n";

TEST(board_recordings, only_a_whole_daily_game_of_the_day_is_queued) {
  // Changes the first match only. from must occur in good_recording, or replace throws on the
  // position find returns.
  const auto replaced = [](const std::string& from, const std::string& to) {
    std::string text = good_recording;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Cutting four characters removes "end" and its newline, leaving "3000 " as the last line. The
  // limit is 2 x 3600 x 60 = 432000 frames, still accepted, with 432001 refused. The junk literal
  // is split after \x7f because the E and F that follow would be read as more hex digits, and its
  // length of 9 keeps the two zero bytes.
  const struct {
    const char* what;
    std::string recording;
    std::string problem;
  } cases[] = {
      {"whole", good_recording, ""},
      {"another day", replaced("daily 2027-01-02", "daily 2027-01-03"), "not the daily game of 2027-01-02"},
      {"a normal game", replaced("daily 2027-01-02\n", ""), "a normal game, not a daily one"},
      {"cut mid-line", good_recording.substr(0, good_recording.size() - 4), "the recording is cut off"},
      {"cut before its end", replaced("3000 end\n", ""), "the recording is cut off"},
      {"two hours and a frame", replaced("3000 end", "432001 end"), "longer than two hours"},
      {"two hours", replaced("3000 end", "432000 end"), ""},
      {"junk",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0",
                   9),
       "not a glyphfall recording"},
      {"another format", replaced("recording 1", "recording 2"), "not a glyphfall recording"},
      {"a control byte", replaced("version", "ver\x1bsion"), "not a glyphfall recording"},
      {"empty", "", "not a glyphfall recording"},
  };
  for (const auto& c : cases) EXPECT_EQ(recording_problem(c.recording, "2027-01-02"), c.problem) << c.what;
}

// The times are handed in, so the test covers a minute without waiting. Calls at 0 to 9 seconds
// fill the ten places and the one at 30 is refused. At 60.5 the call from second 0 is over a
// minute old, which frees one place; the call from second 1 is 59.5 seconds old and still counts.
// The refused call must not take a place, or the first call at 60.5 would fail.
TEST(board_rate_limit, ten_a_minute_from_each_address) {
  rate_limit limit(10);
  const auto start = rate_limit::clock::now();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(limit.allow("10.0.0.1", start + std::chrono::seconds(i)));
  EXPECT_FALSE(limit.allow("10.0.0.1", start + std::chrono::seconds(30)));
  EXPECT_TRUE(limit.allow("10.0.0.2", start + std::chrono::seconds(30)))
      << "another address has its own count";
  const auto later = start + std::chrono::milliseconds(60500);
  EXPECT_TRUE(limit.allow("10.0.0.1", later)) << "the first has left the minute";
  EXPECT_FALSE(limit.allow("10.0.0.1", later)) << "the second has not";
}

// A replay that ended by itself: signal, timed_out and failure keep their defaults.
replay_run exited(int status, std::string state, std::string errors = "") {
  replay_run run;
  run.exit_status = status;
  run.state = std::move(state);
  run.errors = std::move(errors);
  return run;
}

// The score and the rounds are read from the state's player, rounds from its level. Mode 5 passes
// without a quit, while mode 3 passes here because quit_requested is 1.
TEST(board_verdicts, the_score_is_the_replays) {
  const std::string over =
      R"({"daily":"2027-01-02","game_mode":5,"quit_requested":0,"player":{"score":120,"level":3}})";
  const verdict v = judge_replay(exited(0, over), "2027-01-02");
  EXPECT_TRUE(v.verified) << v.reason;
  EXPECT_EQ(v.score, 120);
  EXPECT_EQ(v.rounds, 3);
  const std::string quit =
      R"({"daily":"2027-01-02","game_mode":3,"quit_requested":1,"player":{"score":70,"level":2}})";
  EXPECT_TRUE(judge_replay(exited(0, quit), "2027-01-02").verified) << "ended through the exit path";
}

// A state without a daily key is what a normal game leaves, and it is refused like one of another
// day. Status 3 and status 2 have reasons of their own, built from the first error line without
// its "glyphfall: " prefix; another status is given by number.
TEST(board_verdicts, every_other_ending_is_rejected_with_why) {
  replay_run crashed, killed, hung, unmade;
  crashed.signal = SIGSEGV;
  killed.signal = SIGXCPU;
  hung.timed_out = true;
  // A hung replay also carries the signal that killed it, so the time-out has to win over the
  // crash message.
  hung.signal = SIGKILL;
  unmade.failure = "no pipes for the replay";
  const struct {
    const char* what;
    replay_run run;
    std::string reason;
  } cases[] = {
      {"mid-game",
       exited(0, R"({"daily":"2027-01-02","game_mode":2,"quit_requested":0,"player":{"score":9}})"),
       "the game is not over when the recording ends"},
      {"another day", exited(0, R"({"daily":"2027-01-03","game_mode":5,"player":{"score":9}})"),
       "not the daily game of 2027-01-02"},
      {"no day", exited(0, R"({"game_mode":5,"player":{"score":9}})"), "not the daily game of 2027-01-02"},
      {"no state", exited(0, "{"), "the replay left no state"},
      {"a digest differs", exited(3, "", "glyphfall: frame 59: digest differs in player\nmore\n"),
       "the replay differs from the recording: frame 59: digest differs in player"},
      {"unreadable", exited(2, "", "glyphfall: line 4: bad\n"), "the recording cannot be read: line 4: bad"},
      {"another status", exited(1, ""), "the replay failed with status 1"},
      {"crashed", crashed, "the replay crashed (signal 11)"},
      {"out of CPU time", killed, "the replay ran out of time"},
      {"hung", hung, "the replay ran out of time"},
      {"not started", unmade, "no pipes for the replay"},
  };
  for (const auto& c : cases) {
    const verdict v = judge_replay(c.run, "2027-01-02");
    EXPECT_FALSE(v.verified) << c.what;
    EXPECT_EQ(v.reason, c.reason) << c.what;
  }
}

}  // namespace
