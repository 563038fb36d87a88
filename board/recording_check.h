// What the board reads of a recording before replaying it: that it is a
// whole recording of that day's daily game, and how long it runs.
#pragma once

#include <string>

// Two hours of frames at 60 a second: longer games are not taken.
constexpr long longest_game_frames = 2L * 60 * 60 * 60;

// Why the recording cannot be a whole daily game of date, or empty.
std::string recording_problem(const std::string& recording, const std::string& date);
