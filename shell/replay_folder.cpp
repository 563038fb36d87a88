#include "shell/replay_folder.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <regex>
#include <vector>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* extension = ".rec";

// Recordings are named by when they began, so their names sort oldest first.
std::string stamped_name() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return std::string("session-") + text + "-" + std::to_string(getpid()) + extension;
}
// Only what stamped_name makes: session-YYYYMMDD-HHMMSS-PID.rec. The player's
// own files there, however named, are never removed and hold no place.
bool own_recording_name(const std::string& name) {
  static const std::regex own(R"(session-[0-9]{8}-[0-9]{6}-[0-9]+\.rec)");
  return std::regex_match(name, own);
}
}  // namespace

std::string player_replays_folder() {
  const std::string base = player_local_folder();
  return base.empty() ? "" : base + "replays/";
}

std::string new_recording_path(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return "";
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && own_recording_name(entry.path().filename().string()))
      old.push_back(entry.path());
  std::sort(old.begin(), old.end());
  const std::size_t keep = KEPT_RECORDINGS - 1;
  for (std::size_t i = 0; i + keep < old.size(); ++i) fs::remove(old[i], ec);
  return (fs::path(folder) / stamped_name()).string();
}
