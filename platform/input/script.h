// The headless runner's input script: one event per line, "<frame> <event>".
#pragma once

#include <string>
#include <vector>

struct script_event {
  // joy_attach, joy_remove and a middle click come only from recordings.
  enum kind_t { move, click, key, joy_button, joy_axis, close_window, suspend, joy_attach, joy_remove } kind;
  long frame = 0;
  int a = 0, b = 0;            // move x y; click button; key vk; joy button; suspend ms
  float fx = 0.0f, fy = 0.0f;  // joy axis x y
};

struct parsed_script {
  std::vector<script_event> events;  // in file order
  std::string error;                 // empty when the whole text was good
};

parsed_script parse_script(const std::string& text);
// One event from a line's words ("12 click left" as {"12", "click", "left"});
// false when malformed. with_recorded_kinds also reads the events only a
// recording carries.
bool parse_event_words(const std::vector<std::string>& words, script_event& e,
                       bool with_recorded_kinds = false);
