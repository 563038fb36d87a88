// The program's entry: reads the command line, starts the platform, runs the game.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/backends/replay/recording.h"
#include "platform/calendar_date.h"
#include "platform/platform.h"
#include "platform/startup.h"
#include "play/daily.h"
#include "play/sound_log.h"
#include "play/state.h"
#include "shell/command_line.h"
#include "shell/daily_end.h"
#include "shell/game.h"
#include "shell/installed_copy.h"
#include "shell/output_files.h"
#include "shell/replay_folder.h"
#include "shell/settings.h"
#include "shell/settings_keeper.h"
#include "shell/state_dump.h"
#include "shell/version.h"

namespace {
std::string state_path;
std::string trace_path;
std::ofstream trace;

void frame_done() {
  const long frame = frames_presented() - 1;
  if (trace.is_open()) trace << state_json(frame, frame) << '\n';
  // Only the final state lists every effect of the run; without it the
  // oldest effect still read is the first of a digest's span.
  if (state_path.empty()) forget_sounds_before(frame + 1 - DIGEST_EVERY);
}

void output_failed(const std::string& what, const std::string& path) {
  std::cerr << "glyphfall: cannot write the " << what << ' ' << path << '\n';
  set_exit_status(1);
}

void write_final_state() {
  if (trace.is_open() && !trace.flush()) output_failed("trace file", trace_path);
  if (state_path.empty()) return;
  std::ofstream out(state_path, std::ios::trunc);
  out << state_json(frames_presented(), -1) << '\n';
  out.close();
  if (!out) output_failed("state file", state_path);
}

// Windowed play records by default; headless runs only when asked, so tests
// never write into the player's folder.
std::string recording_path(const command_line& cl) {
  if (cl.record == "none" || !cl.platform.replay_path.empty()) return "";
  if (!cl.record.empty()) return std::filesystem::absolute(cl.record).string();
  if (cl.platform.headless) return "";
  const std::string folder = player_replays_folder();
  return folder.empty() ? "" : new_recording_path(folder);
}

// One line that a terminal shows as it is: no control bytes, not too long.
std::string printable(const std::string& text) {
  constexpr std::size_t longest = 300;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < longest; ++i)
    out += text[i] >= 0x20 && text[i] < 0x7F ? text[i] : '?';
  return text.size() > longest ? out + "..." : out;
}

int usage_error(const std::string& message) {
  std::cerr << "glyphfall: " << printable(message) << '\n' << synopsis_text;
  return 2;
}

// Paths given on the command line are taken from where we were started.
void take_paths_from_start(command_line& cl) {
  const auto from_start = [](const std::string& p) {
    return p.empty() ? p : std::filesystem::absolute(p).string();
  };
  cl.platform.script_path = from_start(cl.platform.script_path);
  cl.platform.replay_path = from_start(cl.platform.replay_path);
  for (auto& shot : cl.platform.shots) shot.path = from_start(shot.path);
  state_path = from_start(cl.state_path);
  trace_path = from_start(cl.trace_path);
  cl.home = from_start(cl.home);
  if (cl.record != "none") cl.record = from_start(cl.record);
}

// Why the first output asked for cannot be written, or empty when all can.
std::string unwritable_output(const command_line& cl) {
  for (const auto& [option, path] : {std::pair{"--state", state_path}, std::pair{"--trace", trace_path},
                                     std::pair{"--record", cl.record == "none" ? std::string() : cl.record}})
    if (!path.empty())
      if (const std::string why = unwritable(path); !why.empty()) return std::string(option) + ": " + why;
  for (const auto& shot : cl.platform.shots)
    if (const std::string why = unwritable(shot.path); !why.empty()) return "--shot: " + why;
  return "";
}

// A headless run keeps its settings in its home, away from the player's
// (an installed copy's home is not written: it keeps none); a replay starts
// from the defaults and keeps nothing.
std::string settings_file_for(const command_line& cl, const std::filesystem::path& home) {
  if (!cl.platform.replay_path.empty() || (cl.platform.headless && installed_copy())) return "";
  return cl.platform.headless ? (home / "settings.ini").string() : player_settings_path();
}

int platform_start_failed(const command_line& cl, const std::string& error) {
  // A recording that cannot be read: one line naming it and the line.
  if (!cl.platform.replay_path.empty()) {
    std::cerr << "glyphfall: " << printable(error) << '\n';
    return 2;
  }
  return usage_error(error);
}

}  // namespace

int main(int argc, char** argv) {
  catch_exit_signals();
  std::string error;
  auto cl = parse_command_line(argc, argv, error);
  if (!cl) return usage_error(error);
  if (cl->help) {
    std::cout << usage_text;
    return 0;
  }
  if (cl->version) {
    std::cout << "glyphfall " << glyphfall_version << "\n";
    return 0;
  }
  take_paths_from_start(*cl);
  cl->platform.version = glyphfall_version;
  if (cl->daily) cl->platform.daily = cl->daily->empty() ? utc_today() : *cl->daily;
  cl->platform.recorded_options_ok = game_options_acceptable;
  if (const std::string why = unwritable_output(*cl); !why.empty()) return usage_error(why);

  const std::filesystem::path home =
      cl->home.empty() ? program_folder(argv[0]) : std::filesystem::path(cl->home);
  std::error_code ec;
  if (!std::filesystem::is_directory(home, ec))
    return usage_error("--home: no folder \"" + home.string() + "\"");
  set_installed_copy(marked_installed(home));
  start_keeping_settings(settings_file_for(*cl, home), cl->platform);
  cl->platform.record_path = recording_path(*cl);
  std::filesystem::current_path(home, ec);
  if (ec) return usage_error("--home: cannot enter \"" + home.string() + "\": " + ec.message());
  on_state_digest(state_digest_fields);
  reset_game_state();  // the start the tests and benchmarks also begin each case from
  if (!platform_start(cl->platform, error)) return platform_start_failed(*cl, error);
  if (!trace_path.empty()) {
    trace.open(trace_path, std::ios::trunc);
    if (!trace) return usage_error("cannot write the trace file " + trace_path);
  }
  on_frame_presented(frame_done);
  at_program_end(write_final_state);
  keep_settings_during_run();
  if (const std::string day = daily_date(); !day.empty()) {
    begin_daily_challenge(day);
    tell_daily_recording_at_game_over(cl->platform.replay_path.empty() ? cl->platform.record_path
                                                                       : cl->platform.replay_path);
  }
  if (cl->seed) fix_random_seed(*cl->seed);
  run_game();
}
