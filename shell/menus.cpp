/*
 * Runs the menu shared by the title and pause screens: six items, some worded and acting
 * differently while paused. The pointer's height is the selection: keys and gamepad move the
 * pointer onto an item, and the item is worked out from that height each frame. menu_update steps,
 * draws and then acts on a choice by changing game_mode, the options or quit_requested, which the
 * frame loop reads.
 */
#include "shell/screens.h"

#include <algorithm>

#include "platform/platform.h"
#include "play/daily.h"
#include "play/media.h"
#include "play/state.h"
#include "shell/menu_texts.h"
#include "shell/screen_text.h"

namespace {

std::string menu_item_text(int k, bool paused) {
  switch (k) {
    case 0: return paused ? "Resume Game" : menu_texts[0];
    case 1: return menu_texts[1] + difficulty_labels[difficulty];
    case 2: return menu_texts[2] + on_off_labels[attack_mode];
    case 3: return menu_texts[3] + volume_labels[sound_volume_index];
    case 4: return menu_texts[4] + volume_labels[music_volume_index];
    default: return paused ? "Quit This Game" : menu_texts[5];
  }
}

void menu_choose(int sel, bool paused) {
  switch (sel) {
    case 0:
      game_mode = MODE_PLAY;
      if (!paused) {
        if (daily_game()) start_daily_game();
        player_tag::reset(true);
        stop_channel(music_channel);
        play_music(TRACK_ROUND);
      }
      // draw_frame tests the pause inputs later in this same frame, with the mode already
      // MODE_PLAY; a press left pending could pause the round at once.
      flush_input();
      break;
    case 1:
      if (daily_game()) break;  // the day's options, the same for everyone
      difficulty += 1;
      play_sfx(snd_menu);
      if (difficulty > 2) difficulty = 0;
      break;
    case 2:
      if (daily_game()) break;
      attack_mode += 1;
      play_sfx(snd_menu);
      if (attack_mode > 1) attack_mode = 0;
      break;
    case 3:
      // The step and the volume must move together: from step 10 the index becomes 11 and both go
      // back to 0.
      sound_volume_index += 1;
      sound_volume += 0.1f;
      if (sound_volume_index > 10) {
        sound_volume_index = 0;
        sound_volume = 0.0f;
      }
      play_sfx(snd_menu);
      break;
    case 4:
      music_volume_index += 1;
      music_volume += 0.1f;
      if (music_volume_index > 10) {
        music_volume_index = 0;
        music_volume = 0.0f;
      }
      set_channel_volume(music_channel, music_volume);
      break;
    case 5:
      if (paused) {
        game_mode = MODE_TITLE;
        stop_channel(music_channel);
        play_music(TRACK_TITLE);
        play_sfx(snd_menu);
        move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
        // Also keeps pause_update, which goes on after this choice, from seeing a pending Space
        // and putting the mode back to MODE_PLAY.
        flush_input();
      } else {
        quit_requested = 1;
      }
      break;
    default: break;
  }
}

constexpr int menu_items = 6;
bool stick_placed_arrow = false;

// Heights 290 to 314 give 0 and 315 to 339 give 1; from 440 down it is 6 or more, which
// menu_choose ignores.
int item_under_pointer() { return (mouse_y() - 290) / 25; }

// Up and Down (or the gamepad pushed up and down) put the pointer on the
// previous or next item, where a click would choose it.
void step_arrow() {
  const int key_moves = key_hit(KEY_DOWN) - key_hit(KEY_UP);
  const int stick_moves = joy_hit(JOY_PUSHED_DOWN) - joy_hit(JOY_PUSHED_UP);
  if (key_moves + stick_moves == 0) return;
  // The clamp holds the arrow at the ends: Down on item 5 stays on 5, and a pointer far below the
  // list comes back to 5.
  const int item = std::clamp(item_under_pointer() + key_moves + stick_moves, 0, menu_items - 1);
  move_mouse(MENU_POINTER_X, MENU_POINTER_Y + 25 * item);
  stick_placed_arrow = stick_moves != 0;
}

}  // namespace

bool stick_holds_menu_arrow() {
  const bool in_menu = game_mode == MODE_TITLE || game_mode == MODE_PAUSE;
  // Asking also updates the flag: once the push ends or the menu closes, it stays false until
  // step_arrow sets it again.
  stick_placed_arrow = stick_placed_arrow && in_menu && (joy_y(0) == -1.0f || joy_y(0) == 1.0f);
  return stick_placed_arrow;
}

void menu_update() {
  const bool paused = game_mode == MODE_PAUSE;
  step_arrow();
  const int sel = item_under_pointer();
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  draw_image(img_title, 320, 145);
  set_blend(ALPHABLEND);
  for (int k = 0; k < menu_items; ++k) {
    const std::string text = menu_item_text(k, paused);
    const int half = text_width(text) / 2;
    const int y = 265 + 25 * k;
    shadowed_text(text, 322 - half, y + 2, menu_shadow, 320 - half, y, k == sel ? gold : lilac);
  }
  if (daily_game() && !paused) {
    const std::string daily_line = "Daily Challenge " + daily_challenge_date;
    const int daily_half = text_width(daily_line) / 2;
    shadowed_text(daily_line, 322 - daily_half, 424, menu_shadow, 320 - daily_half, 422, gold);
  }
  const int half = text_width(credit_line) / 2;
  shadowed_text(credit_line, 322 - half, 454, menu_shadow, 320 - half, 452, gold);
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  draw_image(img_sprites, static_cast<float>(mouse_x()), static_cast<float>(mouse_y()), 9);
  if (mouse_hit(1) || joy_hit(0, 0) || key_hit(KEY_RETURN)) menu_choose(sel, paused);
  // In the pause menu too this ends the whole game, not just the round.
  if (key_hit(KEY_ESCAPE)) quit_requested = 1;
}

void pause_update() {
  menu_update();
  if (key_hit(KEY_SPACE) || mouse_hit(2) || joy_hit(1, 0)) {
    game_mode = MODE_PLAY;
    flush_input();
  }
}
