// Several runs writing the settings file at once: every reader sees one whole
// version, the last writer's is what stays, and nothing is written through a
// link someone left beside the file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/settings.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using program_run::read_text;
using program_run::scratch_folder;

// Versions of different lengths, so a torn file shows as a junk tail or a cut.
settings version(int n) {
  // For n from 0 to 10 the music volume alone tells the versions apart, and it stays within its
  // range. Version 3 has width 0 and height 243; version 4 is 4320 by 244.
  settings s;
  s.music_volume_index = n % 11;
  s.display.window_width = n % 2 ? 0 : 320 + 1000 * n;
  s.display.window_height = 240 + n;
  return s;
}

// Any writer may have saved last, so every version counts. The number of writers must match the
// one given to start_writers.
bool is_a_whole_version(const std::string& text, int writers) {
  for (int n = 0; n < writers; ++n)
    if (text == format_settings(version(n))) return true;
  return false;
}

std::vector<pid_t> start_writers(const fs::path& path, int writers, int saves) {
  std::vector<pid_t> children;
  for (int n = 0; n < writers; ++n) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < saves; ++i) save_settings(path.string(), version(n));
      // Leaves at once, without running the test's destructors or the rest of the test program in
      // the child.
      _exit(0);
    }
    children.push_back(pid);
  }
  return children;
}

TEST(settings_writers, readers_see_only_whole_versions_while_many_runs_write) {
  scratch_folder folder;
  const fs::path path = folder / "settings.ini";
  constexpr int writers = 10;
  // Saved before any writer starts, so the first read already finds a whole file.
  ASSERT_TRUE(save_settings(path.string(), version(0)));
  std::vector<pid_t> children = start_writers(path, writers, 100);
  int torn = 0, reads = 0;
  for (bool running = true; running; ++reads) {
    if (!is_a_whole_version(read_text(path), writers)) ++torn;
    running = false;
    for (pid_t& pid : children) {
      // waitpid gives 0 while a child still runs. A finished child is reaped by this call and
      // marked -1, so it is not waited for again.
      if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) running = true;
      else pid = -1;
    }
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_TRUE(is_a_whole_version(read_text(path), writers));
  std::vector<std::string> problems;
  parse_settings(read_text(path), problems);
  EXPECT_TRUE(problems.empty());
}

TEST(settings_writers, writers_killed_mid_save_leave_a_whole_file) {
  scratch_folder folder;
  const fs::path path = folder / "settings.ini";
  constexpr int writers = 10;
  ASSERT_TRUE(save_settings(path.string(), version(0)));
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<pid_t> children = start_writers(path, writers, 1000);
    // The wait grows from 1000 microseconds in round 0 to 10500 in round 19, so the kills land at
    // different points of a save.
    usleep(1000 + 500 * static_cast<useconds_t>(round));
    for (pid_t pid : children) kill(pid, SIGKILL);
    // Every writer is gone before the file is read, so what is checked is what the kill left
    // behind.
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    ASSERT_TRUE(is_a_whole_version(read_text(path), writers)) << read_text(path);
  }
  // The next save clears what the killed writers left half made.
  ASSERT_TRUE(save_settings(path.string(), version(1)));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order. The lock file is expected to stay beside the
  // settings.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"settings.ini", "settings.ini.lock"}));
}

TEST(settings_writers, links_left_beside_the_file_are_not_written_through) {
  for (const char* beside : {".new", ".lock"}) {
    SCOPED_TRACE(beside);
    scratch_folder folder;
    const fs::path path = folder / "settings.ini";
    const fs::path victim = folder / "victim.txt";
    program_run::write_bytes(victim, {'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, path.string() + beside);
    // The save must still succeed with the link in its way, and must leave the link's target as it
    // was.
    EXPECT_TRUE(save_settings(path.string(), version(3)));
    EXPECT_EQ(read_text(victim), "keep");
    EXPECT_EQ(read_text(path), format_settings(version(3)));
  }
}

}  // namespace
