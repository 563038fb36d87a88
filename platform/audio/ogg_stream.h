// An Ogg Vorbis stream read a packet at a time, from a file or from memory:
// the one decoder behind the game's sounds and every whole decoding.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class sound_filler;

class ogg_stream {
 public:
  // A file is read only when it is a regular file, and only up to the end of
  // its pages.
  static std::unique_ptr<ogg_stream> from_file(const std::string& path);
  // The bytes must outlive the stream.
  static std::unique_ptr<ogg_stream> from_memory(std::span<const std::uint8_t> bytes);
  ~ogg_stream();
  ogg_stream(const ogg_stream&) = delete;
  ogg_stream& operator=(const ogg_stream&) = delete;

  bool is_open() const;
  // Of the stream's first link; 0 when it is not open.
  int rate() const;
  int channels() const;
  std::int64_t source_frames() const;

  // The stream read again from its start by a decoder of its own, which
  // decodes the same samples as the first time (seeking need not).
  bool open_from_start();

  // What one read gave: frames of `channels` interleaved samples each, from a
  // link of that rate; no frames and no hole at the end of the stream or at
  // damage. After a hole in the data decoding goes on.
  struct packet {
    int frames = 0;
    int channels = 0;
    long rate = 0;
    bool hole = false;
  };
  packet read(std::span<std::int16_t> buffer);

  // Decodes into filler until the sound holds `until` frames, or its ring is
  // full. A looping streamed sound starts the stream over at its end. False
  // once the stream has nothing more to give.
  bool decode(sound_filler& filler, std::int64_t until);

 private:
  struct state;
  explicit ogg_stream(std::unique_ptr<state> s);
  std::unique_ptr<state> state_;
};
