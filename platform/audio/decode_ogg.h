// A whole Ogg Vorbis stream decoded from memory, with the decoder the game
// loads its sounds with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct decoded_audio {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved, as the file holds them
};

// The whole stream, decoded; nothing when the bytes are not a usable Ogg Vorbis.
std::optional<decoded_audio> decode_ogg(std::span<const std::uint8_t> bytes);
