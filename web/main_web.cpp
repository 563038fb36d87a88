// The page's entry: the game in a canvas. Options come from the page's
// address: ?seed=S fixes the random seed, ?stepped lets the page (its tests)
// advance the game frame by frame.
#include <emscripten.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backends/web/backend_web.h"
#include "platform/platform.h"
#include "platform/startup.h"
#include "shell/game.h"
#include "shell/hiscore.h"
#include "shell/settings.h"
#include "shell/settings_keeper.h"
#include "shell/state_dump.h"

namespace {
std::string last_state;

// The page reads the state while the game waits inside presenting a frame,
// which the platform counts as presented once the wait is over.
long frame_on_show() { return frames_presented(); }
}  // namespace

extern "C" {
// The state the headless runner dumps at the end of a run, for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* web_state() {
  last_state = state_json(frame_on_show() + 1, -1);
  return last_state.c_str();
}

// The line a --trace file holds for the frame on show.
EMSCRIPTEN_KEEPALIVE const char* web_trace_line() {
  const long frame = frame_on_show();
  last_state = state_json(frame, frame);
  return last_state.c_str();
}

// A page can be closed at any moment: the best score and the settings are
// written whenever the page is hidden, as the desktop writes them on the way
// out.
EMSCRIPTEN_KEEPALIVE void web_save_files() {
  hiscore_file(1);
  save_settings_now();
}
}

int main(int argc, char** argv) {
  web_options web;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stepped") == 0) web.stepped = true;
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
      fix_random_seed(std::strtoul(argv[++i], nullptr, 10));
  }
  choose_web_options(web);
  // The sounds are at /data, where the game looks for data/ beside itself.
  chdir("/");
  platform_options options;
  // The settings live where the desktop keeps them, in the page's own files.
  start_keeping_settings(player_settings_path(), options);
  std::string error;
  if (!platform_start(options, error)) return 1;
  keep_settings_during_run();
  run_game();
}
