// The effects started during the run, for the state dump and its trace.
#pragma once

#include <string>
#include <vector>

struct sound_event {
  long frame;
  std::string name;
  float volume;
};

void log_sound(const std::string& name, float volume);
const std::vector<sound_event>& sound_events();
void clear_sound_log();
