// Paths as the game writes them, and whole-file reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/replay/recording.h"

// The game writes "data\hiscore.dat"; the host wants "data/hiscore.dat".
std::string host_path(const std::string& game_path);
// The file's bytes; empty when it cannot be read (or is not a regular file).
std::vector<std::uint8_t> read_whole_file(const std::string& game_path);
// What the game reads from outside about its own files, through the
// backend (which may record it, or give it back from a recording).
int outside_reading(file_reading what, const std::function<int()>& live);
// The menu's options a run starts with, as the settings file gave them: a
// recording keeps them and its replay starts from them.
std::vector<int> starting_options(const std::vector<int>& from_settings);
// False during a replay: the game's writes are dropped.
bool files_writable();
// True when the file is there and belongs to whoever runs the game.
bool owned_by_player(const std::string& game_path);
