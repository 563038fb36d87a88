/*
 * Clears the screen and draws the bottom layer: the backdrop with its stars or, during a pause,
 * the grabbed picture, where the stars are not updated.
 */
#include "shell/screens.h"

#include "platform/platform.h"
#include "play/media.h"
#include "play/state.h"

void draw_backdrop(bool with_honeycomb) {
  cls();
  set_blend(MASKBLEND);
  if (game_mode == MODE_PAUSE) {
    set_color(40, 40, 80);
    draw_image(img_pause_shot, 0, 0);
  } else {
    set_color(255, 255, 255);
    draw_image(img_backdrop, 0, 0);
    star_tag::update_all();
  }
  if (with_honeycomb) {
    set_blend(MASKBLEND);
    set_color(255, 255, 255);
    draw_image(img_honeycomb, -10, 100, 0);
    draw_image(img_honeycomb, 526, 160, 1);
  }
}
