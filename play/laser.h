// The ship's laser beam: only the visible trace of a shot.
#pragma once

#include "play/actor_list.h"

struct laser_tag : actor {
  float x = 0.0f;
  float sy = 0.0f;
  float ey = 0.0f;
  float alpha = 0.0f;

  static void create_it(float x, float ey);
  static void erase_all();
  static void update_all();
  void update();
};
