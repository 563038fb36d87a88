// The headless runner's input script: one event per line, "<frame> <event>".
#pragma once

#include <string>
#include <vector>

struct script_event {
  enum kind_t { move, click, key, joy_button, joy_axis, close, suspend } kind;
  long frame = 0;
  int a = 0, b = 0;            // move x y; click button; key vk; joy button; suspend ms
  float fx = 0.0f, fy = 0.0f;  // joy axis x y
};

struct parsed_script {
  std::vector<script_event> events;  // in file order
  std::string error;                 // empty when the whole text was good
};

parsed_script parse_script(const std::string& text);
