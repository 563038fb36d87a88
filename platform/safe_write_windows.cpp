// The Windows side of writing a file as one whole: the same temporaries and
// turns as on Linux, with the C runtime's descriptors, LockFileEx for the turn
// and MoveFileExW (written through) for the replacing.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "platform/safe_write.h"
#include "platform/wide_path.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* temporary_mark = ".tmp-";
constexpr auto stale_age = std::chrono::hours(1);
constexpr int turn_tries = 200;  // 10 ms apart: two seconds
constexpr auto turn_pause = std::chrono::milliseconds(10);

// A process that cannot be opened for another reason, such as denied access, counts as a living
// writer, so its file waits for the age test. A pid of 0, as from a name without digits, does the
// same.
bool writer_gone(const std::string& name, std::size_t after_mark) {
  const long pid = std::strtol(name.c_str() + after_mark, nullptr, 10);
  if (pid <= 0 || pid == _getpid()) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  // A process object outlives its process while handles to it stay open, so opening it proves
  // nothing; it is signalled once the process has ended, and the zero timeout asks without
  // waiting.
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    // _write takes an unsigned count but returns an int, so a piece is capped at 1 GiB; 3 GiB goes
    // out in three calls or more.
    const int done = _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}
}  // namespace

void remove_stale_temporaries(const fs::path& folder, const std::string& target_name) {
  const std::string prefix = target_name + temporary_mark;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  // With ec given, a folder that cannot be opened yields an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = utf8_text(entry.path().filename());
    if (name.rfind(prefix, 0) != 0 || entry.is_symlink(ec)) continue;
    const auto written = entry.last_write_time(ec);
    if (ec) continue;
    if (writer_gone(name, prefix.size()) || now - written > stale_age) fs::remove(entry.path(), ec);
  }
}

int make_temporary(const std::string& target, std::string& temporary) {
  static std::mt19937 names{std::random_device{}()};
  for (int tries = 0; tries < 100; ++tries) {
    temporary = target + temporary_mark + std::to_string(_getpid()) + "-" + std::to_string(names() % 1000000);
    // _O_EXCL fails with EEXIST when the name is taken, and only then is another number drawn;
    // other errors return at once with errno for the caller. _O_BINARY keeps newline bytes from
    // being widened to CR LF.
    const int fd = _wopen(wide_path(temporary).c_str(),
                          _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

file_turn::file_turn(const std::string& target) {
  fd_ = _wopen(wide_path(target + ".lock").c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
  if (fd_ < 0) return;
  auto* handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  for (int tries = 0; tries < turn_tries; ++tries) {
    // The zeroed offset makes every run lock the same byte, the first; Windows allows this even
    // past the end of an empty lock file.
    OVERLAPPED at{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return;
    if (GetLastError() != ERROR_LOCK_VIOLATION) break;
    std::this_thread::sleep_for(turn_pause);
  }
}

file_turn::~file_turn() {
  if (fd_ >= 0) _close(fd_);  // closing lets the lock go
}

bool replace_file(const std::string& path, const std::string& bytes, std::string& error) {
  const fs::path target = wide_path(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const file_turn turn(path);
  remove_stale_temporaries(folder, utf8_text(target.filename()));
  std::string temporary;
  const int fd = make_temporary(path, temporary);
  if (fd < 0) {
    error = utf8_text(folder) + ": " + std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, bytes.data(), bytes.size()) && _commit(fd) == 0;
  std::string why = ok ? "" : std::strerror(errno);
  if (_close(fd) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  // The temporary is closed by now: the C runtime opens files without delete sharing, so Windows
  // would refuse to move an open one. Failure here comes through GetLastError, not errno, hence
  // the number in the message.
  if (ok && !MoveFileExW(wide_path(temporary).c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    why = "cannot be replaced (error " + std::to_string(GetLastError()) + ")";
  }
  if (!ok) {
    _wunlink(wide_path(temporary).c_str());
    error = path + ": " + why;
  }
  return ok;
}
