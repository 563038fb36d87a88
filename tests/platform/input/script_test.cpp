// The headless runner's script: every event form it accepts, and a bad line
// refused by its number.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/input/script.h"

namespace {

// One script line and the single event it should give.
struct event_case {
  const char* name;
  const char* line;
  script_event expected;
};

void PrintTo(const event_case& c, std::ostream* os) { *os << c.name; }

// Builds an expected event. Arguments left out stay 0, and since the test compares every field set
// here, a line must also leave the fields it has no use for at 0.
script_event event(script_event::kind_t kind, long frame, int a = 0, int b = 0, float fx = 0.0f,
                   float fy = 0.0f) {
  script_event e{};
  e.kind = kind;
  e.frame = frame;
  e.a = a;
  e.b = b;
  e.fx = fx;
  e.fy = fy;
  return e;
}

class script_line_test : public ::testing::TestWithParam<event_case> {};

// The error is checked first, so a refused line fails with the parser's message; the count must
// hold before events[0] is read. Floats can be compared exactly because the values used, such as
// 0.25 and -1, have exact binary forms.
TEST_P(script_line_test, reads_as_its_event) {
  const parsed_script script = parse_script(GetParam().line);
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.events.size(), 1u);
  const script_event& got = script.events[0];
  const script_event& want = GetParam().expected;
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.frame, want.frame);
  EXPECT_EQ(got.a, want.a);
  EXPECT_EQ(got.b, want.b);
  EXPECT_EQ(got.fx, want.fx);
  EXPECT_EQ(got.fy, want.fy);
}

// Shows where each form puts its numbers: a and b hold coordinates, button, key code or suspend
// time, while the stick's position goes to fx and fy. Clicks are 1 for left and 2 for right, and
// key names become codes, so "key lctrl" gives 162. Positions may lie off the frame, and limits
// such as key 255, button 15 and axis 1 are included in their ranges.
INSTANTIATE_TEST_SUITE_P(
    events, script_line_test,
    ::testing::Values(
        event_case{"move", "12 move 320 240", event(script_event::move, 12, 320, 240)},
        event_case{"move_off_the_frame", "3 move -5 700", event(script_event::move, 3, -5, 700)},
        event_case{"click_left", "0 click left", event(script_event::click, 0, 1)},
        event_case{"click_right", "7 click right", event(script_event::click, 7, 2)},
        event_case{"key_escape", "60 key escape", event(script_event::key, 60, 27)},
        event_case{"key_space", "61 key space", event(script_event::key, 61, 32)},
        event_case{"key_lctrl", "62 key lctrl", event(script_event::key, 62, 162)},
        event_case{"key_by_code", "63 key 65", event(script_event::key, 63, 65)},
        event_case{"key_highest_code", "64 key 255", event(script_event::key, 64, 255)},
        event_case{"joy_button", "5 joy button 15", event(script_event::joy_button, 5, 15)},
        event_case{"joy_axis", "6 joy axis -1.0 0.25", event(script_event::joy_axis, 6, 0, 0, -1.0f, 0.25f)},
        event_case{"joy_axis_ends", "6 joy axis 1 -1", event(script_event::joy_axis, 6, 0, 0, 1.0f, -1.0f)},
        event_case{"close", "900 close", event(script_event::close_window, 900)},
        event_case{"suspend", "30 suspend 400", event(script_event::suspend, 30, 400)},
        event_case{"suspend_none", "30 suspend 0", event(script_event::suspend, 30, 0)},
        event_case{"spaces_tabs_and_a_comment", "  8\tclick   left  # fire",
                   event(script_event::click, 8, 1)},
        event_case{"no_newline_at_the_end", "9 close\n", event(script_event::close_window, 9)}),
    [](const auto& test) { return std::string(test.param.name); });

// Six lines give three events: the comment, the empty line and the line of spaces leave nothing,
// and a comment after an event does not disturb it.
TEST(script, keeps_file_order_and_skips_blank_and_comment_lines) {
  const parsed_script script =
      parse_script("# a round\n\n5 click left\n   \n2 move 1 2\n5 key space # pause\n");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[0].kind, script_event::click);
  EXPECT_EQ(script.events[1].frame, 2);  // an earlier frame after a later one is kept where it stands
  EXPECT_EQ(script.events[2].a, 32);
}

