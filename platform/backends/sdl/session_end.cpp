/*
 * Does nothing: both arguments are ignored and nothing is registered.
 */
#include "platform/backends/sdl/session_end.h"

void watch_session_end(SDL_Window*, backend_host&) {}
