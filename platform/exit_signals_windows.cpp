// What ends a run on Windows besides closing the window: Ctrl+C or Ctrl+Break,
// the console closed, the player logging off and the system shutting down.
// Each ends the run as closing the window does, the best score saved.
// The game's headers come before windows.h, whose near and far macros they
// would not survive.
#include "platform/startup.h"
// (after the game's)
#include <windows.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {
std::atomic<int> exit_signal{0};

void take_exit_signal(int number) { exit_signal = number; }

// Windows ends the process once this returns from a close, log-off or
// shut-down event: it waits a little for the frame loop's save first.
BOOL WINAPI take_console_event(DWORD event) {
  exit_signal = static_cast<int>(event) + 1;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    std::this_thread::sleep_for(std::chrono::seconds(2));
  return TRUE;
}
}  // namespace

void catch_exit_signals() {
  for (const int number : {SIGTERM, SIGINT}) std::signal(number, take_exit_signal);
  SetConsoleCtrlHandler(take_console_event, TRUE);
}

bool exit_signal_taken() { return exit_signal != 0; }
