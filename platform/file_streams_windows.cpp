// The game's file streams on Windows: the C runtime's descriptors opened by
// UTF-16 names, a lock file for the turn and MoveFileExW for the replacing.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/file_streams.h"
#include "platform/files.h"
#include "platform/safe_write.h"
#include "platform/score_link.h"
#include "platform/wide_path.h"

namespace fs = std::filesystem;

// An fd below zero means nothing is open: live_read_int then gives 0, write_int does nothing and
// close_stream returns false. empty_stream relies on this by handing out a stream as it is first
// made.
struct stream {
  int fd = -1;
  std::unique_ptr<file_turn> turn;  // held while a written file is made
  bool writing = false;
  // Set by a write that falls short and kept until close_stream, where it stops the temporary from
  // replacing the target.
  bool failed = false;
  bool dropped = false;   // a replay's: its bytes go nowhere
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
}  // namespace

std::string file_error() { return files.last_error; }

// A Windows folder of the player's is theirs alone: a file there is taken
// as the player's own.
bool owned_by_player(const std::string& game_path) {
  std::error_code ec;
  return std::filesystem::exists(wide_path(host_path(game_path)), ec);
}

bool file_failed(const std::string& why) {
  files.last_error = why;
  return false;
}

// A folder's read-only mark does not stop files being made in it on Windows:
// only trying to make one tells.
bool live_folder_writable(const std::string& folder) {
  // make_temporary puts the name it made into probe. The file is closed before it is deleted, as
  // Windows will not delete one the C runtime holds open.
  std::string probe;
  const int fd = make_temporary(utf8_text(wide_path(folder) / L"write-check"), probe);
  if (fd < 0) return fail(folder, errno);
  _close(fd);
  _wunlink(wide_path(probe).c_str());
  return true;
}

Stream empty_stream() { return std::make_shared<stream>(); }

Stream live_open_read(const std::string& path) {
  const std::string host = host_path(path);
  if (std::string why = refused_link(host); !why.empty()) {
    file_failed(why);
    return nullptr;
  }
  // A missing file passes this check on purpose, so that _wopen fails on it and errno gives the
  // reason kept for file_error().
  std::error_code ec;
  const fs::file_status status = fs::status(wide_path(host), ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
    file_failed(host + ": not a regular file");
    return nullptr;
  }
  // Without _O_BINARY the runtime would turn CR LF into LF and take a byte of 26 for the end of
  // the file, which would spoil stored integers.
  const int fd = _wopen(wide_path(host).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    fail(host, errno);
    return nullptr;
  }
  auto s = std::make_shared<stream>();
  s->fd = fd;
  return s;
}

Stream open_write(const std::string& path) {
  auto s = std::make_shared<stream>();
  s->writing = true;
  // In a replay the writes go to the NUL device, so write_int and close_stream run as usual.
  // Target and temporary stay empty, and dropped makes close_stream skip the replacing.
  if (!files_writable()) {
    s->fd = _wopen(L"NUL", _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    s->dropped = true;
    return s->fd >= 0 ? s : nullptr;
  }
  const std::string target = written_target(host_path(path));
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(wide_path(target), ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) {
    file_failed(target + ": not a regular file");
    return nullptr;
  }
  const fs::path folder = wide_path(target).parent_path();
  remove_stale_temporaries(folder.empty() ? fs::path(".") : folder, utf8_text(wide_path(target).filename()));
  s->target = target;
  // The turn is taken before the temporary is made and stays with the stream. If make_temporary
  // fails, the stream is destroyed on return and its file_turn with it.
  s->turn = std::make_unique<file_turn>(target);
  const int fd = make_temporary(s->target, s->temporary);
  if (fd < 0) {
    fail(folder.empty() ? "." : utf8_text(folder), errno);
    return nullptr;
  }
  s->fd = fd;
  return s;
}

int live_read_int(const Stream& s) {
  if (!s || s->fd < 0) return 0;
  unsigned char bytes[4] = {0, 0, 0, 0};
  int got = 0;
  // _read may give fewer bytes than asked for, so it is called until four are in or the file ends.
  // Missing bytes count as zero: a file ending after 2C 01 gives 0x012C, which is 300.
  while (got < 4) {
    const int n = _read(s->fd, bytes + got, static_cast<unsigned>(4 - got));
    if (n <= 0) break;
    got += n;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < got; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int>(value);
}

void write_int(const Stream& s, int value) {
  if (!s || s->fd < 0) return;
  const auto v = static_cast<std::uint32_t>(value);
  // Least significant byte first, whatever the machine, to match live_read_int: 300 is written as
  // 2C 01 00 00.
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  if (_write(s->fd, bytes, 4) != 4) {
    fail(s->temporary, errno);
    s->failed = true;
  }
}

bool close_stream(const Stream& s) {
  if (!s || s->fd < 0) return false;
  const int fd = s->fd;
  // Cleared before anything can fail, so a second close finds nothing open and returns false.
  s->fd = -1;
  if (!s->writing) {
    _close(fd);
    return true;
  }
  if (s->dropped) return _close(fd) == 0;
  // The bytes are flushed to the disk before the file takes the target's name, so the target is
  // not replaced by data still waiting to be written.
  bool ok = !s->failed && (_commit(fd) == 0 || fail(s->temporary, errno));
  // The close stands left of ok so that it runs even after a failure. It also has to come before
  // MoveFileExW, which cannot move a file still open here.
  ok = (_close(fd) == 0 || fail(s->temporary, errno)) && ok;
  if (ok && !MoveFileExW(wide_path(s->temporary).c_str(), wide_path(s->target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ok = file_failed(s->target + ": cannot be replaced (error " + std::to_string(GetLastError()) + ")");
  // After a failure only the temporary goes; the target keeps its earlier contents.
  if (!ok) _wunlink(wide_path(s->temporary).c_str());
  // Let go last, once the target is replaced or the temporary deleted.
  s->turn.reset();
  return ok;
}
