// The best-score file: reading what is there, writing exactly four bytes, and
// never losing the old file when a write fails.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/startup.h"
#include "play/state.h"
#include "shell/hiscore.h"
#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;
using program_run::read_bytes;
using program_run::write_bytes;

// Runs each test in a scratch program folder holding an empty data/.
class hiscore_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    // The game finds data/hiscore.dat from the working directory, so each test moves into its
    // scratch folder. The old directory is kept for TearDown, which must leave the folder before
    // it is removed.
    saved_cwd_ = fs::current_path();
    fs::create_directories(folder_ / "data");
    fs::current_path(folder_.path());
    // The player's own folder, when the game falls back to it, is a scratch one.
    saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Only the variable is set; the player folder is not made here, so a test that falls back to
    // it also shows that the game creates it.
    setenv("XDG_DATA_HOME", (folder_ / "player").c_str(), 1);
    hiscore_file(false);  // a run starts by reading the (missing) best score
  }
  // HOME is not put back here: a test that calls without_players_folder must call restore_home
  // itself.
  void TearDown() override {
    fs::current_path(saved_cwd_);
    unsetenv("XDG_DATA_HOME");
  }

  // No player's folder to fall back to (not even root can make one under a file).
  static void without_players_folder() {
    // Both variables have to change, because with XDG_DATA_HOME unset the data folder is looked
    // for under HOME.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/dev/null/player", 1);
  }
  void restore_home() const { setenv("HOME", saved_home_.c_str(), 1); }

  fs::path file() const { return folder_ / "data/hiscore.dat"; }

  // Writes the best score and returns what the game printed on stderr.
  static std::string save(int best) {
    // best_sc may differ from the argument afterwards, since saving raises it to a higher value
    // found on file.
    the_player.best_sc = best;
    testing::internal::CaptureStderr();
    hiscore_file(true);
    return testing::internal::GetCapturedStderr();
  }

  program_run::scratch_folder folder_;
  fs::path saved_cwd_;
  std::string saved_home_;
};

// What a body run in a child process left: how it ended and its stderr.
struct child_result {
  // These defaults are also what in_child returns when no pipe can be made, so a test that checks
  // exited fails rather than passing on a body that did not run.
  bool exited = false;
  int status = -1;  // exit status, or the signal that ended it
  std::string err;
};

