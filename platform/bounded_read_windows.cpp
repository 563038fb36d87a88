/*
 * Reads a regular file whole into a string, up to a limit, using the wide form of its path. The
 * kind of file is checked by path before opening, and the size is judged only from the bytes read.
 * The result is whether why is still empty, so callers must pass it in empty.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/bounded_read.h"
#include "platform/wide_path.h"

namespace {
std::string size_text(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}
}  // namespace

bool read_bounded(const std::string& path, std::size_t limit, std::string& text, std::string& why) {
  const std::filesystem::path wide = wide_path(path);
  std::error_code ec;
  const auto status = std::filesystem::status(wide, ec);
  if (ec || !std::filesystem::exists(status)) {
    why = path + ": cannot be read (No such file or directory)";
    return false;
  }
  // Checked before opening, so a path already seen to be a device or a pipe is not opened.
  if (!std::filesystem::is_regular_file(status)) {
    why = path + ": not a regular file";
    return false;
  }
  std::FILE* file = _wfopen(wide.c_str(), L"rb");
  if (!file) {
    why = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  // At most limit + 1 bytes: a file that grows while read is still caught.
  text.clear();
  char chunk[65536];
  std::size_t got = 0;
  while (text.size() <= limit &&
         (got = std::fread(chunk, 1, std::min(sizeof chunk, limit + 1 - text.size()), file)) > 0)
    text.append(chunk, got);
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) why = path + ": cannot be read";
  else if (text.size() > limit) why = path + ": larger than " + size_text(limit);
  return why.empty();
}
