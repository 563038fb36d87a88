/*
 * Replaces a file by way of a finished temporary, so a reader finds either the old bytes or the
 * new. replace_file takes the turn, clears leftovers, writes and syncs the temporary, renames it
 * over the target and syncs the folder, in that order. The pid put in each temporary's name is
 * what a later cleaning reads to tell whether its writer still runs.
 */
#include "platform/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace fs = std::filesystem;

namespace {
constexpr const char* temporary_mark = ".tmp-";
constexpr std::time_t stale_seconds = 3600;
constexpr int turn_tries = 200;  // 10 ms apart: two seconds
constexpr useconds_t turn_pause_us = 10000;

// A temporary's writer is gone when it names a run that no longer exists.
bool writer_gone(const std::string& name, std::size_t after_mark) {
  // strtol stops at the dash after the pid: 4711-aB3xYz gives 4711. Zero and negative numbers are
  // turned away because kill would take them for process groups.
  const long pid = std::strtol(name.c_str() + after_mark, nullptr, 10);
  if (pid <= 0 || pid > INT_MAX || pid == getpid()) return false;
  // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

void sync_folder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
}  // namespace

void remove_stale_temporaries(const fs::path& folder, const std::string& target_name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = target_name + temporary_mark;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    struct stat st;
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (writer_gone(name, prefix.size()) || now - st.st_mtime > stale_seconds)
      unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

int make_temporary(const std::string& target, std::string& temporary) {
  temporary = target + temporary_mark + std::to_string(getpid()) + "-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // O_CREAT | O_EXCL: never through a link
  // mkostemp makes the file 0600; fchmod opens it to other readers whatever the umask.
  if (fd >= 0) fchmod(fd, 0644);
  return fd;
}

file_turn::file_turn(const std::string& target) {
  const std::string lock = target + ".lock";
  fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) return;
  // If the turn never comes, the constructor returns all the same and the save goes on without the
  // lock.
  for (int tries = 0; tries < turn_tries; ++tries) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    usleep(turn_pause_us);
  }
}

file_turn::~file_turn() {
  if (fd_ >= 0) close(fd_);
}

bool replace_file(const std::string& path, const std::string& bytes, std::string& error) {
  const fs::path target(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const file_turn turn(path);
  remove_stale_temporaries(folder, target.filename().string());
  std::string temporary;
  const int fd = make_temporary(path, temporary);
  if (fd < 0) {
    error = folder.string() + ": " + std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  // Kept before close and unlink can change errno.
  int why = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    error = path + ": " + std::strerror(why);
    return false;
  }
  // The rename is a change to the folder, so the folder needs a sync of its own to survive a power
  // cut; a failure here no longer undoes the save.
  sync_folder(folder);
  return true;
}