// Runs body in a child process, as the user nobody when asked (root reads and
// writes anything, so permissions only show for someone else). A body that
// hangs is ended after 20 seconds.
// Its stderr goes through a pipe, which no file-size limit applies to.
child_result in_child(const std::function<void()>& body, bool as_nobody = false) {
  int err_pipe[2];
  if (pipe(err_pipe) != 0) return {};
  // Text still buffered at the fork would be copied into the child and printed a second time
  // through the pipe.
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(err_pipe[0]);
    dup2(err_pipe[1], STDERR_FILENO);
    // The alarm's signal ends a child stuck in a blocking call, and the parent then sees exited as
    // false with the signal number in status.
    alarm(20);
    // The groups go first, because after the user id is dropped the process may no longer change
    // them. If any of the three calls fails, the child leaves with 99 without running the body
    // under the wrong user.
    if (as_nobody && getuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
         setresuid(65534, 65534, 65534) != 0))
      _exit(99);
    body();
    std::fflush(stderr);
    // _exit skips the destructors and exit handlers that the child inherited, which would
    // otherwise act on the parent's scratch folders and test report.
    _exit(0);
  }
  // The parent has to close its own write end before reading, or the read loop would wait forever
  // for an end of file.
  close(err_pipe[1]);
  child_result r;
  char buffer[4096];
  // The pipe is emptied before waitpid; in the other order, a child with more output than the pipe
  // holds would block while the parent waits for it.
  for (ssize_t got; (got = read(err_pipe[0], buffer, sizeof buffer)) > 0;) r.err.append(buffer, got);
  close(err_pipe[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  r.exited = WIFEXITED(raw);
  r.status = r.exited ? WEXITSTATUS(raw) : WTERMSIG(raw);
  return r;
}

void open_to_everyone(const fs::path& p) { fs::permissions(p, fs::perms::all); }

// Going through unsigned makes negative values plain byte patterns: le(-5) is FB FF FF FF, and
// le(99) is 63 00 00 00.
bytes le(int value) {
  const auto v = static_cast<unsigned>(value);
  return {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
}

// Needs at least four bytes, so callers check the size first. The bytes are joined as unsigned,
// which lets a high last byte reach the sign bit: FB FF FF FF gives -5 again.
int stored_value(const bytes& b) {
  return static_cast<int>(static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8 |
                          static_cast<unsigned>(b[2]) << 16 | static_cast<unsigned>(b[3]) << 24);
}

void expect_one_not_saved_line(const std::string& err) {
  EXPECT_EQ(program_run::count_lines(err), 1) << err;
  EXPECT_NE(err.find("not saved"), std::string::npos) << err;
}

}  // namespace

// Missing high bytes count as zero and bytes past the fourth are ignored, so 0x10 0x27 reads as 16
// + 39 * 256 = 10000.
TEST_F(hiscore_test, reads_the_stored_value_little_endian) {
  const struct {
    const char* name;
    bytes content;
    int best;
  } cases[] = {
      {"1234", {0xD2, 0x04, 0x00, 0x00}, 1234},
      {"two bytes", {0x10, 0x27}, 10000},
      {"one byte", {0x07}, 7},
      {"three bytes", {0x01, 0x02, 0x03}, 0x030201},
      {"empty", {}, 0},
      {"longer than four bytes", {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF}, 0x04030201},
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {"largest", {0xFF, 0xFF, 0xFF, 0x7F}, 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(file(), c.content);
    // 555 matches none of the cases, so a read that leaves best_sc alone cannot pass.
    the_player.best_sc = 555;
    hiscore_file(false);
    EXPECT_EQ(the_player.best_sc, c.best);
  }
}

TEST_F(hiscore_test, nothing_to_read_gives_zero) {
  the_player.best_sc = 555;
  hiscore_file(false);  // no file
  EXPECT_EQ(the_player.best_sc, 0);

  fs::create_directory(file());  // a folder of that name
  the_player.best_sc = 555;
  hiscore_file(false);
  EXPECT_EQ(the_player.best_sc, 0);
}

TEST_F(hiscore_test, writes_exactly_four_little_endian_bytes_and_reads_them_back) {
  const struct {
    int best;
    bytes content;
  } cases[] = {{1234, {0xD2, 0x04, 0x00, 0x00}},
               {0, {0, 0, 0, 0}},
               {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
               {0x12345678, {0x78, 0x56, 0x34, 0x12}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.best);
    // Saving keeps the higher value, so anything above -2 on file would win over that case. The
    // extra bytes show that the new content replaces the old instead of overwriting its start.
    write_bytes(file(), {0, 0, 0, 0x80, 9, 9, 9, 9});  // the lowest best there is, and more bytes
    EXPECT_EQ(save(c.best), "");
    EXPECT_EQ(read_bytes(file()), c.content);
    the_player.best_sc = 0;
    hiscore_file(false);
    EXPECT_EQ(the_player.best_sc, c.best);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "data"), fs::directory_iterator()),
            1);  // no temporary left
}

TEST_F(hiscore_test, a_failed_write_leaves_the_old_file_whole_and_says_so_once) {
  // The fifth byte tells an untouched file from one rewritten with the same value, which would be
  // four bytes long.
  const bytes old = {0xD2, 0x04, 0x00, 0x00, 0x01};

  // A file-size limit (ulimit -f) below four bytes: the write fails, and the
  // game is not killed in the middle of it.
  write_bytes(file(), old);
  // A child takes the limit and the signal handling, which would otherwise stay with the remaining
  // tests. Passing the limit raises SIGXFSZ, which by default ends the process, so
  // catch_exit_signals has to come before the write.
  const child_result limited = in_child([] {
    catch_exit_signals();
    const rlimit two_bytes{2, 2};
    setrlimit(RLIMIT_FSIZE, &two_bytes);
    the_player.best_sc = 99;
    hiscore_file(true);
  });
  EXPECT_TRUE(limited.exited) << "ended by signal " << limited.status;
  expect_one_not_saved_line(limited.err);
  EXPECT_EQ(read_bytes(file()), old);

  if (geteuid() != 0) {  // permissions do not stop root
    write_bytes(file(), old);
    fs::permissions(folder_ / "data", fs::perms::owner_read | fs::perms::owner_exec);
    // With a player's folder to turn to, this save would succeed there and print nothing.
    without_players_folder();
    expect_one_not_saved_line(save(99));
    restore_home();
    fs::permissions(folder_ / "data", fs::perms::owner_all);
    EXPECT_EQ(read_bytes(file()), old);
  }
}

// A run ending with 7 while the file holds 40 must write 40 and take it into best_sc too. The
// short file's 0x10 0x27 is 10000, which beats 5 and is written back as four full bytes.
TEST_F(hiscore_test, saving_keeps_the_higher_of_this_run_and_what_the_file_holds_by_then) {
  const struct {
    const char* name;
    bytes on_disk;
    int this_run;
    int saved;
  } cases[] = {
      {"another run stored a higher best since", le(40), 7, 40},
      {"this run's best is higher", le(7), 40, 40},
      {"a negative best on file", le(-5), 3, 3},
      {"a short file holding more", {0x10, 0x27}, 5, 10000},
      {"no file", {}, 12, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file());
    if (!c.on_disk.empty()) write_bytes(file(), c.on_disk);
    EXPECT_EQ(save(c.this_run), "");
    EXPECT_EQ(read_bytes(file()), le(c.saved));
    EXPECT_EQ(the_player.best_sc, c.saved);
  }
}

// Opening a pipe for reading normally blocks until someone writes to it, so a plain open would
// hang here until the child's alarm ends it. The child runs without root's rights, since root
// could read the first case's file.
TEST_F(hiscore_test, a_file_that_cannot_be_read_is_told_once_and_never_replaced) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"no permission to read it",
       [](const fs::path& p) {
         write_bytes(p, le(1234));
         fs::permissions(p, fs::perms::owner_write);
       }},
      {"a pipe", [](const fs::path& p) { mkfifo(p.c_str(), 0666); }},
      {"a link to a pipe",
       [](const fs::path& p) {
         mkfifo((p.string() + "-pipe").c_str(), 0666);
         fs::create_symlink(p.filename().string() + "-pipe", p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "data");
    fs::create_directory(folder_ / "data");
    // In an open folder the file could be replaced by a rename even without rights to the file
    // itself, so its survival is the game's doing and not the folder's permissions.
    open_to_everyone(folder_ / "data");
    c.make(file());
    const auto before = fs::status(file()).type();
    const child_result r = in_child(
        [] {
          // Read and save happen in one process, because the save must remember that the read
          // failed: it may neither replace the file nor print the reason again.
          hiscore_file(false);
          std::fprintf(stderr, "read %d\n", the_player.best_sc);
          the_player.best_sc = 99;
          hiscore_file(true);
        },
        true);
    ASSERT_TRUE(r.exited) << "ended by signal " << r.status;
    EXPECT_EQ(program_run::count_lines(r.err), 2) << r.err;  // the reason, then our "read" line
    EXPECT_NE(r.err.find("cannot read the best score"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("hiscore.dat"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("read 0\n"), std::string::npos) << r.err;
    EXPECT_EQ(fs::status(file()).type(), before);
    // Only a regular file is read back; reading the pipe cases here could block the test itself.
    if (before == fs::file_type::regular) {
      fs::permissions(file(), fs::perms::owner_read, fs::perm_options::add);
      EXPECT_EQ(read_bytes(file()), le(1234));
    }
  }
}

TEST_F(hiscore_test, the_new_file_gets_a_name_of_its_own_and_never_follows_a_planted_link) {
  const fs::path victim = folder_ / "victim.txt";
  const struct {
    const char* name;
    std::function<void()> plant;
  } cases[] = {
      {"a link at the old temporary name",
       [&] { fs::create_symlink(victim, folder_ / "data/hiscore.dat.new"); }},
      {"a link to /dev/full at the old temporary name",
       [&] { fs::create_symlink("/dev/full", folder_ / "data/hiscore.dat.new"); }},
      {"a folder at the old temporary name", [&] { fs::create_directory(folder_ / "data/hiscore.dat.new"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "data");
    fs::create_directory(folder_ / "data");
    write_bytes(victim, {'k', 'e', 'e', 'p', ' ', 'm', 'e'});
    write_bytes(file(), le(5));
    // A save that opened the fixed .new name would overwrite the victim, run out of space on
    // /dev/full, or fail on the folder. All three saves must instead succeed without a word.
    c.plant();
    EXPECT_EQ(save(99), "");
    // symlink_status looks at the entry itself, so a link moved into the file's place would not
    // pass as a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(read_bytes(file()), le(99));
    EXPECT_EQ(read_bytes(victim), (bytes{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  }
}

TEST_F(hiscore_test, temporaries_left_by_runs_that_are_gone_are_removed) {
  const fs::path data = folder_ / "data";
  // The test's parent stands in for another run that is still going. Process id 2147483646 lies
  // above the highest id Linux hands out, so it belongs to nobody.
  const std::string parent = std::to_string(getppid());
  const struct {
    const char* name;
    std::string file;
    bool old;
    bool kept;
  } cases[] = {
      {"a run that no longer exists", "hiscore.dat.tmp-2147483646-abcdef", false, false},
      {"a run still going, just now", "hiscore.dat.tmp-" + parent + "-abcdef", false, true},
      {"a run still going, but an hour old", "hiscore.dat.tmp-" + parent + "-ghijkl", true, false},
      {"a link left by a run that is gone", "hiscore.dat.tmp-2147483646-link00", false, false},
      {"another file's temporary", "other.dat.tmp-2147483646-abcdef", false, true},
  };
  const fs::path victim = folder_ / "victim.txt";
  write_bytes(victim, {1, 2, 3});
  for (const auto& c : cases) {
    // Cleaning up must remove the link itself; the victim's bytes are checked at the end to show
    // that its target was not touched.
    if (c.file.ends_with("link00")) fs::create_symlink(victim, data / c.file);
    else write_bytes(data / c.file, {9});
    // This file names the same living process as the one that is kept, so its age alone must get
    // it removed.
    if (c.old) fs::last_write_time(data / c.file, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  EXPECT_EQ(save(3), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(fs::symlink_status(data / c.file)), c.kept);
  }
  EXPECT_EQ(read_bytes(victim), (bytes{1, 2, 3}));
  EXPECT_EQ(read_bytes(file()), le(3));
}

TEST_F(hiscore_test, a_link_named_hiscore_dat_is_written_through_into_its_targets_folder) {
  const struct {
    const char* name;
    std::string link_to;
    bool target_exists;
  } cases[] = {
      {"a link into a synced folder", "../synced/hiscore.dat", true},
      {"a link by its full path", (folder_ / "synced/hiscore.dat").string(), true},
      {"a link to a link", "../synced/again.dat", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "synced");
    fs::create_directory(folder_ / "synced");
    fs::remove(file());
    // A relative link is resolved from the folder that holds it, here data/, not from the working
    // directory.
    const fs::path target =
        fs::path(c.link_to).is_absolute() ? fs::path(c.link_to) : folder_ / "data" / c.link_to;
    fs::path end = target;
    // Here hiscore.dat points to again.dat, which points to the real file. The old score goes into
    // that last file, and the save has to reach it through both links.
    if (std::string(c.name) == "a link to a link") {
      end = folder_ / "synced/hiscore.dat";
      fs::create_symlink("hiscore.dat", target);
    }
    if (c.target_exists) write_bytes(end, le(5));
    fs::create_symlink(c.link_to, file());
    EXPECT_EQ(save(99), "");
    // The link must stay a link with the same text, so a save that renamed a new file over it
    // would fail here.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(read_bytes(fs::weakly_canonical(target)), le(99));
    EXPECT_EQ(fs::read_symlink(file()), fs::path(c.link_to));
  }
}

// A link to anything but the player's own score file is left as it is: the
// best score goes to the player's folder, with one line saying why.
TEST_F(hiscore_test, a_link_to_anything_but_a_score_file_is_not_written_through) {
  const struct {
    const char* name;
    std::optional<bytes> target;  // none: the link ends nowhere
    const char* told;
  } cases[] = {
      {"a link whose target is not made yet", std::nullopt, "a link to nothing"},
      {"a link to a text file", bytes{'v', 'i', 'c', 't', 'i', 'm', '\n'}, "not a score file"},
      {"a link to an empty file", bytes{}, "not a score file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "outside");
    fs::remove_all(folder_ / "player");
    fs::create_directory(folder_ / "outside");
    fs::remove(file());
    const fs::path target = folder_ / "outside/victim.txt";
    if (c.target) write_bytes(target, *c.target);
    fs::create_symlink(target, file());
    testing::internal::CaptureStderr();
    // The single expected line covers both calls, so the save must not repeat what the read
    // already said.
    hiscore_file(false);  // a run: started, and ended with a best of 99
    the_player.best_sc = 99;
    hiscore_file(true);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_EQ(fs::read_symlink(file()), target);
    // A target that existed keeps its bytes, and one that did not must not be created by writing
    // through the link.
    if (c.target) EXPECT_EQ(read_bytes(target), *c.target);
    else EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_EQ(read_bytes(folder_ / "player/glyphfall/hiscore.dat"), le(99));
  }
}

TEST_F(hiscore_test, a_data_folder_that_cannot_be_written_sends_the_best_to_the_players_folder) {
  const fs::path own = folder_ / "player/glyphfall/hiscore.dat";
  const struct {
    const char* name;
    std::function<void()> spoil;
    bool needs_another_user;
  } cases[] = {
      {"no data folder", [&] { fs::remove_all(folder_ / "data"); }, false},
      {"a read-only data folder",
       [&] { fs::permissions(folder_ / "data", fs::perms::owner_read | fs::perms::owner_exec); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "player");
    fs::create_directories(folder_ / "player");
    open_to_everyone(folder_ / "player");
    fs::create_directories(folder_ / "data");
    // The unprivileged child has to pass through the scratch folder to reach player/, so that
    // folder is opened as well.
    open_to_everyone(folder_.path());
    // Spoiling comes last, since the lines above would make the data folder again.
    c.spoil();
    const child_result r = in_child(
        [] {
          the_player.best_sc = 77;
          hiscore_file(true);
        },
        c.needs_another_user);
    EXPECT_TRUE(r.exited && r.status == 0) << r.status;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_bytes(own), le(77));
    // Owner rights are given back so that the folder's contents can be removed again.
    if (fs::exists(folder_ / "data")) fs::permissions(folder_ / "data", fs::perms::owner_all);
  }
}

// Killed at any moment of a save, the file holds the old best or the new,
// never a torn, empty or lower one.
TEST_F(hiscore_test, killed_at_random_moments_while_saving_never_leaves_a_torn_empty_or_lower_file) {
  // The fixed seed repeats the same delays on each run, though what the child is doing when the
  // kill arrives still varies.
  std::mt19937 random(20261217);
  int lowest_allowed = 0;
  int saves_seen = 0;
  for (int round = 0; round < 60; ++round) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child saves ever higher values and stops only when killed. Starting above
      // lowest_allowed makes each save a real change: after 120 was found, the next child begins
      // at 121.
      for (int best = lowest_allowed + 1;; ++best) {
        the_player.best_sc = best;
        hiscore_file(true);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // A child killed before its first save finished may leave no file yet, which is allowed.
    if (!fs::exists(file())) continue;
    const bytes on_disk = read_bytes(file());
    ASSERT_EQ(on_disk.size(), 4u) << "round " << round;
    const int value = stored_value(on_disk);
    // Equality is fine: it means that the child was killed before its first new value was in
    // place.
    ASSERT_GE(value, lowest_allowed) << "round " << round;
    lowest_allowed = value;
    ++saves_seen;
  }
  // Guards against a test that proves nothing because every child was killed before it saved.
  EXPECT_GT(saves_seen, 0);
}

// Four runs ending together, each saving its own best over and over while the
// file is read: every read finds four bytes, and the highest best wins.
TEST_F(hiscore_test, four_runs_ending_together_never_expose_an_empty_or_lower_file) {
  // Storing 7 first means that the file exists from the start, so an empty read is a fault and not
  // merely an early one.
  write_bytes(file(), le(7));
  const int bests[] = {7, 40, 12, 25};
  std::vector<pid_t> runs;
  for (const int best : bests) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < 40; ++i) {
        the_player.best_sc = best;
        hiscore_file(true);
      }
      _exit(0);
    }
    runs.push_back(pid);
  }
  int reads = 0, bad_reads = 0, highest = 7;
  for (;;) {
    bool running = false;
    // With WNOHANG, waitpid returns 0 while a child is still running. The file is read after this
    // poll, so the last read falls after all four runs have ended.
    for (const pid_t pid : runs) running = running || waitpid(pid, nullptr, WNOHANG) == 0;
    const bytes on_disk = read_bytes(file());
    ++reads;
    // The size test comes first because stored_value needs four bytes. highest rises with each
    // good read, so a fall from 40 back to 25 counts as bad.
    if (on_disk.size() != 4 || stored_value(on_disk) < highest) ++bad_reads;
    else highest = stored_value(on_disk);
    if (!running) break;
  }
  for (const pid_t pid : runs) waitpid(pid, nullptr, 0);
  EXPECT_EQ(bad_reads, 0) << "of " << reads << " reads";
  EXPECT_EQ(read_bytes(file()), le(40));
}

TEST_F(hiscore_test, no_place_to_write_is_reported_naming_the_path_and_changes_nothing) {
  fs::create_directory(file());  // a folder where the file belongs
  // The player's folder can still be used at this point, yet a folder in the file's place must be
  // reported and not passed over by saving elsewhere.
  std::string err = save(99);
  expect_one_not_saved_line(err);
  EXPECT_NE(err.find("data/hiscore.dat"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_directory(file()));

  fs::remove(file());
  fs::remove(folder_ / "data");  // no data folder at all, and no player's folder
  without_players_folder();
  err = save(99);
  restore_home();
  expect_one_not_saved_line(err);
  EXPECT_NE(err.find("data"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(folder_ / "data"));
}
