// A spinning flash under a growing, fading ring of fire.
#pragma once

#include "play/actor_list.h"

struct explosion_tag : actor {
  float x = 0.0f;
  float y = 0.0f;
  float scale1 = 0.0f;
  float scale2 = 0.0f;
  float angle1 = 0.0f;
  int angle2 = 0;
  float alpha = 0.0f;

  static void create_it(float x, float y, int small);
  static void erase_all();
  static void update_all();
  void update();
};

// Empties every play-field list but the stars.
void erase_all_actors();
