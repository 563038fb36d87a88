#include "play/sound_log.h"

#include "platform/platform.h"

namespace {
std::vector<sound_event> events;
}

void log_sound(const std::string& name, float volume) {
  events.push_back({frames_presented(), name, volume});
}
const std::vector<sound_event>& sound_events() { return events; }
void clear_sound_log() { events.clear(); }
