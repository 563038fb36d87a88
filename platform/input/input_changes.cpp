/*
 * Turns the difference between two input states into script events and applies such events to a
 * state. Removals are worked out first, because they reset the joystick fields that the later
 * comparisons use.
 */
#include "platform/input/input_changes.h"

namespace {
// Gives one event per added hit: a count going from 1 to 3 gives two events, one that fell gives
// none.
void presses(std::vector<script_event>& out, script_event::kind_t kind, const int* before, const int* after,
             int n) {
  for (int i = 0; i < n; ++i)
    for (int k = before[i]; k < after[i]; ++k) {
      script_event e{};
      e.kind = kind;
      e.a = i;
      out.push_back(e);
    }
}
}  // namespace

std::vector<script_event> input_changes(const input_state& before, const input_state& after) {
  std::vector<script_event> out;
  input_state base = before;
  // A removal clears the joystick's presses and axes: replay it first, then
  // what came after it.
  while (base.removals < after.removals) {
    // Raises base.removals by one, which ends the loop, and zeroes the joystick counts. With 2
    // hits before a removal and 1 after it, that one press is still reported.
    base.detach_joystick();
    out.push_back({script_event::joy_remove});
  }
  if (after.joystick_attached && !base.joystick_attached) out.push_back({script_event::joy_attach});
  if (after.pointer_x != base.pointer_x || after.pointer_y != base.pointer_y) {
    script_event e{script_event::move};
    e.a = after.pointer_x;
    e.b = after.pointer_y;
    out.push_back(e);
  }
  if (after.joy_axis_x != base.joy_axis_x || after.joy_axis_y != base.joy_axis_y) {
    script_event e{script_event::joy_axis};
    e.fx = after.joy_axis_x;
    e.fy = after.joy_axis_y;
    out.push_back(e);
  }
  presses(out, script_event::key, base.key_hits.data(), after.key_hits.data(),
          static_cast<int>(after.key_hits.size()));
  presses(out, script_event::click, base.mouse_hits.data(), after.mouse_hits.data(),
          static_cast<int>(after.mouse_hits.size()));
  presses(out, script_event::joy_button, base.joy_hits.data(), after.joy_hits.data(),
          static_cast<int>(after.joy_hits.size()));
  return out;
}

void apply_input_event(input_state& in, const script_event& e) {
  switch (e.kind) {
    case script_event::move:
      in.pointer_x = e.a;
      in.pointer_y = e.b;
      break;
    case script_event::click: in.press_mouse(e.a); break;
    case script_event::key: in.press_key(e.a); break;
    case script_event::joy_button: in.press_joy(e.a); break;
    case script_event::joy_axis:
      // Set directly rather than through set_joy_axes: a push counted there is already in joy_hits
      // and gets its own joy_button event, so it would count twice.
      in.joy_axis_x = e.fx;
      in.joy_axis_y = e.fy;
      break;
    case script_event::joy_attach: in.joystick_attached = true; break;
    case script_event::joy_remove: in.detach_joystick(); break;
    case script_event::close_window:
    case script_event::suspend: break;  // not input: the backends take these
  }
}
