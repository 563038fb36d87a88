// Bursts of small tumbling sprites thrown up and falling back.
#pragma once

#include "play/actor_list.h"

struct particle_tag : actor {
  float x = 0.0f;
  float y = 0.0f;
  float xstp = 0.0f;
  float ystp = 0.0f;
  float scale = 0.0f;
  float angle = 0.0f;
  int frame = 0;

  static void create_em(float x, float y, int count, int frame);
  static void erase_all();
  static void update_all();
  void update();
};
