// Input recorded as the change one backend call made, then applied again,
// gives the same input state.
#include "platform/input/input_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A starting state and the change made on top of it, each as a function applied to an input_state.
struct change_case {
  std::string name;
  std::function<void(input_state&)> before;
  std::function<void(input_state&)> during;
};

// Compares field by field, the floats exactly. A field added to input_state has to be added here
// as well, or its loss in a replay would go unnoticed.
bool same(const input_state& a, const input_state& b) {
  return a.key_hits == b.key_hits && a.mouse_hits == b.mouse_hits && a.joy_hits == b.joy_hits &&
         a.pointer_x == b.pointer_x && a.pointer_y == b.pointer_y &&
         a.joystick_attached == b.joystick_attached && a.joy_axis_x == b.joy_axis_x &&
         a.joy_axis_y == b.joy_axis_y;
}

void PrintTo(const change_case& c, std::ostream* out) { *out << c.name; }

class input_changes_test : public ::testing::TestWithParam<change_case> {};

// The events are worked out from the two snapshots alone, then applied to a fresh copy of the
// first. With key 27 already pending and pressed twice more, they must account for the new presses
// without repeating the old one.
TEST_P(input_changes_test, applied_again_they_reach_the_same_state) {
  input_state before;
  GetParam().before(before);
  input_state after = before;
  GetParam().during(after);
  input_state replayed = before;
  for (const auto& e : input_changes(before, after)) apply_input_event(replayed, e);
  EXPECT_TRUE(same(replayed, after));
}

// For cases that start from a default input_state.
const auto nothing = [](input_state&) {};

// The last but one case is the subtle one: joystick_attached is true both before and after, so the
// removal can show only in the buttons and axes, where the old press of 1 and the old deflection
// must not survive beside the new press of 2.
INSTANTIATE_TEST_SUITE_P(
    cases, input_changes_test,
    ::testing::Values(
        change_case{"pointer_moves", nothing, [](input_state& s) { s.pointer_x = 17, s.pointer_y = 400; }},
        change_case{"a_key_pressed_twice_beside_one_pending", [](input_state& s) { s.press_key(27); },
                    [](input_state& s) { s.press_key(27), s.press_key(27), s.press_key(32); }},
        change_case{"every_mouse_button", nothing,
                    [](input_state& s) { s.press_mouse(1), s.press_mouse(2), s.press_mouse(3); }},
        change_case{"stick_and_buttons", [](input_state& s) { s.joystick_attached = true; },
                    [](input_state& s) { s.joy_axis_x = -0.25f, s.joy_axis_y = 1.0f, s.press_joy(3); }},
        change_case{"a_joystick_removed_with_presses_pending",
                    [](input_state& s) { s.joystick_attached = true, s.press_joy(0), s.joy_axis_x = 1.0f; },
                    [](input_state& s) { s.detach_joystick(); }},
        change_case{"removed_and_another_attached_then_pressed",
                    [](input_state& s) { s.joystick_attached = true, s.press_joy(1), s.joy_axis_y = -1.0f; },
                    [](input_state& s) { s.detach_joystick(), s.joystick_attached = true, s.press_joy(2); }},
        change_case{"attached", nothing, [](input_state& s) { s.joystick_attached = true; }}),
    [](const auto& test) { return test.param.name; });

}  // namespace
