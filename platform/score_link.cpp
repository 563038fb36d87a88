/*
 * Decides whether a score path that is a link may be followed and which path a save should write
 * to, by checking the file at the link's end before resolving the link step by step.
 */
#include "platform/score_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr off_t score_file_size = 4;

fs::path link_end(fs::path path) {
  std::error_code ec;
  // The limit of 40 ends the walk when links form a ring.
  for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) break;
    // A relative link counts from the folder holding the link.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
}  // namespace

std::string refused_link(const std::string& path) {
  if (!is_link(path)) return "";
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return path + " is a link to nothing";
  // A link to a pipe or a device is a file that cannot be read: told as such
  // and never replaced.
  if (!S_ISREG(st.st_mode)) return "";
  if (st.st_size != score_file_size) return path + " is a link to something that is not a score file";
  if (st.st_uid != getuid()) return path + " is a link to another user's file";
  return "";
}

std::string written_target(const std::string& path) {
  return refused_link(path).empty() ? link_end(path).string() : path;
}
