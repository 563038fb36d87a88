/*
 * Draws the translucent status bar across the top 26 pixels of the screen, with each text built by
 * hud_field and anchored by its measured width.
 */
#include "shell/screens.h"

#include "platform/platform.h"
#include "play/state.h"
#include "shell/screen_text.h"

// Numbers below 10 get a leading zero: 7 gives "Score 07", 12 gives "Score 12".
std::string hud_field(const std::string& label, int number) {
  return label + (number < 10 ? " 0" : " ") + std::to_string(number);
}

void draw_hud() {
  set_color(80, 40, 100);
  set_blend(ALPHABLEND);
  set_alpha(0.6f);
  draw_rect(0, 0, 640, 26);
  set_alpha(1.0f);
  const auto field = [](const std::string& text, int x) { shadowed_text(text, x + 2, 2, dark, x, 0, gold); };
  const std::string score = hud_field("Score", the_player.score);
  field(score, 4);
  const std::string round = hud_field("Round", the_player.level);
  field(round, 636 - text_width(round));
  const std::string best = hud_field("Best", the_player.best_sc);
  field(best, 205 - text_width(best) / 2);
  const std::string tries = hud_field("Tries", the_player.guess);
  field(tries, 350 - text_width(tries) / 2);
  // The last slot shows hits during an attack wave, else the time.
  const std::string last = attack_wave ? hud_field("Hits", wave_hits) : hud_field("Time", the_player.time);
  field(last, 470 - text_width(last) / 2);
}