// A script with nothing in it is valid, not a failure to read.
TEST(script, an_empty_text_has_no_events_and_no_error) {
  const parsed_script script = parse_script("");
  EXPECT_EQ(script.error, "");
  EXPECT_TRUE(script.events.empty());
}

// A text holding one unreadable line, with what the error message should say about it.
struct bad_case {
  const char* name;
  const char* text;
  // Counted from 1 over the whole text.
  int line;
  const char* shown;  // the line as the message quotes it
};

void PrintTo(const bad_case& c, std::ostream* os) { *os << c.name; }

class script_bad_line_test : public ::testing::TestWithParam<bad_case> {};

// The message is compared word for word, so a change in its wording fails every case here. Refusal
// is all or nothing: a caller never gets the events that came before the bad line.
TEST_P(script_bad_line_test, is_refused_with_its_number_and_no_events) {
  const parsed_script script = parse_script(GetParam().text);
  EXPECT_EQ(script.error,
            "script line " + std::to_string(GetParam().line) + ": cannot read \"" + GetParam().shown + "\"");
  EXPECT_TRUE(script.events.empty());
}

// Many of these sit one step outside a limit accepted above: button 16 beside 15, key 256 beside
// 255, suspend -5 beside 0. The nan case guards against a range check that only rejects values
// below -1 or above 1, since nan is neither. Numbers must fill their whole word, so "0.5x" and
// "1e3" as a coordinate are refused. In the last case two good lines precede the bad third one,
// and both are dropped.
INSTANTIATE_TEST_SUITE_P(
    lines, script_bad_line_test,
    ::testing::Values(bad_case{"unknown_verb", "1 jump", 1, "1 jump"},
                      bad_case{"no_frame", "click left", 1, "click left"},
                      bad_case{"negative_frame", "-1 click left", 1, "-1 click left"},
                      bad_case{"frame_with_a_fraction", "1.5 click left", 1, "1.5 click left"},
                      bad_case{"frame_alone", "12", 1, "12"},
                      bad_case{"move_missing_y", "1 move 5", 1, "1 move 5"},
                      bad_case{"move_with_a_word_more", "1 move 5 6 7", 1, "1 move 5 6 7"},
                      bad_case{"move_far_beyond_any_screen", "1 move 2000000 0", 1, "1 move 2000000 0"},
                      bad_case{"move_in_exponent_form", "1 move 1e3 2", 1, "1 move 1e3 2"},
                      bad_case{"middle_click_of_recordings_only", "1 click middle", 1, "1 click middle"},
                      bad_case{"joystick_attach_of_recordings_only", "1 joy attach", 1, "1 joy attach"},
                      bad_case{"key_code_0", "1 key 0", 1, "1 key 0"},
                      bad_case{"key_code_256", "1 key 256", 1, "1 key 256"},
                      bad_case{"key_name_unknown", "1 key enter", 1, "1 key enter"},
                      bad_case{"joy_button_16", "1 joy button 16", 1, "1 joy button 16"},
                      bad_case{"joy_button_negative", "1 joy button -1", 1, "1 joy button -1"},
                      bad_case{"joy_axis_beyond_1", "1 joy axis 1.5 0", 1, "1 joy axis 1.5 0"},
                      bad_case{"joy_axis_not_a_number", "1 joy axis nan 0", 1, "1 joy axis nan 0"},
                      bad_case{"joy_axis_with_trailing_text", "1 joy axis 0.5x 0", 1, "1 joy axis 0.5x 0"},
                      bad_case{"close_with_a_word", "1 close now", 1, "1 close now"},
                      bad_case{"suspend_negative", "1 suspend -5", 1, "1 suspend -5"},
                      bad_case{"suspend_without_time", "1 suspend", 1, "1 suspend"},
                      // Blank and comment lines count; the quote leaves the comment out.
                      bad_case{"counted_after_blank_and_comment_lines",
                               "# start\n\n1 click left\n2 clik left # typo\n", 4, "2 clik left "},
                      bad_case{"after_good_lines_nothing_is_kept", "1 click left\n2 click left\n3 move 1\n",
                               3, "3 move 1"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
