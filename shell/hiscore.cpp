#include "shell/hiscore.h"

#include <cstdio>

#include "platform/platform.h"
#include "shell/globals.h"

namespace {
const char* const hiscore_path = "data\\hiscore.dat";
}

void hiscore_file(int save) {
  if (save == 0) {
    the_player.best_sc = 0;
    if (file_type(hiscore_path) == 0) return;
    // A file that cannot be opened (a folder of that name, no permission)
    // leaves the best score at 0.
    const Stream in = open_read(hiscore_path);
    if (!in) return;
    the_player.best_sc = read_int(in);
    close_stream(in);
    return;
  }
  const Stream out = open_write(hiscore_path);
  if (out) write_int(out, the_player.best_sc);
  if (!out || !close_stream(out))
    std::fprintf(stderr, "glyphfall: the best score (%d) was not saved to data/hiscore.dat\n", the_player.best_sc);
}
