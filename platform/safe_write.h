// Writing a file as one whole: a new file under a name of its own in the same
// folder, made exclusively (never through a link someone left there), synced,
// then renamed over the old one. Runs writing the same file take turns.
#pragma once

#include <filesystem>
#include <string>

// Replaces the file at path by one holding bytes; false (with why) when it
// could not, the old file then left as it was.
bool replace_file(const std::string& path, const std::string& bytes, std::string& error);

// A new file for target's next version, beside it: its descriptor (-1 with
// errno on failure), its name in temporary.
int make_temporary(const std::string& target, std::string& temporary);
// Removes the temporaries of target left by runs that ended before renaming
// them (their run is gone, or they are an hour old).
void remove_stale_temporaries(const std::filesystem::path& folder, const std::string& target_name);

// Holds target + ".lock" while a run replaces target; another run waits for it
// a couple of seconds at most (a run hung mid-save is not waited out).
class file_turn {
 public:
  explicit file_turn(const std::string& target);
  ~file_turn();
  file_turn(const file_turn&) = delete;
  file_turn& operator=(const file_turn&) = delete;

 private:
  int fd_ = -1;
};
