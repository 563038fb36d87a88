// Paths as the game writes them, and whole-file reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game writes "data\hiscore.dat"; the host wants "data/hiscore.dat".
std::string host_path(const std::string& game_path);
// The file's bytes; empty when it cannot be read (or is not a regular file).
std::vector<std::uint8_t> read_whole_file(const std::string& game_path);
