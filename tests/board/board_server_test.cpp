// The board as a player's client meets it: the real glyphfall-board on a
// free port of 127.0.0.1, real daily recordings made headless, sent by
// clients at once, each verified by its replay and ranked; bad games and bad
// requests refused with their reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using program_run::read_text;

// The shared games are recorded for this day. The refusal test also spells the date out in an
// expected reason and in its paths, so both must change together.
const std::string day = "2027-01-02";

// glyphfall-board started on a free port; stopped with the object.
class board_process {
 public:
  // Port 0 lets the system pick a free port, so the real number has to be read back from the
  // child's output. Options in more come after the defaults.
  explicit board_process(const program_run::scratch_folder& folder, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {GLYPHFALL_BOARD_BINARY,
                                     "--listen",
                                     "127.0.0.1:0",
                                     "--database",
                                     "sqlite:" + (folder / "board.db").string(),
                                     "--workers",
                                     "4"};
    args.insert(args.end(), more.begin(), more.end());
    // argv holds pointers into the strings of args, so args must not change from here on. execv
    // needs the closing null pointer.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // Without a pipe nothing is started: pid_ stays -1, port_ stays 0, and the destructor has
    // nothing to stop.
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execv(argv[0], argv.data());
      // Reached when execv fails. _exit leaves at once, without running the exit handlers or
      // flushing the buffers copied from the test program. The parent then reads end of file and
      // port_ stays 0.
      _exit(127);
    }
    // The parent's copy of the write end must be closed before reading. Otherwise a child that
    // dies without printing a line would leave read waiting for ever, as the pipe would still have
    // a writer.
    close(out[1]);
    // Its first line names the port.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const auto colon = line.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~board_process() {
    // The guard matters beyond tidiness: kill with -1 would signal every process the user may
    // signal, and with 0 the test's own process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child, and means the board has let go of its database and port by the time
    // the object is gone.
    waitpid(pid_, &status, 0);
  }
  // A copy would signal and wait for the same process a second time.
  board_process(const board_process&) = delete;
  board_process& operator=(const board_process&) = delete;
  int port() const { return port_; }
  // Gives a new client at each call, so threads need not share a connection. An answer may take up
  // to 30 seconds before the request counts as failed.
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    return c;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Shots at the letter ring every gap frames, turning by step degrees, then
// Escape twice (the pause menu, then out of the game) at quit_frame.
std::string player_script(int step, int gap, long quit_frame) {
  std::string text = "1 click left\n5 click left\n";
  // Shots stop at least 100 frames before quitting. With gap 12 and quit_frame 1500 they fall on
  // frames 105, 117 and so on to 1389, which makes 108 shots.
  for (long frame = 105, i = 0; frame < quit_frame - 100; frame += gap, ++i) {
    // Shot i aims i * step degrees round a circle of radius 142 centred on (320, 240). With step
    // 23, shot 0 goes to (462, 240) and shot 1 to (451, 295). The same arguments give the same
    // script, so a game can be made again.
    const float a = static_cast<float>(i * step) * 3.14159265f / 180.0f;
    const long x = std::lround(320.0f + 142.0f * std::cos(a)), y = std::lround(240.0f + 142.0f * std::sin(a));
    text += std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
            std::to_string(frame) + " click left\n";
  }
  return text + std::to_string(quit_frame) + " key escape\n" + std::to_string(quit_frame + 10) +
         " key escape\n";
}

// What one headless run left behind: the recording's exact bytes, and the result the board's own
// replay is expected to reach.
struct recorded_game {
  std::string recording;
  int score = 0;
  int rounds = 0;
};

// Plays the script through the game with no display and reads back its recording and final state.
// With daily false the date is not used at all. The script must quit before frame 3000; the
// longest one here presses its last key at 2910.
recorded_game record(const program_run::scratch_folder& home, const std::string& script,
                     const std::string& date, bool daily = true) {
  program_run::scratch_folder io;
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before the game starts.
  std::ofstream(io / "script.txt") << script;
  std::vector<std::string> args = {"--headless",
                                   "--frames",
                                   "3000",
                                   "--script",
                                   (io / "script.txt").string(),
                                   "--record",
                                   (io / "game.rec").string(),
                                   "--state",
                                   (io / "state.json").string(),
                                   "--home",
                                   home.path().string()};
  if (daily) args.insert(args.end(), {"--daily", date});
  const auto run = program_run::run(args);
  // An ASSERT cannot be used in a function that returns a value. After a failed run the code goes
  // on, and parsing a missing or broken state file throws, which also fails the test.
  EXPECT_EQ(run.status, 0) << run.err;
  const json state = json::parse(read_text(io / "state.json"));
  // The state calls it level; the board reports the same number as rounds. The files are read
  // before io goes out of scope.
  return {read_text(io / "game.rec"), state["player"]["score"], state["player"]["level"]};
}

