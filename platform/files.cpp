// Files and streams: the high-score file's services.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/context.h"
#include "platform/platform.h"
#include "platform/safe_write.h"
#include "platform/score_link.h"

namespace fs = std::filesystem;

struct stream;
static int live_file_type(const std::string& path);
static std::shared_ptr<stream> live_open_read(const std::string& path);
static int live_read_int(const std::shared_ptr<stream>& s);

// What the game reads from its own files passes the backend, which may keep
// it in a recording or give it back from one.
std::vector<int> starting_options(const std::vector<int>& from_settings) {
  const platform_context& p = platform();
  return p.active ? p.active->starting_options(from_settings) : from_settings;
}

int outside_reading(file_reading what, const std::function<int()>& live) {
  const platform_context& p = platform();
  return p.active ? p.active->file_read(what, live) : live();
}

bool files_writable() { return !platform().active || platform().active->writes_files(); }

bool owned_by_player(const std::string& game_path) {
  struct stat st;
  return stat(host_path(game_path).c_str(), &st) == 0 && st.st_uid == geteuid();
}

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

bool file_replaceable(const std::string& path) {
  return outside_reading(file_reading::writable, [&] {
    const std::string host = host_path(path);
    if (std::string why = refused_link(host); !why.empty()) {
      files.last_error = why;
      return false;
    }
    const fs::path folder = fs::path(written_target(host)).parent_path();
    const std::string where = folder.empty() ? "." : folder.string();
    return access(where.c_str(), W_OK | X_OK) == 0 || fail(where, errno);
  });
}

std::string host_path(const std::string& game_path) {
  std::string path = game_path;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::vector<std::uint8_t> read_whole_file(const std::string& game_path) {
  const std::string path = host_path(game_path);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int file_type(const std::string& path) {
  return outside_reading(file_reading::type, [&] { return live_file_type(path); });
}

static int live_file_type(const std::string& path) {
  if (!refused_link(host_path(path)).empty()) return 0;
  std::error_code ec;
  const fs::file_status status = fs::status(host_path(path), ec);
  if (ec || !fs::exists(status)) return 0;
  return fs::is_directory(status) ? 2 : 1;
}

// Only a regular file is read: opening a pipe or a device could wait forever.
Stream open_read(const std::string& path) {
  Stream opened;
  const bool ok = outside_reading(file_reading::opened, [&] {
    opened = live_open_read(path);
    return opened ? 1 : 0;
  });
  if (ok && !opened) opened = std::make_shared<stream>();  // a replay: its numbers come from the recording
  return ok ? opened : nullptr;
}

static Stream live_open_read(const std::string& path) {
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

int read_int(const Stream& s) {
  return outside_reading(file_reading::integer, [&] { return live_read_int(s); });
}

static int live_read_int(const Stream& s) {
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
