// Files and streams: the high-score file's services.
#include "platform/files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/context.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

struct stream;
static int live_file_type(const std::string& path);
static std::shared_ptr<stream> live_open_read(const std::string& path);
static int live_read_int(const std::shared_ptr<stream>& s);

// What the game reads from its own files passes the backend, which may keep
// it in a recording or give it back from one.
int outside_reading(file_reading what, const std::function<int()>& live) {
  const platform_context& p = platform();
  return p.active ? p.active->file_read(what, live) : live();
}

bool files_writable() { return !platform().active || platform().active->writes_files(); }

struct stream {
  std::FILE* file = nullptr;
  bool writing = false;
  bool failed = false;
  std::string target;     // where a written file ends up
  std::string temporary;  // where it is written first
};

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
  std::error_code ec;
  const fs::file_status status = fs::status(host_path(path), ec);
  if (ec || !fs::exists(status)) return 0;
  return fs::is_directory(status) ? 2 : 1;
}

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
  std::error_code ec;
  if (fs::is_directory(host, ec)) return nullptr;
  std::FILE* file = std::fopen(host.c_str(), "rb");
  if (!file) return nullptr;
  auto s = std::make_shared<stream>();
  s->file = file;
  return s;
}

Stream open_write(const std::string& path) {
  auto s = std::make_shared<stream>();
  if (!files_writable()) {  // a replay writes nothing: the stream takes the bytes and drops them
    s->writing = true;
    s->file = std::tmpfile();
    return s->file ? s : nullptr;
  }
  s->writing = true;
  s->target = host_path(path);
  s->temporary = s->target + ".new";
  std::error_code ec;
  if (fs::is_directory(s->target, ec)) return nullptr;
  s->file = std::fopen(s->temporary.c_str(), "wb");
  if (!s->file) return nullptr;
  return s;
}

int read_int(const Stream& s) {
  return outside_reading(file_reading::integer, [&] { return live_read_int(s); });
}

static int live_read_int(const Stream& s) {
  if (!s || !s->file) return 0;
  unsigned char bytes[4] = {0, 0, 0, 0};
  const std::size_t got = std::fread(bytes, 1, 4, s->file);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < got; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return static_cast<int>(value);
}

void write_int(const Stream& s, int value) {
  if (!s || !s->file) return;
  const auto v = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  if (std::fwrite(bytes, 1, 4, s->file) != 4) s->failed = true;
}

bool close_stream(const Stream& s) {
  if (!s || !s->file) return false;
  std::FILE* file = s->file;
  s->file = nullptr;
  if (!s->writing) {
    std::fclose(file);
    return true;
  }
  if (s->target.empty()) return std::fclose(file) == 0;  // dropped, as a replay's writes are
  bool ok = !s->failed && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(s->temporary.c_str(), s->target.c_str()) == 0;
  if (!ok) std::remove(s->temporary.c_str());
  return ok;
}
