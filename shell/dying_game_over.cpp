/*
 * Plays the end of a lost game in two modes. dying_update moves the queen down 2 a frame until she
 * passes 600, then hands over to game_over_update, which waits on game_over_timer before a press
 * leads back to the title.
 */
#include "shell/screens.h"

#include "platform/platform.h"
#include "play/burst.h"
#include "play/media.h"
#include "play/round.h"
#include "play/state.h"
#include "shell/screen_text.h"

void dying_update() {
  if (the_player.dying == 0) the_player.update(0);
  draw_queen();
  particle_tag::update_all();
  explosion_tag::update_all();
  draw_word();
  queen_x = static_cast<int>(the_player.x);
  queen_y += 2.0f;
  // Setting dying here makes the explosion happen once, though queen_y stays above 400 for about
  // 100 more frames. It also ends the player's updates above.
  if (queen_y > 400.0f && the_player.dying == 0) {
    the_player.dying = 1;
    play_sfx(snd_explode);
    burst(the_player.x, the_player.y, SHIP_BURST);
  }
  if (queen_y > 600.0f) {
    game_mode = MODE_GAME_OVER;
    flush_input();
  }
}

void game_over_update() {
  particle_tag::update_all();
  explosion_tag::update_all();
  draw_word();
  set_blend(ALPHABLEND);
  set_alpha(1.0f);
  const std::string title = "- G A M E  O V E R -";
  int half = text_width(title) / 2;
  shadowed_text(title, 320 - half, 192, dark, 322 - half, 190, gold);
  if (game_over_timer > 250) {
    const std::string prompt = "Left Click To Continue ...";
    half = text_width(prompt) / 2;
    shadowed_text(prompt, 320 - half, 252, dark, 322 - half, 250, gold);
    if (mouse_hit(1) || joy_hit(0, 0)) {
      game_mode = MODE_TITLE;
      stop_channel(music_channel);  // the title's track plays alone
      play_music(TRACK_TITLE);
      move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
      flush_input();
    }
  } else {
    game_over_timer += 1;
    // A confirm press during the wait is spent here, mouse or joystick alike.
    const bool clicked = mouse_hit(1) != 0;
    // Both devices are polled before the test, because inside the || a click would skip the
    // joy_hit call.
    const bool pressed = joy_hit(0, 0) != 0;
    if (clicked || pressed) game_over_timer -= 1;
  }
}
