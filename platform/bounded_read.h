// Reading a file the player named, or the settings file: only a regular file
// (a pipe or a device could wait for ever or never end), and only up to what
// such a file can hold.
#pragma once

#include <cstddef>
#include <string>

// The biggest recording or headless script read: far past a long session's
// (about 20 bytes a frame) and still small to hold.
constexpr std::size_t MAX_RECORDING_BYTES = 64u << 20;

// The file's bytes in text; false with a one-line why (naming path) when it
// is not a regular file, cannot be read, or holds more than limit bytes.
bool read_bounded(const std::string& path, std::size_t limit, std::string& text, std::string& why);
