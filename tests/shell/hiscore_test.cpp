// The best-score file: reading what is there, writing exactly four bytes, and
// never losing the old file when a write fails.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "play/state.h"
#include "shell/hiscore.h"
#include "support/game_fixture.h"
#include "tests/shell/program_run.h"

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
    saved_cwd_ = fs::current_path();
    fs::create_directories(folder_ / "data");
    fs::current_path(folder_.path());
  }
  void TearDown() override { fs::current_path(saved_cwd_); }

  fs::path file() const { return folder_ / "data/hiscore.dat"; }

  // Writes the best score and returns what the game printed on stderr.
  static std::string save(int best) {
    the_player.best_sc = best;
    testing::internal::CaptureStderr();
    hiscore_file(true);
    return testing::internal::GetCapturedStderr();
  }

  program_run::scratch_folder folder_;
  fs::path saved_cwd_;
};

void expect_one_not_saved_line(const std::string& err) {
  EXPECT_EQ(program_run::count_lines(err), 1) << err;
  EXPECT_NE(err.find("not saved"), std::string::npos) << err;
}

}  // namespace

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
  write_bytes(file(), {9, 9, 9, 9, 9, 9, 9, 9});
  const struct {
    int best;
    bytes content;
  } cases[] = {{1234, {0xD2, 0x04, 0x00, 0x00}},
               {0, {0, 0, 0, 0}},
               {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
               {0x12345678, {0x78, 0x56, 0x34, 0x12}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.best);
    EXPECT_EQ(save(c.best), "");
    EXPECT_EQ(read_bytes(file()), c.content);
    the_player.best_sc = 0;
    hiscore_file(false);
    EXPECT_EQ(the_player.best_sc, c.best);
  }
  EXPECT_FALSE(fs::exists(folder_ / "data/hiscore.dat.new"));
}

TEST_F(hiscore_test, a_failed_write_leaves_the_old_file_whole_and_says_so_once) {
  const bytes old = {0xD2, 0x04, 0x00, 0x00, 0x01};
  const fs::path temporary = folder_ / "data/hiscore.dat.new";

  write_bytes(file(), old);
  fs::create_directory(temporary);  // the new file cannot be made
  expect_one_not_saved_line(save(99));
  EXPECT_EQ(read_bytes(file()), old);
  fs::remove(temporary);

  write_bytes(file(), old);
  fs::create_symlink("/dev/full", temporary);  // the new file fills up on writing
  expect_one_not_saved_line(save(99));
  EXPECT_EQ(read_bytes(file()), old);
  EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));

  if (geteuid() != 0) {  // permissions do not stop root
    write_bytes(file(), old);
    fs::permissions(folder_ / "data", fs::perms::owner_read | fs::perms::owner_exec);
    expect_one_not_saved_line(save(99));
    fs::permissions(folder_ / "data", fs::perms::owner_all);
    EXPECT_EQ(read_bytes(file()), old);
  }
}

TEST_F(hiscore_test, no_place_to_write_is_reported_and_changes_nothing) {
  fs::create_directory(file());  // a folder where the file belongs
  expect_one_not_saved_line(save(99));
  EXPECT_TRUE(fs::is_directory(file()));

  fs::remove(file());
  fs::remove(folder_ / "data");  // no data folder at all
  expect_one_not_saved_line(save(99));
  EXPECT_FALSE(fs::exists(folder_ / "data"));
}