class board_server_test : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, since playing six games is slow. The tests share
  // the results by index and must not change them; a test that needs an altered recording copies
  // it first.
  static void SetUpTestSuite() {
    program_run::fill_home(home().path());
    const struct {
      int step, gap;
      long quit;
    } plays[] = {{23, 12, 1500}, {53, 9, 1500}, {37, 15, 1500}, {71, 10, 1500}, {7, 8, 1500}, {11, 20, 2900}};
    for (const auto& p : plays) games().push_back(record(home(), player_script(p.step, p.gap, p.quit), day));
  }
  // The home and the games are local statics, made at first use and kept until the program ends,
  // so every test sees the same ones.
  static program_run::scratch_folder& home() {
    static program_run::scratch_folder folder;
    return folder;
  }
  static std::vector<recorded_game>& games() {
    static std::vector<recorded_game> recorded;
    return recorded;
  }

  // Sends a recording; the answer's status and body.
  static std::pair<int, json> submit(const board_process& board, const std::string& name,
                                     const std::string& body, const std::string& date = day,
                                     const httplib::Headers& headers = {}) {
    auto client = board.client();
    // The name is percent-encoded so that quotes, spaces and angle brackets reach the board as
    // given. The date goes into the path as it stands, which suits the malformed dates some tests
    // send.
    const auto res = client.Post(
        ("/api/daily/" + date + "/entries?name=" + httplib::detail::encode_query_param(name)).c_str(),
        headers, body, "text/plain");
    // Status -1 means that no HTTP answer came, which no expected status can match.
    if (!res) return {-1, json()};
    // Parsing without exceptions turns a body that is not JSON into a discarded value, so the
    // caller still gets the status to report.
    return {res->status, json::parse(res->body, nullptr, false)};
  }

  // The entry once its replay is done (a minute at most).
  static json verdict_of(const board_process& board, long id) {
    // Asks every 50 ms until the status leaves queued. A failed request gives a null value, and
    // running out of time gives the last entry, still queued, so a caller's check of the status
    // fails in both cases.
    auto client = board.client();
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    json entry;
    while (std::chrono::steady_clock::now() < until) {
      const auto res = client.Get(("/api/entries/" + std::to_string(id)).c_str());
      if (!res || res->status != 200) return json();
      entry = json::parse(res->body);
      if (entry["status"] != "queued") return entry;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return entry;
  }

  // Each test has its own fixture object and so its own database folder. A board declared in the
  // test body is destroyed before this folder is.
  program_run::scratch_folder folder_;
};

