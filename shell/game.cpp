/*
 * Brings the game up, runs it frame by frame and takes it down. run_game starts up, loads, shows
 * the splash, then repeats frame_loop_step until a quit is asked for and ends in exit_path. Each
 * pass draws first, letting the handler for game_mode read input and perhaps change the mode, then
 * presents the frame and waits out a suspension. The mode is shared with the menus, so a handler's
 * change already holds for the pause checks later in the same frame.
 */
#include "shell/game.h"

#include "platform/platform.h"
#include "platform/startup.h"
#include "play/daily.h"
#include "play/media.h"
#include "play/round.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/controls_card.h"
#include "shell/daily_end.h"
#include "shell/hiscore.h"
#include "shell/screens.h"
#include "shell/state_dump.h"

namespace {
bool seed_fixed = false;
unsigned fixed_seed = 0;
}  // namespace

// Has an effect only before start_up, which reads the seed once, as its last step.
void fix_random_seed(unsigned seed) {
  seed_fixed = true;
  fixed_seed = seed;
}

void start_up() {
  word_data_cursor = 0;
  set_app_title(daily_game() ? "Quorvix - 'Glyphfall' - Daily Challenge " + daily_challenge_date
                             : "Quorvix - 'Glyphfall'");
  open_graphics(640, 480, 32, 60, 2);
  auto_image_flags(9);
  the_player = player_tag{};
  for (int i = 0; i < 26; ++i) alphabet[i] = std::string(1, static_cast<char>('A' + i));
  read_short_words();
  read_long_words();
  create_blank_images();
  word_letters.fill("");
  music_channel = alloc_channel();
  joystick_count();
  hide_mouse();
  seed_rnd(seed_fixed ? fixed_seed : static_cast<std::uint32_t>(millisecs()));
}

namespace {
void run_mode_handler() {
  switch (game_mode) {
    case MODE_PLAY: play_update(); break;
    case MODE_PAUSE: pause_update(); break;
    case MODE_TITLE: menu_update(); break;
    case MODE_GAME_OVER: game_over_update(); break;
    case MODE_DYING: dying_update(); break;
    default: break;
  }
}
}  // namespace

void check_pause_inputs() {
  if (game_mode != MODE_PLAY || play_phase == PHASE_TALLY) return;
  if (!mouse_hit(2) && !key_hit(KEY_ESCAPE) && !key_hit(KEY_SPACE) && !joy_hit(1, 0)) return;
  pause_round();
}

void pause_round() {
  game_mode = MODE_PAUSE;
  move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
  // The status bar, controls card and mute mark are drawn later in draw_frame, so the shot does
  // not hold this frame's.
  grab_image(img_pause_shot, 0, 0, 0);
  // Presses still pending would reach pause_update on the next frame, where Space resumes and
  // Escape quits the game.
  flush_keys();
  flush_mouse();
  flush_joy();
}

void joy_to_mouse() {
  pointer_x = mouse_x();
  pointer_y = mouse_y();
  // Only a stick pushed right to its end counts, at 5 pixels a frame: full left and up takes (100,
  // 100) to (95, 95).
  if (joy_x(0) == joy_left_value) {
    pointer_x -= 5;
    move_mouse(pointer_x, pointer_y);
  }
  if (joy_x(0) == joy_right_value) {
    pointer_x += 5;
    move_mouse(pointer_x, pointer_y);
  }
  if (stick_holds_menu_arrow()) return;
  if (joy_y(0) == joy_up_value) {
    pointer_y -= 5;
    move_mouse(pointer_x, pointer_y);
  }
  if (joy_y(0) == joy_down_value) {
    pointer_y += 5;
    move_mouse(pointer_x, pointer_y);
  }
}

// A round and its ending are paced as closely as the machine allows. The
// splash, the title's menus and the pause screen are where a player leaves
// the game waiting: they give the processor back.
void present_frame() {
  pace_closely(game_mode != MODE_SPLASH && game_mode != MODE_TITLE && game_mode != MODE_PAUSE);
  flip(vsync_enabled ? 1 : -1);
}

void wait_until_resumed() {
  while (app_suspended()) {
  }
}

void wait_while_suspended() {
  if (!app_suspended()) return;
  // Noted before pausing, so that music which was not playing is not resumed afterwards.
  const bool paused_music = channel_playing(music_channel);
  if (paused_music) pause_channel(music_channel);
  wait_until_resumed();
  if (paused_music) resume_channel(music_channel);
}

void draw_frame() {
  draw_backdrop(true);
  joy_to_mouse();
  controls_card_input();
  run_mode_handler();
  check_pause_inputs();
  check_controls_card_inputs(pause_round);
  draw_hud();
  draw_controls_card();
  draw_mute_mark();
}

bool frame_loop_step() {
  draw_frame();
  if (daily_game()) tell_when_the_daily_game_ends();
  present_frame();
  wait_while_suspended();
  return quit_requested == 0 && !app_terminate();
}

void exit_path() {
  remember_music_at_exit();
  if (channel_playing(music_channel)) {
    stop_channel(music_channel);
    delay_ms(500);
  }
  hiscore_file(true);
  end_program();
}

namespace {
void save_best_score() { hiscore_file(true); }
}  // namespace

void run_game() {
  on_frame_limit(exit_path);
  on_display_lost(save_best_score);
  start_up();
  player_tag::reset(true);
  star_tag::create_all(290);
  load_media();
  // Must follow start_up, whose fresh player_tag would wipe the best score read here.
  hiscore_file(false);
  logo_splash(-25);
  game_mode = MODE_TITLE;
  move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
  if (quit_requested == 0)  // a close request during the splash ends the game at once
    while (frame_loop_step()) {
    }
  exit_path();
}
