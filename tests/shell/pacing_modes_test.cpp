// A round and its ending are paced as closely as the machine allows; the
// splash, the title's menus and the pause screen only sleep to each frame's
// moment.
#include "platform/context.h"
#include "play/state.h"
#include "shell/game.h"
#include "tests/support/game_fixture.h"

namespace {

class frame_pacing_by_mode : public game_test {
 protected:
  void TearDown() override { pace_closely(true); }
};

TEST_F(frame_pacing_by_mode, a_round_to_its_game_over_is_paced_closely_and_the_waiting_screens_loosely) {
  const struct {
    int mode;
    bool closely;
  } cases[] = {
      {MODE_SPLASH, false}, {MODE_TITLE, false}, {MODE_PLAY, true},      {MODE_PAUSE, false},
      {MODE_PLAY, true},    {MODE_DYING, true},  {MODE_GAME_OVER, true}, {MODE_TITLE, false},
  };
  for (const auto& c : cases) {
    game_mode = c.mode;
    present_frame();
    EXPECT_EQ(platform().pace_closely, c.closely) << "mode " << c.mode;
  }
}

}  // namespace