TEST_F(board_server_test, games_sent_at_once_are_verified_with_their_replays_score_and_ranked) {
  const board_process board(folder_, {"--submissions-per-minute", "1000"});
  ASSERT_GT(board.port(), 0);
  // Ann sends games 0 and 5, so six games must give five places in the ranking.
  const std::vector<std::string> names = {"Ann", "Bob", "Cy", "Dee", "Eve", "Ann"};
  // Sized before the threads start, so each one writes its own element and no lock is needed. The
  // joins below must come before the ids are read.
  std::vector<long> ids(games().size());
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < games().size(); ++i)
    clients.emplace_back([&, i] {
      const auto [status, body] = submit(board, names[i], games()[i].recording);
      EXPECT_EQ(status, 202) << body.dump();
      EXPECT_EQ(body["status"], "queued");
      ids[i] = body.value("id", 0L);
    });
  for (auto& c : clients) c.join();

  // The best of each name, as the replays scored them; equal scores in the order sent.
  std::map<std::string, std::size_t> best;
  // Works out the expected ranking from the scores of the original runs, not from what the board
  // says. For equal scores the lower id counts as sent earlier, since the threads may arrive in
  // any order.
  for (std::size_t i = 0; i < games().size(); ++i) {
    const json entry = verdict_of(board, ids[i]);
    ASSERT_EQ(entry["status"], "verified") << entry.dump();
    EXPECT_EQ(entry["score"], games()[i].score);
    EXPECT_EQ(entry["rounds"], games()[i].rounds);
    EXPECT_EQ(entry["name"], names[i]);
    EXPECT_EQ(entry["date"], day);
    const auto it = best.find(names[i]);
    if (it == best.end() || games()[i].score > games()[it->second].score ||
        (games()[i].score == games()[it->second].score && ids[i] < ids[it->second]))
      best[names[i]] = i;
  }
  std::vector<std::size_t> expected;
  for (const auto& [name, i] : best) expected.push_back(i);
  // The map is ordered by name, so the winners still need sorting by score. Ids differ, which
  // settles each tie and makes the order complete.
  std::sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
    return games()[a].score != games()[b].score ? games()[a].score > games()[b].score : ids[a] < ids[b];
  });

  auto client = board.client();
  const auto res = client.Get(("/api/daily/" + day + "/top?limit=10").c_str());
  ASSERT_TRUE(res);
  const json top = json::parse(res->body);
  EXPECT_EQ(top["date"], day);
  ASSERT_EQ(top["entries"].size(), expected.size()) << top.dump();
  for (std::size_t place = 0; place < expected.size(); ++place) {
    EXPECT_EQ(top["entries"][place]["id"], ids[expected[place]]) << "place " << place;
    EXPECT_EQ(top["entries"][place]["score"], games()[expected[place]].score);
  }
  const auto one = client.Get(("/api/daily/" + day + "/top?limit=1").c_str());
  EXPECT_EQ(json::parse(one->body)["entries"].size(), 1U);

  // The stored recording must come back byte for byte, as the page's replay link plays this very
  // file.
  const auto file = client.Get(("/api/entries/" + std::to_string(ids[0]) + "/recording").c_str());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->body, games()[0].recording);
  const auto page = client.Get(("/daily/" + day).c_str());
  ASSERT_TRUE(page);
  // The day's page must link the replay of whoever holds first place.
  EXPECT_NE(
      page->body.find("/index.html?replay=/api/entries/" + std::to_string(ids[expected[0]]) + "/recording"),
      std::string::npos);
}

TEST_F(board_server_test, a_game_the_replay_does_not_reach_is_rejected_with_why) {
  const board_process board(folder_);
  std::string edited = games()[0].recording;
  // The searched text is 8 characters long, so digest + 8 is the first character of a digest.
  // Swapping it for 0, or for 1 if it was 0, changes it whatever it was and keeps the line well
  // formed. The board therefore takes the game with 202, and the replay is what finds the
  // difference.
  const auto digest = edited.find(" digest ");
  ASSERT_NE(digest, std::string::npos);
  edited[digest + 8] = edited[digest + 8] == '0' ? '1' : '0';
  const auto [status, body] = submit(board, "Mallory", edited);
  ASSERT_EQ(status, 202);
  const json entry = verdict_of(board, body["id"]);
  EXPECT_EQ(entry["status"], "rejected");
  EXPECT_EQ(entry["score"], nullptr);
  EXPECT_NE(entry["reason"].get<std::string>().find("the replay differs from the recording"),
            std::string::npos)
      << entry.dump();
  // A rejected game must not show in the day's ranking either.
  const auto top = board.client().Get(("/api/daily/" + day + "/top").c_str());
  EXPECT_TRUE(json::parse(top->body)["entries"].empty());
}

