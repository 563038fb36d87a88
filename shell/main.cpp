// The program's entry: reads the command line, starts the platform, runs the game.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/platform.h"
#include "platform/startup.h"
#include "play/state.h"
#include "shell/command_line.h"
#include "shell/game.h"
#include "shell/replay_folder.h"
#include "shell/state_dump.h"

namespace {
std::string state_path;
std::ofstream trace;

void write_trace_line() {
  const long frame = frames_presented() - 1;
  trace << state_json(frame, frame) << '\n';
}

void write_final_state() {
  if (trace.is_open()) trace.flush();
  if (state_path.empty()) return;
  std::ofstream out(state_path, std::ios::trunc);
  out << state_json(frames_presented(), -1) << '\n';
}

std::filesystem::path program_folder(const char* argv0) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::absolute(argv0, ec);
  return exe.parent_path();
}

const char* const version = "1.0.0";

// Windowed play records by default; headless runs only when asked, so tests
// never write into the player's folder.
std::string recording_path(const command_line& cl) {
  if (cl.record == "none" || !cl.platform.replay_path.empty()) return "";
  if (!cl.record.empty()) return std::filesystem::absolute(cl.record).string();
  if (cl.platform.headless) return "";
  const std::string folder = player_replays_folder();
  return folder.empty() ? "" : new_recording_path(folder);
}

int usage_error(const std::string& message) {
  std::cerr << "glyphfall: " << message << '\n' << usage_text;
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto cl = parse_command_line(argc, argv, error);
  if (!cl) return usage_error(error);
  if (cl->help) {
    std::cout << usage_text;
    return 0;
  }
  if (cl->version) {
    std::cout << "glyphfall " << version << "\n";
    return 0;
  }
  // Paths given on the command line are taken from where we were started.
  const auto from_start = [](const std::string& p) {
    return p.empty() ? p : std::filesystem::absolute(p).string();
  };
  cl->platform.script_path = from_start(cl->platform.script_path);
  cl->platform.replay_path = from_start(cl->platform.replay_path);
  cl->platform.version = version;
  for (auto& shot : cl->platform.shots) shot.path = from_start(shot.path);
  state_path = from_start(cl->state_path);
  const std::string trace_path = from_start(cl->trace_path);

  const std::filesystem::path home =
      cl->home.empty() ? program_folder(argv[0]) : std::filesystem::path(cl->home);
  std::error_code ec;
  if (!std::filesystem::is_directory(home, ec))
    return usage_error("--home: no folder \"" + home.string() + "\"");
  cl->platform.record_path = recording_path(*cl);
  on_state_digest(state_digest_fields);
  reset_game_state();  // the start the tests and benchmarks also begin each case from
  if (!platform_start(cl->platform, error)) {
    // A recording that cannot be read: one line naming it and the line.
    if (!cl->platform.replay_path.empty()) {
      std::cerr << "glyphfall: " << error << '\n';
      return 2;
    }
    return usage_error(error);
  }
  if (!trace_path.empty()) {
    trace.open(trace_path, std::ios::trunc);
    if (!trace) return usage_error("cannot write the trace file " + trace_path);
    on_frame_presented(write_trace_line);
  }
  std::filesystem::current_path(home, ec);
  at_program_end(write_final_state);
  if (cl->seed) fix_random_seed(*cl->seed);
  run_game();
}
