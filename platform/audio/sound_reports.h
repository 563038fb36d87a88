// The sound files that could not be used, told on stderr a line at a time:
// those missing in one line naming their folder, the rest in another. Each
// path is told once a run.
#pragma once

#include <set>
#include <string>
#include <vector>

class sound_reports {
 public:
  // A file that gave no sound: missing, or not usable for the reason given
  // (empty when none is known).
  void unusable(const std::string& file, const std::string& why);
  // A file the game will load later, noted now if it is missing.
  void look_for(const std::string& file);
  // Tells what was noted since the last time.
  void tell();

 private:
  void tell_missing();
  void tell_unusable();

  std::set<std::string> told_;
  std::vector<std::string> missing_untold_;
  std::vector<std::string> unusable_untold_;
};
