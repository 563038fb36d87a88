// The player's own data folder, for when the program's folder is read-only
// (an installed game).
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {
// Relative values are ignored, as the desktop's base-directory rules ask.
fs::path absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return value;
}
}  // namespace

namespace {
std::string live_user_data_folder() {
  fs::path base = absolute_env("XDG_DATA_HOME");
  if (base.empty()) {
    const fs::path home = absolute_env("HOME");
    if (home.empty()) return "";
    base = home / ".local/share";
  }
  const fs::path folder = base / "glyphfall";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return "";
  return folder.string() + "/";
}
}  // namespace

std::string player_settings_folder() {
  fs::path base = absolute_env("XDG_CONFIG_HOME");
  if (base.empty()) {
    const fs::path home = absolute_env("HOME");
    if (home.empty()) return "";
    base = home / ".config";
  }
  return (base / "glyphfall").string() + "/";
}

std::string player_local_folder() { return user_data_folder(); }

std::string user_data_folder() {
  std::string live;
  const bool have = outside_reading(file_reading::folder, [&] {
    live = files_writable() ? live_user_data_folder() : "";
    return live.empty() ? 0 : 1;
  });
  if (!have) return "";
  // A replay touches no folder: its readings of the files come from the recording.
  return live.empty() ? "replayed-player-folder/" : live;
}
