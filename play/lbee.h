// The letter bees: the ring of 26 letters circling the queen.
#pragma once

#include <string>

#include "play/actor_list.h"

struct lbee_tag : actor {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  std::string letter;
  int fr_ctr = 0;

  static void create_all();
  static void erase_all();
  static void update_all();
  void update();
};
