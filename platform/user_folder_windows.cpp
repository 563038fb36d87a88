// The player's folders on Windows: %APPDATA%\Glyphfall for the best score of
// a game whose folder is read-only and for the settings, %LOCALAPPDATA%\Glyphfall
// for the recordings.
#include <shlobj.h>
#include <windows.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/wide_path.h"

namespace fs = std::filesystem;

namespace {
fs::path known_folder(const KNOWNFOLDERID& id) {
  PWSTR found = nullptr;
  fs::path folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found) == S_OK)
    folder = fs::path(found) / L"Glyphfall";
  CoTaskMemFree(found);
  return folder;
}

std::string made_folder(const KNOWNFOLDERID& id) {
  const fs::path folder = known_folder(id);
  if (folder.empty()) return "";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return "";
  return utf8_text(folder) + "/";
}
}  // namespace

std::string player_settings_folder() {
  const fs::path folder = known_folder(FOLDERID_RoamingAppData);
  return folder.empty() ? "" : utf8_text(folder) + "/";
}

std::string player_local_folder() { return made_folder(FOLDERID_LocalAppData); }

std::string user_data_folder() {
  std::string live;
  const bool have = outside_reading(file_reading::folder, [&] {
    live = files_writable() ? made_folder(FOLDERID_RoamingAppData) : "";
    return live.empty() ? 0 : 1;
  });
  if (!have) return "";
  // A replay touches no folder: its readings of the files come from the recording.
  return live.empty() ? "replayed-player-folder/" : live;
}
