// The two homing rockets that finish a round on the queen.
#pragma once

#include "play/actor_list.h"

struct rocket_tag : actor {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  int age = 0;  // frames flown

  static void create_it(float x, float y);
  static void erase_all();
  static void update_all();
  void update();
};
