// The player logging off or the system shutting down under a running game:
// the best score is saved first, as on a signal to end.
#pragma once

#include <SDL.h>

#include "platform/backends/backend_host.h"

// On Linux the session's end comes as SIGTERM (exit_signals.cpp), so there is
// nothing to watch; on Windows the window hears WM_ENDSESSION, and the run
// is saved and ended then, before the system ends the process.
void watch_session_end(SDL_Window* window, backend_host& host);