TEST_F(board_server_test, gzip_bodies_are_taken) {
  const board_process board(folder_);
  std::string packed;
  // The true passed to compress marks this as the last piece, so the stream is complete after one
  // call. The callback returns true to let packing go on.
  httplib::detail::gzip_compressor packer;
  ASSERT_TRUE(packer.compress(games()[1].recording.data(), games()[1].recording.size(), true,
                              [&](const char* data, std::size_t n) {
                                packed.append(data, n);
                                return true;
                              }));
  const auto [status, body] = submit(board, "Zip", packed, day, {{"Content-Encoding", "gzip"}});
  ASSERT_EQ(status, 202) << body.dump();
  // Reaching the score of the original run shows that the body was unpacked before it was stored
  // and replayed.
  EXPECT_EQ(verdict_of(board, body["id"])["score"], games()[1].score);
  // Two megabytes of the same byte pack small, and still come out too long.
  std::string bomb;
  // 3U << 20 is 3145728 bytes. The limit has to be applied to the unpacked size for this to be
  // refused, as the packed body is far smaller.
  const std::string big(3U << 20, 'a');
  httplib::detail::gzip_compressor bomb_packer;
  bomb_packer.compress(big.data(), big.size(), true, [&](const char* data, std::size_t n) {
    bomb.append(data, n);
    return true;
  });
  EXPECT_EQ(submit(board, "Zip", bomb, day, {{"Content-Encoding", "gzip"}}).first, 413);
}

TEST_F(board_server_test, bad_games_and_requests_are_refused_and_nothing_kept) {
  // Eleven games are sent below, more than the ten a minute allowed by default, so the limit is
  // raised to let each case meet its own refusal.
  const board_process board(folder_, {"--submissions-per-minute", "1000"});
  const program_run::scratch_folder other_home;
  program_run::fill_home(other_home.path());
  // Quitting at frame 600 keeps these two games short, with 33 shots each. They differ in that the
  // second is played without a daily date.
  const std::string other_day = record(other_home, player_script(23, 12, 600), "2027-01-03").recording;
  const std::string normal = record(other_home, player_script(23, 12, 600), day, false).recording;
  const std::string& good = games()[0].recording;
  // Reasons are compared in full, so each case must trip exactly the rule it names. The SQL name
  // has 16 characters, the longest allowed, and so reaches the letters rule; the script tag has 25
  // and fails on length first. The binary body gives its length of 16 because it holds zero bytes
  // that would otherwise end the string.
  const struct {
    const char* what;
    std::string name, body, date;
    int status;
    std::string reason;
  } cases[] = {
      {"another day's game", "Ann", other_day, day, 400, "not the daily game of 2027-01-02"},
      {"a normal game", "Ann", normal, day, 400, "a normal game, not a daily one"},
      {"cut in half", "Ann", good.substr(0, good.size() / 2), day, 400, "the recording is cut off"},
      {"over 2 MB", "Ann", good + std::string(2U << 20, '#'), day, 413, "a recording is at most 2 MB"},
      {"binary junk", "Ann", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), day, 400,
       "not a glyphfall recording"},
      {"an empty body", "Ann", "", day, 400, "not a glyphfall recording"},
      {"SQL in the name", "x');DROP TABLE--", good, day, 400,
       "a name has only letters, digits, spaces and . _ -"},
      {"HTML in the name", "<script>alert(1)</script>", good, day, 400, "a name has 1 to 16 characters"},
      {"HTML in a short name", "<b>x</b>", good, day, 400,
       "a name has only letters, digits, spaces and . _ -"},
      {"no name", "", good, day, 400, "a name has 1 to 16 characters"},
      {"no such day", "Ann", good, "2027-02-30", 400, "a day is written YYYY-MM-DD"},
  };
  for (const auto& c : cases) {
    const auto [status, body] = submit(board, c.name, c.body, c.date);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(body.value("error", ""), c.reason) << c.what;
  }
  auto client = board.client();
  EXPECT_EQ(client.Get("/api/entries/1")->status, 404) << "nothing was stored";
  // The second id is larger than a 64-bit integer holds and must count as not found, not wrap
  // round to some other entry. Limits 0 and 101 lie outside what the board accepts.
  const struct {
    const char* path;
    int status;
  } gets[] = {
      {"/api/entries/abc", 404},
      {"/api/entries/99999999999999999999", 404},
      {"/api/daily/2027-01-02/top?limit=0", 400},
      {"/api/daily/2027-01-02/top?limit=101", 400},
      {"/api/daily/x/top", 400},
      {"/daily/<script>", 400},
      {"/nothing", 404},
  };
  for (const auto& g : gets) {
    const auto res = client.Get(g.path);
    ASSERT_TRUE(res) << g.path;
    EXPECT_EQ(res->status, g.status) << g.path;
    // A body that is not JSON parses to a discarded value, which contains nothing, so it fails
    // here with its text shown instead of throwing.
    EXPECT_TRUE(json::parse(res->body, nullptr, false).contains("error")) << g.path << ": " << res->body;
    EXPECT_EQ(std::count(res->body.begin(), res->body.end(), '\n'), 1) << "one line: " << res->body;
  }
}

