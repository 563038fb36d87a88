// The game's frame is drawn in bands on helper threads: two bands meeting at
// a fixed row, or as many as the band scheduler chooses. Over frames of real
// play (the title, an attack wave with bees shot, the rockets finishing a
// round) each frame must equal the same calls drawn one by one in one pass.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "play/round.h"
#include "play/words.h"
#include "shell/game.h"
#include "tests/support/game_fixture.h"

namespace {

class call_list : public draw_recorder {
 public:
  std::vector<draw_call> calls;
  void drawn(const draw_call& call) override { calls.push_back(call); }
};

class banded_frames_test : public game_test, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    game_test::SetUp();
    frame_raster().draw_in_bands(true, GetParam());
  }
  void TearDown() override { frame_raster().draw_in_bands(true); }

  // Draws one frame of the game and compares it with a one-pass replay of
  // its calls over the frame before.
  void frame_and_compare(const char* scene) {
    raster& frame = frame_raster();
    const int n = frame.width() * frame.height();
    raster one_pass(frame.width(), frame.height());
    // Read through const: reading for writing would make the frame draw its
    // next backdrop whole rather than only where calls drew over it.
    const raster& seen = frame;
    std::copy_n(seen.pixels(), n, one_pass.pixels());
    call_list list;
    frame.recorder = &list;
    draw_frame();
    frame.recorder = nullptr;
    for (const draw_call& c : list.calls) one_pass.draw(c);
    const std::uint32_t* got = seen.pixels();
    const std::uint32_t* want = one_pass.pixels();
    const auto diff = std::mismatch(got, got + n, want).first - got;
    ++frames_;
    calls_ += static_cast<long>(list.calls.size());
    ASSERT_EQ(diff, n) << scene << " frame " << frames_ << ": pixel (" << diff % frame.width() << ", "
                       << diff / frame.width() << ") differs";
  }

  void new_round(int attack) {
    read_short_words();
    read_long_words();
    attack_mode = attack;
    the_player = player_tag{};
    player_tag::reset(1);
    star_tag::create_all(290);
    game_mode = MODE_PLAY;
    for (int i = 0; i < 100; ++i) draw_frame();
  }

  static void shoot_letter(char letter) {
    lbee_list.walk([letter](lbee_tag& bee) {
      if (bee.letter != std::string(1, letter)) return;
      letter_shot shot;
      shot.hit_bee(bee);
      shot.finish();
    });
  }

  long frames_ = 0, calls_ = 0;
};

TEST_P(banded_frames_test, title_wave_and_rockets_match_one_pass_drawing) {
  star_tag::create_all(290);
  game_mode = MODE_TITLE;
  move_mouse(338, 305);
  for (int f = 0; f < 20; ++f) ASSERT_NO_FATAL_FAILURE(frame_and_compare("title"));

  // A wrong letter brings an attack wave; bees shot now and then explode.
  new_round(1);
  for (char c = 'A'; c <= 'Z'; ++c)
    if (hidden_word.find(c) == std::string::npos) {
      shoot_letter(c);
      break;
    }
  ASSERT_NE(attack_wave, 0);
  int explosions_seen = 0;
  for (int f = 0; f < 200 && game_mode == MODE_PLAY; ++f) {
    if (f % 16 == 0) {
      abee_list.each([](const abee_tag& bee) {
        game_input().pointer_x = static_cast<int>(bee.x);
        game_input().pointer_y = static_cast<int>(bee.y);
      });
      game_input().press_mouse(1);
    }
    ASSERT_NO_FATAL_FAILURE(frame_and_compare("attack wave"));
    explosions_seen = std::max(explosions_seen, explosion_list.size());
  }
  EXPECT_GT(explosions_seen, 0);

  // Every letter found: the rockets fly with their smoke.
  reset_game_state();
  new_round(0);
  for (const char c : std::string(hidden_word)) shoot_letter(c);
  ASSERT_NO_FATAL_FAILURE(frame_and_compare("rockets"));
  ASSERT_EQ(play_phase, 1);
  int smoke_seen = 0;
  for (int f = 0; f < 200 && play_phase == 1; ++f) {
    ASSERT_NO_FATAL_FAILURE(frame_and_compare("rockets"));
    smoke_seen = std::max(smoke_seen, smoke_list.size());
  }
  EXPECT_GT(smoke_seen, 0);
  EXPECT_GT(calls_, frames_ * 100);
}

// -1: the split follows the work; the others put it at fixed rows.
INSTANTIATE_TEST_SUITE_P(splits, banded_frames_test, ::testing::Values(-1, 1, 301),
                         [](const auto& test_case) {
                           return test_case.param < 0 ? std::string("moving")
                                                      : "row_" + std::to_string(test_case.param);
                         });

// Calls still waiting point into the images they draw: freeing one draws
// them first.
TEST_F(game_test, an_image_freed_while_its_drawing_waits_is_drawn_first) {
  frame_raster().draw_in_bands(true);
  cls();
  Image red = create_image(8, 8, 1, 0);
  for (std::uint32_t& p : red->frames[0]) p = 0xFFFF0000;
  set_blend(ALPHABLEND);
  draw_image(red, 100, 100);
  red.reset();
  // Something else now takes the freed memory.
  Image other = create_image(8, 8, 1, 0);
  EXPECT_EQ(frame_raster().pixel(103, 103) & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
