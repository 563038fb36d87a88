// The window's own procedure goes first for the session's end: Windows asks
// (WM_QUERYENDSESSION, always agreed to), then tells (WM_ENDSESSION) and may
// end the process as soon as that returns, so the run is saved and ended
// there. These messages are sent straight to the window, past SDL's queue.
#include "platform/backends/sdl/session_end.h"
// (after the game's headers, whose names windows.h's macros would change)
#include <SDL_syswm.h>

namespace {
WNDPROC sdl_procedure = nullptr;
// The window procedure takes nothing of ours: the host of the window watched.
backend_host* session_host = nullptr;

LRESULT CALLBACK session_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_QUERYENDSESSION) return TRUE;
  if (message == WM_ENDSESSION && wparam && session_host) session_host->session_ended();
  return CallWindowProcW(sdl_procedure, window, message, wparam, lparam);
}
}  // namespace

void watch_session_end(SDL_Window* window, backend_host& host) {
  session_host = &host;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdl_procedure || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return;
  HWND handle = info.info.win.window;
  sdl_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(session_procedure)));
}
