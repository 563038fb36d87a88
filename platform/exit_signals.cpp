// The signals that end a run on Linux: each one ends it as closing the window does.
#include <signal.h>

#include "platform/platform.h"

namespace {
volatile sig_atomic_t exit_signal = 0;  // written by the signal handler

// Only the flag is set here; the frame loop sees it and takes the exit path.
void take_exit_signal(int number) { exit_signal = number; }
}  // namespace

void catch_exit_signals() {
  struct sigaction action {};
  action.sa_handler = take_exit_signal;
  sigemptyset(&action.sa_mask);
  for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(number, &action, nullptr);
  // Past a file-size limit a write fails (and says so) instead of killing us mid-save.
  signal(SIGXFSZ, SIG_IGN);
  // So does a write to a connection closed at the other end: the X server's
  // going away (its handler saves the best score) or a trace's reader leaving.
  signal(SIGPIPE, SIG_IGN);
}

bool exit_signal_taken() { return exit_signal != 0; }
