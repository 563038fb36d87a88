// One round: the hidden word, its cells, the queen, the ring and the clock.
#pragma once

void draw_word();
void draw_queen();
// What a shot that hit letter bees does to the word, the tries and the score.
struct lbee_tag;
struct letter_shot {
  bool right = false;
  bool hit = false;
  void hit_bee(lbee_tag& bee);
  void finish();
};
// One frame of play (game mode 2).
void play_update();
