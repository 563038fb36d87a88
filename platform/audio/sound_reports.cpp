/*
 * Queues sound files that are missing or gave no sound, the missing apart from the unusable. tell
 * prints a line for each queue that holds something and empties it. told_ keeps its paths, so none
 * is queued twice.
 */
#include "platform/audio/sound_reports.h"

#include <cstdio>
#include <filesystem>

namespace {
// A link whose target is gone counts as missing too; symlink_status alone sees just the link.
bool missing_file(const std::string& file) {
  std::error_code error;
  return !std::filesystem::exists(std::filesystem::symlink_status(file, error)) ||
         (std::filesystem::is_symlink(file, error) && !std::filesystem::exists(file, error));
}
}  // namespace

void sound_reports::unusable(const std::string& file, const std::string& why) {
  if (!told_.insert(file).second) return;
  if (missing_file(file)) missing_untold_.push_back(file);
  else unusable_untold_.push_back(why.empty() ? file : file + " (" + why + ")");
}

void sound_reports::look_for(const std::string& file) {
  // A file that is present stays out of told_, so that unusable can still report it later.
  if (missing_file(file) && told_.insert(file).second) missing_untold_.push_back(file);
}

void sound_reports::tell() {
  tell_missing();
  tell_unusable();
}

void sound_reports::tell_missing() {
  if (missing_untold_.empty()) return;
  // Files outside the first one's folder are given in full: with /g/a.ogg and /h/b.ogg missing,
  // the line names /g, then "a.ogg, /h/b.ogg".
  const std::filesystem::path folder = std::filesystem::absolute(missing_untold_.front()).parent_path();
  std::string line = "glyphfall: sound files missing from " + folder.string() + ", playing without them: ";
  for (std::size_t i = 0; i < missing_untold_.size(); ++i) {
    const std::filesystem::path file = std::filesystem::absolute(missing_untold_[i]);
    line += (i ? ", " : "") + (file.parent_path() == folder ? file.filename().string() : file.string());
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  missing_untold_.clear();
}

void sound_reports::tell_unusable() {
  if (unusable_untold_.empty()) return;
  std::string line = "glyphfall: sound files not usable, playing silently: ";
  for (std::size_t i = 0; i < unusable_untold_.size(); ++i) line += (i ? ", " : "") + unusable_untold_[i];
  std::fprintf(stderr, "%s\n", line.c_str());
  unusable_untold_.clear();
}
