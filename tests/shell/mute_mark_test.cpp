// While the sound is muted a crossed speaker shows over the right-hand
// honeycomb, on every screen, and nowhere else; mute is kept for the next
// launch.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/images/decode_png.h"
#include "play/media.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/game.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"
#include "tests/support/program_run.h"

namespace {

using program_run::scratch_folder;
namespace fs = std::filesystem;

bool in_mark(int x, int y) {
  return x >= MUTE_MARK_X && x < MUTE_MARK_X + MUTE_MARK_WIDTH && y >= MUTE_MARK_Y &&
         y < MUTE_MARK_Y + MUTE_MARK_HEIGHT;
}

// Pixels that differ between two frames: inside the mark and outside it.
void count_differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int& inside,
                       int& outside) {
  inside = outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((a[y * 640 + x] & 0xFFFFFF) != (b[y * 640 + x] & 0xFFFFFF)) ++(in_mark(x, y) ? inside : outside);
}

class mute_mark_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
  }
  void TearDown() override {
    if (sound_muted()) toggle_mute();
    stop_channel(music_channel);
  }

  // Two frames of a screen from the same start, the state the drawing left
  // behind in after.
  static std::vector<std::uint32_t> frames_of(int mode, bool muted, draw_state& after) {
    reset_game_state();
    seed_rnd(99);
    star_tag::create_all(290);
    if (mode == MODE_PLAY) player_tag::reset(true);
    game_mode = mode;
    move_mouse(300, 300);
    if (sound_muted() != muted) toggle_mute();
    draw_frame();
    draw_frame();
    after = frame_raster().state;
    const raster& f = frame_raster();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels.push_back(f.pixel(x, y));
    return pixels;
  }
};

}  // namespace

TEST_F(mute_mark_test, shows_only_while_muted_and_only_in_its_corner_on_every_screen) {
  for (const int mode : {MODE_TITLE, MODE_PLAY, MODE_GAME_OVER}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    draw_state plain_state, muted_state, again_state;
    const auto plain = frames_of(mode, false, plain_state);
    const auto muted = frames_of(mode, true, muted_state);
    const auto again = frames_of(mode, false, again_state);
    int inside = 0, outside = 0;
    count_differences(plain, muted, inside, outside);
    EXPECT_GT(inside, MUTE_MARK_WIDTH * MUTE_MARK_HEIGHT / 2);
    EXPECT_EQ(outside, 0);
    count_differences(plain, again, inside, outside);
    EXPECT_EQ(inside + outside, 0);
    // The mark leaves the drawing state as the game left it.
    EXPECT_EQ(muted_state.blend, plain_state.blend);
    EXPECT_EQ(muted_state.r * 65536 + muted_state.g * 256 + muted_state.b,
              plain_state.r * 65536 + plain_state.g * 256 + plain_state.b);
    EXPECT_EQ(muted_state.alpha, plain_state.alpha);
    EXPECT_EQ(muted_state.rotation, plain_state.rotation);
  }
}

TEST_F(mute_mark_test, sits_on_the_right_hand_honeycomb_below_the_status_bar) {
  EXPECT_GE(MUTE_MARK_Y, 26);  // the status bar's plate ends there
  const image& comb = *img_honeycomb;
  const int left = 526 - static_cast<int>(comb.handle_x), top = 160 - static_cast<int>(comb.handle_y);
  for (int y = MUTE_MARK_Y; y < MUTE_MARK_Y + MUTE_MARK_HEIGHT; ++y)
    for (int x = MUTE_MARK_X; x < MUTE_MARK_X + MUTE_MARK_WIDTH; ++x) {
      ASSERT_TRUE(x - left < comb.width && y - top < comb.height) << x << "," << y;
      EXPECT_NE(comb.pixels(1)[(y - top) * comb.width + (x - left)] >> 24, 0u) << x << "," << y;
    }
}

// Whole runs of the real program in one home: M pressed in the first is
// kept, the second starts muted with the mark showing, M there unmutes.
TEST(mute_kept, mute_survives_a_restart_and_shows_from_the_first_frame) {
  scratch_folder home, io;
  program_run::fill_home(home.path());
  const auto shot_of_run = [&](const std::string& script, const std::string& name) {
    nlohmann::json state;
    const auto r =
        program_run::run_headless(home.path(), 120, script, state, {"--shot", "100:" + (io / name).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<unsigned char> bytes = program_run::read_bytes(io / name);
    const auto img = decode_png(bytes, 0);
    std::vector<std::uint32_t> pixels;
    if (img)
      for (int i = 0; i < 640 * 480; ++i) pixels.push_back(img->pixels(0)[i]);
    else ADD_FAILURE() << "no shot " << name;
    return pixels;
  };
  const auto before = shot_of_run("1 key space\n", "before.png");
  EXPECT_FALSE(fs::exists(home / "settings.ini"));  // nothing changed: nothing written
  shot_of_run("1 key space\n5 key 77\n", "pressed.png");
  EXPECT_NE(program_run::read_text(home / "settings.ini").find("\nmute = 1"), std::string::npos);
  const auto relaunched = shot_of_run("1 key space\n", "relaunched.png");
  ASSERT_EQ(before.size(), relaunched.size());
  int inside = 0, outside = 0;
  count_differences(before, relaunched, inside, outside);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  shot_of_run("1 key space\n5 key 77\n", "unmuted.png");
  EXPECT_NE(program_run::read_text(home / "settings.ini").find("\nmute = 0"), std::string::npos);
}
