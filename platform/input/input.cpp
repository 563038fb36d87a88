/*
 * Counts presses per key or button until they are taken, and turns a full vertical stick push into
 * a button press.
 */
#include "platform/input/input.h"

#include "platform/platform.h"

namespace {
template <class A>
void press(A& hits, int index) {
  // Codes outside the array are dropped, so a -1 counts nothing.
  if (index >= 0 && index < static_cast<int>(hits.size())) ++hits[index];
}

template <class A>
int take(A& hits, int index) {
  if (index < 0 || index >= static_cast<int>(hits.size())) return 0;
  const int count = hits[index];
  // Reading clears the count: after three presses the first take gives 3, the next 0.
  hits[index] = 0;
  return count;
}
}  // namespace

void input_state::press_key(int vk) { press(key_hits, vk); }
void input_state::press_mouse(int button) { press(mouse_hits, button); }
void input_state::press_joy(int button) { press(joy_hits, button); }
int input_state::take_key(int vk) { return take(key_hits, vk); }
int input_state::take_mouse(int button) { return take(mouse_hits, button); }
int input_state::take_joy(int button) { return take(joy_hits, button); }

int joy_push(float from_y, float to_y) {
  if (to_y == -1.0f && from_y != -1.0f) return JOY_PUSHED_UP;
  if (to_y == 1.0f && from_y != 1.0f) return JOY_PUSHED_DOWN;
  return -1;
}

void input_state::set_joy_axes(float x, float y) {
  // The push is judged against the old axis value, so this must run before the axes are
  // overwritten; a stick held at -1 presses once.
  if (const int push = joy_push(joy_axis_y, y); push >= 0) press_joy(push);
  joy_axis_x = x;
  joy_axis_y = y;
}

void input_state::detach_joystick() {
  joystick_attached = false;
  joy_axis_x = joy_axis_y = 0.0f;
  joy_hits.fill(0);
  ++removals;
}

input_state& game_input() {
  static input_state state;
  return state;
}