TEST_F(board_server_test, one_address_sends_ten_games_a_minute) {
  // Started without the rate option, so this pins the default. The ten accepted games are one and
  // the same recording, which shows that repeats are not refused.
  const board_process board(folder_);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(submit(board, "Ann", games()[0].recording).first, 202) << i;
  const auto [status, body] = submit(board, "Ann", games()[0].recording);
  EXPECT_EQ(status, 429);
  EXPECT_EQ(body["error"], "too many games sent from this address; wait a minute");
}

TEST_F(board_server_test, only_the_boards_own_origin_may_read_across) {
  const board_process board(folder_);
  auto client = board.client();
  // The origin includes the port, which is known only once the board has started.
  const std::string own = "http://127.0.0.1:" + std::to_string(board.port());
  const auto mine = client.Get(("/api/daily/" + day + "/top").c_str(), {{"Origin", own}});
  EXPECT_EQ(mine->get_header_value("Access-Control-Allow-Origin"), own);
  const auto theirs = client.Get(("/api/daily/" + day + "/top").c_str(), {{"Origin", "http://evil.example"}});
  EXPECT_FALSE(theirs->has_header("Access-Control-Allow-Origin"));
}

TEST_F(board_server_test, the_web_folder_is_served_and_nothing_outside_it) {
  // The secret file lies beside the web folder, one step above what is served, so a single step up
  // would reach it.
  const program_run::scratch_folder site;
  fs::create_directories(site / "web");
  std::ofstream(site / "web" / "index.html") << "the game's page";
  std::ofstream(site / "secret.txt") << "not for clients";
  const board_process board(folder_, {"--web", (site / "web").string()});
  auto client = board.client();
  const auto page = client.Get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "the game's page");
  // The same climb is written plainly, with encoded dots (%2e), with an encoded slash (%2f) and
  // from below a folder name, since decoding and path checks could treat each differently.
  for (const char* path :
       {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/web/../../secret.txt"}) {
    const auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_GE(res->status, 400) << path;
    EXPECT_EQ(res->body.find("not for clients"), std::string::npos) << path;
  }
}

}  // namespace

namespace {

// A replay that crashes, spins or hangs costs its own job: the board
// answers on and the next game is verified.
TEST_F(board_server_test, a_replay_that_crashes_or_hangs_costs_one_job) {
  // Each program takes the game's place for replays. With exec the shell is replaced, so the
  // sleeper or Python is the very process the board started. Python ends with status 1 when it is
  // refused its 8 GB, so that case expects a plain failure and not a crash.
  const struct {
    const char* what;
    const char* program;
    std::string reason;
  } cases[] = {
      {"crashes", "kill -SEGV $$\n", "the replay crashed (signal 11)"},
      {"spins", "while :; do :; done\n", "the replay ran out of time"},
      {"sleeps", "exec sleep 600\n", "the replay ran out of time"},
      {"eats memory", "exec python3 -c 'x = bytearray(8 << 30)'\n", "the replay failed with status 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const program_run::scratch_folder folder;
    std::ofstream(folder / "game") << "#!/bin/sh\n" << c.program;
    // A newly written file is not executable, and the board could not start it without this.
    fs::permissions(folder / "game", fs::perms::owner_all);
    // One second is enough here and keeps the endless cases short. Each case has its own folder,
    // so its board starts with an empty database.
    const board_process board(folder, {"--game", (folder / "game").string(), "--replay-seconds", "1"});
    const auto [status, body] = submit(board, "Ann", games()[0].recording);
    ASSERT_EQ(status, 202);
    const json entry = verdict_of(board, body["id"]);
    EXPECT_EQ(entry["status"], "rejected");
    EXPECT_EQ(entry["reason"], c.reason);
    // Sent after the verdict on the first game. Just its acceptance is checked, as the same
    // program would spoil this replay too.
    EXPECT_EQ(submit(board, "Bob", games()[0].recording).first, 202) << "the board still answers";
  }
}

}  // namespace
