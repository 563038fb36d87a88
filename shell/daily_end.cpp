/*
 * Prints a line to stderr with the date, score and recording when a game reaches its end.
 */
#include "shell/daily_end.h"

#include <cstdio>

#include "play/state.h"

namespace {
std::string recording_path;
int last_mode = MODE_SPLASH;
}  // namespace

void tell_daily_recording_at_game_over(const std::string& path) { recording_path = path; }

void tell_when_the_daily_game_ends() {
  const bool ended = game_mode == MODE_GAME_OVER && last_mode != MODE_GAME_OVER;
  // Updated on each call, before the early return, so that staying in game over prints nothing
  // more.
  last_mode = game_mode;
  if (!ended) return;
  const std::string kept = recording_path.empty() ? "not recorded" : "recorded in " + recording_path;
  std::fprintf(stderr, "glyphfall: daily challenge %s over with %d points, %s\n",
               daily_challenge_date.c_str(), the_player.score, kept.c_str());
}
