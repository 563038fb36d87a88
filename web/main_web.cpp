// The page's entry: the game in a canvas. Options come from the page's
// address: ?seed=S fixes the random seed, ?stepped lets the page (its tests)
// advance the game frame by frame, ?daily[=DATE] plays the daily challenge
// (the page passes today's UTC date when none is given).
#include <emscripten.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backends/web/backend_web.h"
#include "platform/calendar_date.h"
#include "platform/platform.h"
#include "platform/startup.h"
#include "play/daily.h"
#include "play/state.h"
#include "shell/daily_end.h"
#include "shell/game.h"
#include "shell/hiscore.h"
#include "shell/settings.h"
#include "shell/settings_keeper.h"
#include "shell/state_dump.h"
#include "shell/version.h"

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

// The game's mode, which the page watches for a game's end.
EMSCRIPTEN_KEEPALIVE int web_game_mode() { return game_mode; }

// A page can be closed at any moment: the best score and the settings are
// written whenever the page is hidden, as the desktop writes them on the way
// out.
EMSCRIPTEN_KEEPALIVE void web_save_files() {
  hiscore_file(1);
  save_settings_now();
}
}

namespace {
// The page's arguments: --stepped, --seed S, --daily DATE, --record FILE
// (in the page's own files) and --replay FILE (a recording to watch).
void read_arguments(int argc, char** argv, web_options& web, platform_options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--stepped") == 0) web.stepped = true;
    if (!has_value) continue;
    if (std::strcmp(argv[i], "--seed") == 0) fix_random_seed(std::strtoul(argv[++i], nullptr, 10));
    else if (std::strcmp(argv[i], "--daily") == 0) options.daily = argv[++i];
    else if (std::strcmp(argv[i], "--record") == 0) options.record_path = argv[++i];
    else if (std::strcmp(argv[i], "--replay") == 0) options.replay_path = argv[++i];
  }
}
}  // namespace

int main(int argc, char** argv) {
  web_options web;
  platform_options options;
  read_arguments(argc, argv, web, options);
  if (!options.daily.empty() && !days_since_1970(options.daily)) {
    std::fprintf(stderr, "glyphfall: the daily challenge needs a date YYYY-MM-DD\n");
    return 2;
  }
  // A replay plays the day its recording names and records nothing.
  if (!options.replay_path.empty()) {
    options.daily.clear();
    options.record_path.clear();
  }
  options.version = glyphfall_version;
  options.recorded_options_ok = game_options_acceptable;
  choose_web_options(web);
  // The sounds are at /data, where the game looks for data/ beside itself.
  chdir("/");
  // The settings live where the desktop keeps them, in the page's own files;
  // a replay starts from the defaults and keeps nothing.
  start_keeping_settings(options.replay_path.empty() ? player_settings_path() : "", options);
  on_state_digest(state_digest_fields);
  std::string error;
  if (!platform_start(options, error)) {
    // The page hears of the end (a recording it could not watch) and goes on.
    std::fprintf(stderr, "glyphfall: %s\n", error.c_str());
    emscripten_force_exit(2);
  }
  keep_settings_during_run();
  if (const std::string day = daily_date(); !day.empty()) {
    begin_daily_challenge(day);
    tell_daily_recording_at_game_over(options.replay_path.empty() ? options.record_path
                                                                  : options.replay_path);
  }
  run_game();
}
