/*
 * Gathers input as script events, appending one per call, so the vector's order is the order of
 * arrival.
 */
#include "platform/input/frame_input.h"

namespace {
script_event event_of(script_event::kind_t kind, int a = 0, int b = 0) {
  // Value-initialised, so frame and the fields an event kind does not use stay zero.
  script_event e{};
  e.kind = kind;
  e.a = a;
  e.b = b;
  return e;
}
}  // namespace

void frame_input::move(int x, int y) { events.push_back(event_of(script_event::move, x, y)); }
void frame_input::key(int vk) { events.push_back(event_of(script_event::key, vk)); }
void frame_input::click(int button) { events.push_back(event_of(script_event::click, button)); }
void frame_input::joy_button(int button) { events.push_back(event_of(script_event::joy_button, button)); }

void frame_input::joy_axes(float x, float y) {
  script_event e = event_of(script_event::joy_axis);
  e.fx = x;
  e.fy = y;
  events.push_back(e);
}

void frame_input::joy_attach() { events.push_back(event_of(script_event::joy_attach)); }
void frame_input::joy_remove() { events.push_back(event_of(script_event::joy_remove)); }

// Keeps the order: the added events follow those already here. The argument must be another
// object, since a vector cannot insert its own range.
void frame_input::append(const frame_input& more) {
  events.insert(events.end(), more.events.begin(), more.events.end());
}
