// A link on Windows (made only by an administrator or in developer mode) is
// followed as on Linux, to a score file; the owner is not asked.
#include <filesystem>

#include "platform/score_link.h"
#include "platform/wide_path.h"

namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t score_file_size = 4;

fs::path link_end(fs::path path) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}
}  // namespace

std::string refused_link(const std::string& path) {
  std::error_code ec;
  const fs::path wide = wide_path(path);
  if (!fs::is_symlink(wide, ec)) return "";
  const fs::file_status end = fs::status(wide, ec);
  if (ec || !fs::exists(end)) return path + " is a link to nothing";
  if (!fs::is_regular_file(end)) return "";
  if (fs::file_size(wide, ec) != score_file_size)
    return path + " is a link to something that is not a score file";
  return "";
}

std::string written_target(const std::string& path) {
  return refused_link(path).empty() ? utf8_text(link_end(wide_path(path))) : path;
}
