#include "shell/hiscore.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "play/state.h"

namespace {
const char* const hiscore_path = "data\\hiscore.dat";

// False when there is nothing to read: a missing file, or one that cannot be
// opened (a folder of that name, no permission).
bool read_best(const std::string& path, int& best) {
  if (file_type(path) == 0) return false;
  const Stream in = open_read(path);
  if (!in) return false;
  best = read_int(in);
  close_stream(in);
  return true;
}

// An installed game's folder cannot be written, so the best score moves to
// the player's own data folder. Empty while the program's folder will do.
std::string player_hiscore_path() {
  if (folder_writable(".")) return "";
  const std::string folder = user_data_folder();
  return folder.empty() ? "" : folder + "hiscore.dat";
}
}  // namespace

void hiscore_file(bool save) {
  const std::string player_path = player_hiscore_path();
  if (save == 0) {
    // A best score left beside the program still counts, so none is lost
    // when the game starts keeping it in the player's folder.
    int beside = 0, own = 0;
    const bool have_beside = read_best(hiscore_path, beside);
    const bool have_own = !player_path.empty() && read_best(player_path, own);
    the_player.best_sc = have_beside && have_own ? std::max(beside, own) : have_own ? own : beside;
    return;
  }
  const std::string path = player_path.empty() ? std::string(hiscore_path) : player_path;
  const Stream out = open_write(path);
  if (out) write_int(out, the_player.best_sc);
  if (!out || !close_stream(out))
    std::fprintf(stderr, "glyphfall: the best score (%d) was not saved to %s\n", the_player.best_sc,
                 player_path.empty() ? "data/hiscore.dat" : player_path.c_str());
}
