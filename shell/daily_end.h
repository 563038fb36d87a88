// The one line a daily game ends with: its day, its score and where its
// recording is kept.
#pragma once

#include <string>

// path: the run's recording (or the recording replayed); empty when there is none.
void tell_daily_recording_at_game_over(const std::string& path);
// Called after each frame's drawing: tells the line once the game is over.
void tell_when_the_daily_game_ends();
