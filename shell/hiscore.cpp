#include "shell/hiscore.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/score_link.h"
#include "play/state.h"
#include "shell/installed_copy.h"

namespace {
const char* const hiscore_path = "data\\hiscore.dat";

enum class stored { none, read, unreadable };

// A file that is there but cannot be read (left by a run as another user, or
// not a file at all) is told once a run and never replaced: it may hold a
// best score we cannot see. Each read at start-up begins a run.
bool unreadable_told = false;
bool link_told = false;

stored read_best(const std::string& path, int& best) {
  if (file_type(path) == 0) return stored::none;
  const Stream in = open_read(path);
  if (!in) return stored::unreadable;
  best = read_int(in);
  close_stream(in);
  return stored::read;
}

void tell_unreadable() {
  if (unreadable_told) return;
  unreadable_told = true;
  std::fprintf(stderr, "glyphfall: cannot read the best score (%s); that file is left as it is\n",
               file_error().c_str());
}

// An installed game keeps the best score in the player's own data folder, as
// does any game whose folder cannot be written. True while the program's data
// folder will do.
bool beside_will_do() { return file_replaceable(hiscore_path) && !installed_copy(); }

// Empty while the program's data folder will do.
std::string player_hiscore_path() {
  if (beside_will_do()) return "";
  const std::string folder = user_data_folder();
  return folder.empty() ? "" : folder + "hiscore.dat";
}

// A link at the program's score file that is not followed is told once a
// run; the best score then lives in the player's own folder.
void tell_refused_link() {
  if (link_told || !files_writable()) return;
  const std::string why = refused_link(host_path(hiscore_path));
  if (why.empty()) return;
  link_told = true;
  std::fprintf(stderr, "glyphfall: %s; it is not written through, the best score is kept in %s\n",
               why.c_str(), player_hiscore_path().empty() ? "no file" : player_hiscore_path().c_str());
}

void not_saved(const std::string& why) {
  std::fprintf(stderr, "glyphfall: the best score (%d) was not saved: %s\n", the_player.best_sc, why.c_str());
}

void save_best() {
  tell_refused_link();
  if (!beside_will_do() && user_data_folder().empty()) {
    not_saved(installed_copy()
                  ? "an installed game has no player's data folder (neither XDG_DATA_HOME nor HOME)"
                  : file_error() + ", and there is no player's data folder");
    return;
  }
  const std::string player_path = player_hiscore_path();
  const std::string path = player_path.empty() ? std::string(hiscore_path) : player_path;
  int on_disk = 0;
  if (read_best(path, on_disk) == stored::unreadable) {
    if (!unreadable_told) not_saved(file_error());
    unreadable_told = true;
    return;
  }
  const Stream out = open_write(path);
  if (!out) {
    not_saved(file_error());
    return;
  }
  // Another run may have stored a higher best since this one started; read
  // again now that the other runs wait for us.
  if (read_best(path, on_disk) == stored::read) the_player.best_sc = std::max(the_player.best_sc, on_disk);
  write_int(out, the_player.best_sc);
  if (!close_stream(out)) not_saved(file_error());
}
}  // namespace

void hiscore_file(bool save) {
  if (save) {
    save_best();
    return;
  }
  unreadable_told = false;
  link_told = false;
  tell_refused_link();
  const std::string player_path = player_hiscore_path();
  // A best score left beside the program still counts, so none is lost
  // when the game starts keeping it in the player's folder; beside an
  // installed copy only the player's own does: one left there by another
  // user (root, before installed copies kept out of their folder) is
  // theirs, not everyone's.
  int beside = 0, own = 0;
  const stored in_beside = read_best(hiscore_path, beside);
  if (in_beside == stored::unreadable) tell_unreadable();
  const stored in_own = player_path.empty() ? stored::none : read_best(player_path, own);
  if (in_own == stored::unreadable) tell_unreadable();
  const bool beside_counts = !installed_copy() || owned_by_player(hiscore_path);
  const bool have_beside = in_beside == stored::read && beside_counts, have_own = in_own == stored::read;
  the_player.best_sc = have_beside && have_own ? std::max(beside, own)
                       : have_own              ? own
                       : have_beside           ? beside
                                               : 0;
}
