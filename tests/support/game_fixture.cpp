#include "support/game_fixture.h"

#include <filesystem>

#include "platform/input.h"
#include "play/sound_log.h"
#include "shell/game.h"

void start_test_platform() {
  static bool started = false;
  if (started) return;
  started = true;
#ifdef GLYPHFALL_BUILD_DIR
  std::filesystem::current_path(GLYPHFALL_BUILD_DIR);
#endif
  start_headless_media();
}

void game_test::SetUp() {
  start_test_platform();
  reset_globals();
  flush_keys();
  flush_mouse();
  seed_rnd(12345);
  clear_sound_log();
  game_input() = input_state{};
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  set_alpha(1.0f);
  set_transform(0.0f, 1.0f, 1.0f);
}
