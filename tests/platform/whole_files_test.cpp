// Files written as one whole and files read within a limit, on each system
// (the Windows build runs these under Wine), by names with letters outside
// ASCII as a player's folder may have.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/bounded_read.h"
#include "platform/safe_write.h"
#include "platform/wide_path.h"

namespace {

namespace fs = std::filesystem;

// The parameter is the stem of the file names, so each test runs once with a plain name and once
// with one outside ASCII.
class whole_files : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // A folder of this test's own: the cases run side by side, as do whole
    // suites on one machine.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The clock is mixed in because the test's name alone would be the same in two suites running
    // at once.
    const std::string unique = std::to_string(std::hash<std::string>{}(test) ^ static_cast<std::size_t>(now));
    folder_ = fs::temp_directory_path() / wide_path("glyphfall-whole-files-" + unique + "-" + GetParam());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return utf8_text(folder_ / wide_path(name)); }
  // Reads through a plain stream, apart from the code under test, and in binary so that line
  // endings arrive unchanged.
  std::string bytes_at(const std::string& name) const {
    std::ifstream in(folder_ / wide_path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::size_t files_in_folder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_P(whole_files, a_replaced_file_holds_the_new_bytes_alone_and_leaves_only_its_lock) {
  const std::string target = path(std::string(GetParam()) + ".dat");
  std::string error;
  // The explicit length of 11 carries the text past its zero byte; without it the string would end
  // after "first\n". The second write is shorter, so any bytes left from the first would show.
  ASSERT_TRUE(replace_file(target, std::string("first\n\0long", 11), error)) << error;
  ASSERT_TRUE(replace_file(target, "2nd\r\n", error)) << error;
  EXPECT_EQ(bytes_at(std::string(GetParam()) + ".dat"), "2nd\r\n");
  EXPECT_EQ(files_in_folder(), 2u) << "the file and its .lock, no temporary";
}

TEST_P(whole_files, a_file_is_read_up_to_its_limit_and_refused_past_it) {
  const std::string name = std::string(GetParam()) + ".txt";
  std::string error;
  ASSERT_TRUE(replace_file(path(name), "0123456789\n", error)) << error;
  std::string text, why;
  // The text is exactly 11 bytes long, so the limit is inclusive: 11 passes and 10 is refused.
  EXPECT_TRUE(read_bounded(path(name), 11, text, why)) << why;
  EXPECT_EQ(text, "0123456789\n");
  EXPECT_FALSE(read_bounded(path(name), 10, text, why));
  EXPECT_EQ(why, path(name) + ": larger than 10 bytes");
}

TEST_P(whole_files, a_folder_or_nothing_is_refused_naming_it) {
  std::string text, why;
  EXPECT_FALSE(read_bounded(utf8_text(folder_), 100, text, why));
  EXPECT_EQ(why, utf8_text(folder_) + ": not a regular file");
  EXPECT_FALSE(read_bounded(path("missing"), 100, text, why));
  // Finding the text at position 0 means the message starts with it; whatever follows is left
  // open.
  EXPECT_EQ(why.rfind(path("missing") + ": cannot be read", 0), 0u) << why;
}

// Test names may hold only ASCII letters, digits and underscores, so the parameter itself cannot
// serve. The choice goes by index, so the plain name must stay first in the list of values.
std::string case_name(const ::testing::TestParamInfo<const char*>& names) {
  return names.index == 0 ? "ascii" : "beyond_ascii";
}

INSTANTIATE_TEST_SUITE_P(names, whole_files,
                         ::testing::Values("plain", "J\xc3\xbcrgen-\xe6\x97\xa5\xe6\x9c\xac"), case_name);

}  // namespace
