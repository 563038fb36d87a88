// The player's ship, and the record of the game's running counters.
#pragma once

struct player_tag {
  int score = 0;
  int best_sc = 0;
  int new_bs = 0;
  int lives = 0;
  int level = 0;
  int targ_rot = 0;
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scale = 0.0f;
  int guess = 0;
  int time = 0;
  int time_ctr = 0;
  int dying = 0;

  // Starts a round of this game (new_game 0) or a whole new game.
  static void reset(bool new_game);
  // Loses the round: out of time, or out of tries.
  static void set_death(bool out_of_time);
  // Draws the ship: pose 0 follows the pointer, pose 1 stays where it is.
  void update(int pose);
  // The fire input, judged at the pointer.
  void get_inputs(bool wave);
};
