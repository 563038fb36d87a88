// The rockets' smoke trail: puffs that swell, whiten and fade where dropped.
#pragma once

#include "play/actor_list.h"

struct smoke_tag : actor {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  float alpha = 0.0f;
  float scale = 0.0f;
  int hue = 0;

  static void create_it(float x, float y);
  static void erase_all();
  static void update_all();
  void update();
};
