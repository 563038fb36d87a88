/*
 * Holds the logo over the backdrop at full strength, then fades it out, unless a key, click,
 * joystick button or quit request ends it sooner.
 */
#include "shell/screens.h"

#include "platform/platform.h"
#include "play/media.h"
#include "play/state.h"
#include "shell/game.h"
#include "shell/screen_text.h"

void logo_splash(int y_offset) {
  img_logo = load_image("embedded::logo.png");
  mid_handle_image(img_logo);
  float a = 1.0f;
  int hold = 0;
  play_music(TRACK_TITLE);
  do {
    draw_backdrop(false);
    set_blend(ALPHABLEND);
    set_alpha(a);
    set_color(255, 255, 255);
    draw_image(img_logo, static_cast<float>(graphics_width() / 2),
               static_cast<float>(graphics_height() / 2 + y_offset));
    set_alpha(1.0f);
    if (a == 1.0f) hold += 1;
    // a is exactly 1.0 for the first 251 frames; after that hold stops counting and a falls to
    // zero in about 100 more.
    if (hold > 250) a -= 0.01f;
    if (a < 0.0f) a = 0.0f;
    draw_mute_mark();
    present_frame();
    wait_until_resumed();  // the title music plays on
    if (app_terminate()) {
      quit_requested = 1;
      break;
    }
    if (key_hit(KEY_ESCAPE) || key_hit(KEY_SPACE) || mouse_hit(1) || joy_hit(0, 0)) break;
  } while (a > 0.0f);
  flush_input();
}
