// The outputs a run is asked to write, checked on Linux before it starts.
#include "shell/output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// Outputs that are pipes, held open from the check until the end so that
// their reader does not see the end of the pipe before the run writes.
std::vector<int> held_outputs;
}  // namespace

std::string unwritable(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return path + " is a folder";
  const bool exists = fs::exists(fs::symlink_status(path, ec));
  const fs::path folder = fs::path(path).parent_path();
  const std::string checked = exists ? path : folder.string();
  if (access(checked.c_str(), W_OK | (exists ? 0 : X_OK)) != 0) return checked + ": " + std::strerror(errno);
  // A pipe with no reader would hold the run in open() for ever.
  if (exists && !fs::is_regular_file(path, ec)) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      return path + ": not a regular file, and " +
             (errno == ENXIO ? "nothing reads it" : std::strerror(errno));
    held_outputs.push_back(fd);
  }
  return "";
}

std::filesystem::path program_folder(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path();
}
