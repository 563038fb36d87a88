// Input state: hit counters, the pointer and joystick port 0. Pure code: the
// backends feed it from SDL events or from the headless script.
#pragma once

#include <array>

struct input_state {
  std::array<int, 256> key_hits{};
  std::array<int, 8> mouse_hits{};
  std::array<int, 16> joy_hits{};
  int pointer_x = 0;
  int pointer_y = 0;
  bool joystick_attached = false;
  float joy_axis_x = 0.0f;
  float joy_axis_y = 0.0f;
  int removals = 0;  // joysticks removed so far (the recorder tells them apart)

  void press_key(int vk);
  void press_mouse(int button);
  void press_joy(int button);
  // Sets the joystick's axes, pressing JOY_PUSHED_UP or JOY_PUSHED_DOWN
  // (platform.h) when the vertical one newly reaches its end.
  void set_joy_axes(float x, float y);
  int take_key(int vk);
  int take_mouse(int button);
  int take_joy(int button);
  void flush_keys() { key_hits.fill(0); }
  void flush_mouse() { mouse_hits.fill(0); }
  void flush_joy() { joy_hits.fill(0); }
  // A removed joystick reads as none: centred axes, no pending presses.
  void detach_joystick();
};

// JOY_PUSHED_UP or JOY_PUSHED_DOWN (platform.h) when the vertical axis newly
// reaches its end going from from_y to to_y; -1 otherwise.
int joy_push(float from_y, float to_y);

input_state& game_input();
