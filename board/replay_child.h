// Runs the game on one recording in a process of its own, held to limits
// of CPU time, memory and wall time and unable to write any file: a replay
// that crashes or hangs ends that process alone.
#pragma once

#include <string>

struct replay_limits {
  long cpu_seconds = 600;
  long memory_bytes = 4L << 30;
  long wall_seconds = 1200;
  std::size_t longest_output = 32U << 20;  // the final state, with every sound of the game
};

struct replay_run {
  int exit_status = -1;  // -1 when it did not exit by itself
  int signal = 0;        // the signal that ended it, 0 when it exited
  bool timed_out = false;
  std::string state;    // its standard output: the final state as JSON
  std::string errors;   // the start of its standard error
  std::string failure;  // why the run could not be made or read; empty otherwise
};

// game: the glyphfall program (its data/ folder beside it).
replay_run replay_in_child(const std::string& game, const std::string& recording,
                           const replay_limits& limits);
