#include "shell/settings_keeper.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/platform.h"
#include "play/daily.h"
#include "shell/settings.h"

namespace {

// A change is written once it has held this many frames, so dragging a
// window's edge writes the file once, not at every step.
constexpr long settle_frames = 30;

std::string path;
settings written;  // what the file holds (the defaults when it is missing)
settings changed;
long changed_since = -1;
bool windowed_run = false;

settings settings_now() {
  settings s = with_game_options(written);
  s.mute = sound_muted();
  // A daily challenge plays the day's options; the file keeps the player's.
  if (daily_game()) {
    s.difficulty = written.difficulty;
    s.attack_mode = written.attack_mode;
  }
  s.display = current_display();
  // A window asked for on the command line is for this run only.
  if (windowed_run && !s.display.full_screen) s.display.full_screen = written.display.full_screen;
  return s;
}

void write(const settings& s) {
  if (!save_settings(path, s))
    std::fprintf(stderr, "glyphfall: the settings were not saved to %s\n", path.c_str());
  written = s;  // tried once; not again at every frame
  changed_since = -1;
}

void after_each_frame() {
  const settings s = settings_now();
  if (s == written) {
    changed_since = -1;
  } else if (changed_since < 0 || !(s == changed)) {
    changed = s;
    changed_since = frames_presented();
  } else if (frames_presented() - changed_since >= settle_frames) {
    write(s);
  }
}

void at_exit() {
  const settings s = settings_now();
  if (!(s == written)) write(s);
}

}  // namespace

void save_settings_now() {
  if (!path.empty()) at_exit();
}

void start_keeping_settings(const std::string& settings_path, platform_options& options) {
  path = settings_path;
  written = load_settings(path);
  windowed_run = options.windowed;
  options.display = written.display;
  options.keys = written.keys;
  // The daily challenge is the same game for every player: at the normal pace.
  options.speed = options.daily.empty() ? written.speed : 100;
  if (options.windowed) options.display.full_screen = false;
}

void keep_settings_during_run() {
  settings start = written;
  const std::vector<int> options = starting_options(
      {start.difficulty, start.attack_mode, start.sound_volume_index, start.music_volume_index});
  if (game_options_acceptable(options)) {
    start.difficulty = options[0];
    start.attack_mode = options[1];
    start.sound_volume_index = options[2];
    start.music_volume_index = options[3];
  }
  apply_game_options(start);
  if (start.mute != sound_muted()) toggle_mute();
  if (path.empty()) return;
  on_frame_presented(after_each_frame);
  at_program_end(at_exit);
}
