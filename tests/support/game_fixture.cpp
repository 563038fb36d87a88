/*
 * Only the first test starts the platform; each one resets state and seed.
 */
#include "tests/support/game_fixture.h"

#include <filesystem>

#include "tests/support/headless_media.h"

void start_test_platform() {
  static bool started = false;
  if (started) return;
  started = true;
#ifdef GLYPHFALL_BUILD_DIR
  // Relative paths now resolve against the build directory.
  std::filesystem::current_path(GLYPHFALL_BUILD_DIR);
#endif
  start_headless_media();
}

void game_test::SetUp() {
  start_test_platform();
  reset_game_state();
  seed_rnd(12345);
}
