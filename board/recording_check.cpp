/*
 * Checks a recording's text without replaying it: header and characters first, then the day, then
 * the last line, which must give the frame count. The first check that fails supplies the reason.
 */
#include "board/recording_check.h"

#include <charconv>

namespace {

bool plain_text(const std::string& text) {
  for (char c : text)
    if (c != '\n' && (c < ' ' || c > '~')) return false;
  return true;
}

// The number of frames an "N end" line names, or -1 for any other line.
long end_frames(const std::string& line) {
  // "1200 end" gives 1200; "12x end" and a number too big for long give -1.
  const auto space = line.find(' ');
  if (space == std::string::npos || line.substr(space) != " end") return -1;
  long frames = -1;
  const auto [at, error] = std::from_chars(line.data(), line.data() + space, frames);
  return error == std::errc() && at == line.data() + space ? frames : -1;
}

}  // namespace

std::string recording_problem(const std::string& recording, const std::string& date) {
  if (recording.rfind("glyphfall-recording 1\n", 0) != 0 || !plain_text(recording))
    return "not a glyphfall recording";
  const auto day_line = recording.find("\ndaily ");
  if (day_line == std::string::npos) return "a normal game, not a daily one";
  const auto day_end = recording.find('\n', day_line + 1);
  // "\ndaily " is 7 characters long, so the day starts at day_line + 7 and runs to the line's end.
  if (recording.substr(day_line + 7, day_end - day_line - 7) != date) return "not the daily game of " + date;
  if (recording.back() != '\n') return "the recording is cut off";
  // Searching from size - 2 skips the final newline and finds the one before the last line.
  const auto last_start = recording.rfind('\n', recording.size() - 2) + 1;
  const long frames = end_frames(recording.substr(last_start, recording.size() - 1 - last_start));
  if (frames < 0) return "the recording is cut off";
  if (frames > longest_game_frames) return "longer than two hours";
  return "";
}
