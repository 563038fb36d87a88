// Files and streams: the high-score file's services.
#include "platform/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/context.h"
#include "platform/file_streams.h"
#include "platform/platform.h"
#include "platform/score_link.h"
#include "platform/wide_path.h"

namespace fs = std::filesystem;

static int live_file_type(const std::string& path);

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

bool file_replaceable(const std::string& path) {
  return outside_reading(file_reading::writable, [&] {
    const std::string host = host_path(path);
    if (std::string why = refused_link(host); !why.empty()) return file_failed(why);
    const fs::path folder = wide_path(written_target(host)).parent_path();
    const std::string where = folder.empty() ? "." : utf8_text(folder);
    return live_folder_writable(where);
  });
}

std::string host_path(const std::string& game_path) {
  std::string path = game_path;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::vector<std::uint8_t> read_whole_file(const std::string& game_path) {
  const fs::path path = wide_path(host_path(game_path));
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
  const fs::file_status status = fs::status(wide_path(host_path(path)), ec);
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
  if (ok && !opened) opened = empty_stream();  // a replay: its numbers come from the recording
  return ok ? opened : nullptr;
}

int read_int(const Stream& s) {
  return outside_reading(file_reading::integer, [&] { return live_read_int(s); });
}
