// One round: the hidden word, its cells, the queen, the ring and the clock.
#pragma once

void draw_word();
void draw_queen();
// The ring has spread to its full radius and crawls: letters show and can be
// shot. A new round's ring starts small with the last round's crawl, and is
// not settled then.
bool ring_settled();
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
