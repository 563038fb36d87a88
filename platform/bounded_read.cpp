/*
 * Reads a regular file whole into a string, up to a limit. The path is opened first and the checks
 * are made on the descriptor, so what was checked is what gets read. An empty why means that no
 * check has failed so far, so callers must pass it in empty.
 */
#include "platform/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Uses a larger unit only when it divides evenly: 65536 gives "64 KB", 1536 stays "1536 bytes".
std::string size_text(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

// Reads at most limit + 1 bytes: a file that grows while read is still caught.
bool read_all(int fd, std::size_t limit, std::string& text) {
  text.clear();
  char chunk[65536];
  while (text.size() <= limit) {
    // The loop's condition keeps this difference at 1 or more, so a read of 0 can only mean the
    // end of the file.
    const ssize_t got = read(fd, chunk, std::min(sizeof chunk, limit + 1 - text.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}
}  // namespace

bool read_bounded(const std::string& path, std::size_t limit, std::string& text, std::string& why) {
  // Without blocking: opening a pipe with no writer would wait for one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (!ok) why = path + ": " + std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) why = path + ": not a regular file";
  else if (static_cast<std::size_t>(st.st_size) > limit) why = path + ": larger than " + size_text(limit);
  ok = why.empty() && read_all(fd, limit, text);
  // The one byte past the limit shows that the file grew after its size was checked.
  if (ok && text.size() > limit) {
    why = path + ": larger than " + size_text(limit);
    ok = false;
  } else if (!ok && why.empty()) {
    why = path + ": " + std::strerror(errno);
  }
  close(fd);
  return ok;
}
