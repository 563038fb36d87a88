#include "shell/screens.h"

#include "platform/platform.h"
#include "platform/startup.h"

void draw_mute_mark() {
  if (!sound_muted()) return;
  // Drawn last in a frame: the next frame starts from the state as the game left it.
  draw_state& state = frame_raster().state;
  const draw_state saved = state;
  constexpr float x = MUTE_MARK_X, y = MUTE_MARK_Y;
  set_transform(0.0f, 1.0f, 1.0f);
  set_blend(ALPHABLEND);
  set_color(40, 20, 50);  // a dark plate, so the mark reads over the honeycomb
  set_alpha(0.8f);
  draw_rect(x, y, MUTE_MARK_WIDTH, MUTE_MARK_HEIGHT);
  set_alpha(1.0f);
  set_color(240, 240, 255);  // the speaker
  draw_rect(x + 4, y + 8, 4, 6);
  for (float i = 0.0f; i < 6.0f; i += 1.0f) draw_line(x + 8 + i, y + 8 - i, x + 8 + i, y + 13 + i);
  set_color(255, 70, 70);  // crossed out
  for (const float dx : {0.0f, 1.0f}) {
    draw_line(x + 17 + dx, y + 6, x + 25 + dx, y + 15);
    draw_line(x + 25 + dx, y + 6, x + 17 + dx, y + 15);
  }
  state = saved;
}
