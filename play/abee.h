// The attack bees of a wave, diving from the screen's sides.
#pragma once

#include "play/actor_list.h"

struct abee_tag : actor {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  float alpha = 0.0f;
  float speed = 0.0f;
  float scale = 0.0f;
  int fr_ctr = 0;

  static void create_it();
  static void erase_all();
  static void update_all();
  void update();
};
