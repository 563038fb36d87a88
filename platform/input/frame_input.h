// What a backend read from outside in one call: the events that make the
// same change, in the order they came. The services apply it to the game's
// input, a recording writes it down and a replay hands it back.
#pragma once

#include <vector>

#include "platform/input/script.h"

struct frame_input {
  std::vector<script_event> events;
  // False where the keys reach the game alone and work none of the
  // platform's own keys (mute): a replay's, whose keys did when recorded.
  bool platform_keys_act = true;

  void move(int x, int y);
  void key(int vk);
  void click(int button);
  void joy_button(int button);
  void joy_axes(float x, float y);
  void joy_attach();
  void joy_remove();
  void append(const frame_input& more);
};
