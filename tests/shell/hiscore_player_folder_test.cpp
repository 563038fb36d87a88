// An installed game cannot write its own folder: the best score then lives in
// glyphfall/hiscore.dat under the player's data folder, and a best score left
// beside the program is still counted.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<unsigned char>;
using nlohmann::json;
using program_run::quoted;
using program_run::read_bytes;
using program_run::write_bytes;

// Runs the whole program as a separate process for 30 frames, with chosen bytes in the score file
// beside it and in the one under the player's data folder. Each test then compares the best score
// in the state dump, the lines on stderr and the bytes left in both places. run() can take write
// permission from the program folder for the length of one run, and as root it then also switches
// to an unprivileged user. That user owns none of the scratch folders, so those it must write to
// are opened to everyone first.
class hiscore_player_folder : public ::testing::Test {
 protected:
  void SetUp() override {
    program_run::fill_home(home_.path());
    // Root writes anywhere, so root runs the game as nobody.
    if (geteuid() == 0) {
      // Without setpriv the game would run as root, which a read-only folder does not stop, so the
      // tests are skipped instead.
      if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to drop root";
      user_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    for (const fs::path& p : {xdg_.path(), io_.path()}) fs::permissions(p, fs::perms::all);
  }

  fs::path beside() const { return home_ / "data/hiscore.dat"; }
  fs::path own() const { return xdg_ / "glyphfall/hiscore.dat"; }
  void put_own(const bytes& content) {
    fs::create_directories(own().parent_path());
    // The test's own user makes this folder, so the unprivileged user could not create files in it
    // unless it were opened.
    fs::permissions(own().parent_path(), fs::perms::all);
    write_bytes(own(), content);
  }

  // 30 headless frames; env goes before the command (e.g. "XDG_DATA_HOME=...").
  program_run::result run(const std::string& env, bool read_only_home, json& state) {
    if (read_only_home) fs::permissions(home_.path(), fs::perms::owner_write, fs::perm_options::remove);
    const fs::path state_file = io_ / "state.json";
    // The user switch goes with the read-only folder; a run with a writable folder keeps the
    // test's own user, even root.
    const auto r = program_run::run(
        {"--headless", "--frames", "30", "--state", state_file.string(), "--home", home_.path().string()},
        "env " + env + " " + (read_only_home ? user_ : std::string()));
    // Write permission comes back before anything is checked, since entries of the folder cannot
    // be added or removed without it.
    fs::permissions(home_.path(), fs::perms::owner_write, fs::perm_options::add);
    const std::string text = program_run::read_text(state_file);
    // Empty text becomes a null json instead of a parse error, and removing the file afterwards
    // keeps a later run from reading this state.
    state = text.empty() ? json() : json::parse(text);
    fs::remove(state_file);
    return r;
  }
  std::string xdg_env() const { return "XDG_DATA_HOME=" + quoted(xdg_.path().string()); }

  program_run::scratch_folder home_, xdg_, io_;
  std::string user_;
};

// 0xD2 + 0x04 * 256 = 210 + 1024 = 1234.
const bytes bytes_1234 = {0xD2, 0x04, 0, 0};

}  // namespace

