/*
 * Turns a queued recording into a verdict: the recording is checked first, then replayed in a
 * child process, and the way that process ended is judged before its state is read. Only exit
 * status 0 leads to the JSON state, where score and level come from; the other endings give a
 * rejection with its reason.
 */
#include "board/verify.h"

#include <csignal>
#include <nlohmann/json.hpp>

#include "board/recording_check.h"

namespace {

constexpr int game_over_mode = 5;

// The first line of the game's errors, printable and short.
std::string first_error_line(const std::string& errors) {
  // Without a newline find gives npos, and substr then takes the whole text.
  std::string line = errors.substr(0, errors.find('\n'));
  const std::string prefix = "glyphfall: ";
  if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
  if (line.size() > 200) line.resize(200);
  for (char& c : line)
    if (c < ' ' || c > '~') c = '?';
  return line;
}

verdict rejected(std::string reason) {
  verdict v;
  v.reason = std::move(reason);
  return v;
}

verdict judge_state(const std::string& text, const std::string& date) {
  // With exceptions off, unparsable text gives a discarded value, which is no object and so is
  // rejected below.
  const auto state = nlohmann::json::parse(text, nullptr, false);
  if (!state.is_object() || !state.contains("player") || !state["player"].is_object())
    return rejected("the replay left no state");
  // A missing date reads as null, which equals no string, so it is rejected here too.
  if (state.value("daily", nlohmann::json()) != date) return rejected("not the daily game of " + date);
  const bool game_over = state.value("game_mode", 0) == game_over_mode;
  const bool quit = state.value("quit_requested", 0) != 0;
  if (!game_over && !quit) return rejected("the game is not over when the recording ends");
  verdict v;
  v.verified = true;
  v.score = state["player"].value("score", 0);
  v.rounds = state["player"].value("level", 0);
  return v;
}

}  // namespace

verdict judge_replay(const replay_run& run, const std::string& date) {
  if (!run.failure.empty()) return rejected(run.failure);
  // These two are signals as well, so they must be tested before the general case or they would be
  // reported as crashes.
  if (run.timed_out || run.signal == SIGXCPU || run.signal == SIGKILL)
    return rejected("the replay ran out of time");
  if (run.signal != 0) return rejected("the replay crashed (signal " + std::to_string(run.signal) + ")");
  switch (run.exit_status) {
    case 0: return judge_state(run.state, date);
    case 2: return rejected("the recording cannot be read: " + first_error_line(run.errors));
    case 3: return rejected("the replay differs from the recording: " + first_error_line(run.errors));
    default: return rejected("the replay failed with status " + std::to_string(run.exit_status));
  }
}

verdict verify_entry(const std::string& game, const verification_job& job, const replay_limits& limits) {
  if (const std::string problem = recording_problem(job.recording, job.date); !problem.empty())
    return rejected(problem);
  return judge_replay(replay_in_child(game, job.recording, limits), job.date);
}
