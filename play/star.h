// The falling, spinning star field over the backdrop.
#pragma once

#include "play/actor_list.h"

struct star_tag : actor {
  float x = 0.0f;
  float y = 0.0f;
  float scale = 0.0f;
  float speed = 0.0f;
  int rotation = 0;

  static void create_all(int n);
  static void erase_all();
  static void update_all();
  void update();
};
