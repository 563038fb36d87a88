// The effects started during the run, in the order started, for the state
// dump, its trace and the recordings' digests.
#pragma once

#include <span>
#include <string>
#include <vector>

struct sound_event {
  long frame;
  std::string name;
  float volume;
};

void log_sound(const std::string& name, float volume);
// Every effect still kept, oldest first.
const std::vector<sound_event>& sound_events();
// The effects started in frames first to last.
std::span<const sound_event> sounds_between(long first, long last);
// Drops the effects of frames before this one: nothing will read them.
void forget_sounds_before(long frame);
void clear_sound_log();
