// The one line a daily game ends with: its day, its score and where its
// recording is kept.
#pragma once

#include <string>

// path: the run's recording (or the recording replayed); empty when there is none.
void tell_daily_recording_at_game_over(const std::string& path);
void tell_where_the_daily_game_is_kept();
