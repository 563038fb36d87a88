/*
 * Keeps the played effects, each stamped with its frame, and finds ranges by binary search, which
 * relies on the list staying in frame order.
 */
#include "play/sound_log.h"

#include <algorithm>

#include "platform/platform.h"

namespace {
std::vector<sound_event> events;  // by frame, as frames only go forward

std::vector<sound_event>::const_iterator first_of(long frame) {
  return std::partition_point(events.begin(), events.end(),
                              [&](const sound_event& e) { return e.frame < frame; });
}
}  // namespace

void log_sound(const std::string& name, float volume) {
  events.push_back({frames_presented(), name, volume});
}
const std::vector<sound_event>& sound_events() { return events; }

std::span<const sound_event> sounds_between(long first, long last) {
  if (first > last) return {};
  const auto begin = first_of(first);
  // Searching for last + 1 takes in all of the last frame: with events at 3, 5, 5 and 8, frames 5
  // to 7 give two. The span looks into the log itself, so it must not be used after the log
  // changes.
  return std::span(events).subspan(static_cast<std::size_t>(begin - events.cbegin()),
                                   static_cast<std::size_t>(first_of(last + 1) - begin));
}

void forget_sounds_before(long frame) { events.erase(events.begin(), first_of(frame)); }
void clear_sound_log() { events.clear(); }