// The higher of the two files wins: 0x88 0x13 is 5000 and 0x58 0x1B is 7000. A missing file takes
// no part, or it would count as 0 and beat -3. In the short files, 0x10 is 16 and 0x10 0x27 is
// 10000.
TEST_F(hiscore_player_folder, a_read_only_program_folder_keeps_the_best_in_the_players_folder) {
  const struct {
    const char* name;
    std::optional<bytes> beside, own;
    int best;
  } cases[] = {
      {"first run", std::nullopt, std::nullopt, 0},
      {"only beside the program", bytes_1234, std::nullopt, 1234},
      {"the player's is higher", bytes_1234, bytes{0x88, 0x13, 0, 0}, 5000},
      {"the one beside is higher", bytes{0x58, 0x1B, 0, 0}, bytes{0x88, 0x13, 0, 0}, 7000},
      {"only the player's, negative", std::nullopt, bytes{0xFD, 0xFF, 0xFF, 0xFF}, -3},
      {"short files", bytes{0x10}, bytes{0x10, 0x27}, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(xdg_ / "glyphfall");
    fs::remove(beside());
    if (c.beside) write_bytes(beside(), *c.beside);
    if (c.own) put_own(*c.own);

    json state;
    const auto r = run(xdg_env(), true, state);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(state["player"]["best_sc"], c.best);
    // Shifting the unsigned value gives the two's complement bytes: -3 becomes FD FF FF FF.
    const auto v = static_cast<unsigned>(c.best);
    EXPECT_EQ(read_bytes(own()),
              (bytes{static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                     static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)}));
    EXPECT_EQ(fs::exists(beside()), c.beside.has_value());
    if (c.beside) {
      EXPECT_EQ(read_bytes(beside()), *c.beside);
    }
  }
}

TEST_F(hiscore_player_folder, without_a_data_home_to_make_the_best_is_reported_not_saved) {
  write_bytes(beside(), bytes_1234);
  json state;
  // env itself takes the -u and unsets the variable, and HOME names a folder that does not exist,
  // so neither leads to a place to save.
  const auto r = run("-u XDG_DATA_HOME HOME=/nonexistent/player", true, state);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(state["player"]["best_sc"], 1234);
  EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
  EXPECT_EQ(read_bytes(beside()), bytes_1234);
}

TEST_F(hiscore_player_folder, a_writable_program_folder_keeps_the_best_beside_the_program) {
  write_bytes(beside(), bytes_1234);
  put_own({0x88, 0x13, 0, 0});
  json state;
  const auto r = run(xdg_env(), false, state);
  ASSERT_EQ(r.status, 0) << r.err;
  // The player's file holds 5000, yet 1234 is expected: with a writable program folder the other
  // file is neither counted nor changed.
  EXPECT_EQ(state["player"]["best_sc"], 1234);
  EXPECT_EQ(read_bytes(beside()), bytes_1234);
  EXPECT_EQ(read_bytes(own()), (bytes{0x88, 0x13, 0, 0}));
}

// An installed copy (the install step's marker beside the program) writes
// nothing beside itself even where it could, as root can: the best goes to
// the player's folder, or is reported not saved when there is none.
TEST_F(hiscore_player_folder, an_installed_copy_never_writes_beside_itself) {
  const struct {
    const char* name;
    bool data_home;
    int best;
  } cases[] = {
      {"with a data home", true, 5000},
      {"without one", false, 1234},
  };
  write_bytes(home_ / "installed", {'i', '\n'});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(xdg_ / "glyphfall");
    write_bytes(beside(), bytes_1234);
    if (c.data_home) put_own({0x88, 0x13, 0, 0});
    // Comparing the full list of paths before and after also catches a leftover temporary or a new
    // folder, not just a changed score file. The lists are sorted because directory iteration has
    // no fixed order.
    std::vector<fs::path> before;
    for (const auto& entry : fs::recursive_directory_iterator(home_.path())) before.push_back(entry.path());

    json state;
    // The program folder stays writable here, so the marker is what must keep the game from
    // writing there. A HOME below /dev/null cannot be created even by root.
    const auto r = run(c.data_home ? xdg_env() : "-u XDG_DATA_HOME HOME=/dev/null/player", false, state);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(state["player"]["best_sc"], c.best);
    std::vector<fs::path> after;
    for (const auto& entry : fs::recursive_directory_iterator(home_.path())) after.push_back(entry.path());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(read_bytes(beside()), bytes_1234);
    if (c.data_home) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(read_bytes(own()), (bytes{0x88, 0x13, 0, 0}));
    } else {
      EXPECT_EQ(program_run::count_lines(r.err), 1) << r.err;
      EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
    }
  }
}
