// Where windowed play keeps its recordings: the player's data folder's
// replays/, the last few sessions only.
#pragma once

#include <string>

constexpr int KEPT_RECORDINGS = 5;

// A new recording's path in folder (made when missing), after removing the
// oldest recordings there so that with the new one KEPT_RECORDINGS remain.
// Empty when the folder cannot be made.
std::string new_recording_path(const std::string& folder);
// The player's replays folder: $XDG_DATA_HOME/glyphfall/replays/ ("" if none).
std::string player_replays_folder();
