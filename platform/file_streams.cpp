// The game's file streams on Linux: descriptors, flock and rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_streams.h"
#include "platform/files.h"
#include "platform/safe_write.h"
#include "platform/score_link.h"

namespace fs = std::filesystem;

struct stream {
  int fd = -1;
  int folder_lock = -1;  // the folder, locked while a written file is made
  bool writing = false;
  bool failed = false;
  std::string target;     // where a written file ends up
  std::string temporary;  // where it is written first
};

namespace {
struct files_state {
  std::string last_error;
};
files_state files;

bool fail(const std::string& path, int error) {
  files.last_error = path + ": " + std::strerror(error);
  return false;
}

bool sync_folder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(folder.string(), errno);
  const bool ok = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync a folder
  if (!ok) fail(folder.string(), errno);
  close(fd);
  return ok;
}

// Runs ending together take turns to replace the file, so each one's reading
// of what is there and its writing of the new file come as one. A lock held
// for longer than a couple of seconds (a run hung mid-save) is not waited out.
int lock_folder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (int tries = 0; tries < 200; ++tries) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    usleep(10000);
  }
  return fd;  // kept open all the same; closing it is harmless
}

void unlock_folder(stream& s) {
  if (s.folder_lock >= 0) close(s.folder_lock);
  s.folder_lock = -1;
}

bool write_all(int fd, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}
}  // namespace

std::string file_error() { return files.last_error; }

bool owned_by_player(const std::string& game_path) {
  struct stat st;
  return stat(host_path(game_path).c_str(), &st) == 0 && st.st_uid == geteuid();
}

bool file_failed(const std::string& why) {
  files.last_error = why;
  return false;
}

bool live_folder_writable(const std::string& folder) {
  return access(folder.c_str(), W_OK | X_OK) == 0 || fail(folder, errno);
}

Stream empty_stream() { return std::make_shared<stream>(); }

Stream live_open_read(const std::string& path) {
  const std::string host = host_path(path);
  if (std::string why = refused_link(host); !why.empty()) {
    files.last_error = why;
    return nullptr;
  }
  const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    fail(host, errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    files.last_error = host + ": not a regular file";
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto s = std::make_shared<stream>();
  s->fd = fd;
  return s;
}

// The new file gets a name of its own, made exclusively (never through a link
// someone left there), so runs ending together never write into one file.
Stream open_write(const std::string& path) {
  auto s = std::make_shared<stream>();
  s->writing = true;
  if (!files_writable()) {  // a replay writes nothing: the stream takes the bytes and drops them
    s->fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return s->fd >= 0 ? s : nullptr;
  }
  const fs::path target = written_target(host_path(path));
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    files.last_error = target.string() + ": not a regular file";
    return nullptr;
  }
  const fs::path folder = target.parent_path();
  remove_stale_temporaries(folder.empty() ? fs::path(".") : folder, target.filename().string());
  s->target = target.string();
  s->folder_lock = lock_folder(folder);
  const int fd = make_temporary(s->target, s->temporary);
  if (fd < 0) {
    fail(folder.empty() ? "." : folder.string(), errno);
    unlock_folder(*s);
    return nullptr;
  }
  s->fd = fd;
  return s;
}

int live_read_int(const Stream& s) {
  if (!s || s->fd < 0) return 0;
  unsigned char bytes[4] = {0, 0, 0, 0};
  std::size_t got = 0;
  while (got < 4) {
    const ssize_t n = read(s->fd, bytes + got, 4 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < got; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int>(value);
}

void write_int(const Stream& s, int value) {
  if (!s || s->fd < 0) return;
  const auto v = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  if (!write_all(s->fd, bytes, 4)) {
    fail(s->temporary, errno);
    s->failed = true;
  }
}

bool close_stream(const Stream& s) {
  if (!s || s->fd < 0) return false;
  const int fd = s->fd;
  s->fd = -1;
  if (!s->writing) {
    close(fd);
    return true;
  }
  if (s->target.empty()) return close(fd) == 0;  // dropped, as a replay's writes are
  bool ok = !s->failed && (fsync(fd) == 0 || fail(s->temporary, errno));
  ok = (close(fd) == 0 || fail(s->temporary, errno)) && ok;
  if (ok) ok = std::rename(s->temporary.c_str(), s->target.c_str()) == 0 || fail(s->target, errno);
  if (!ok) unlink(s->temporary.c_str());
  ok = ok && sync_folder(fs::path(s->target).parent_path());
  unlock_folder(*s);
  return ok;
}
