// Sounds, channels and the mixer. Pure code: the SDL audio callback or the
// headless backend asks it for samples. Everything is 16-bit stereo at
// AUDIO_RATE; sounds of any other shape are converted as they are filled.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/platform.h"

// A sound's samples may still be arriving while it plays: `decoded` tells the
// audio thread how many frames are written. Frames not yet written play as
// silence.
//
// A short sound holds all its `frames` in `pcm`. A long one (music) streams:
// `pcm` is a ring of `ring` frames, frame f of the stream at f % ring, and the
// stream runs on over the loops of a looping sound (its second pass starts at
// stream frame `frames`). The decoder keeps no more than a ring ahead of
// `heard`, the stream frame the channel playing it has reached. A streamed
// sound is heard on the first channel cued with it.
struct sound {
  std::string name;  // the file's stem
  bool looping = false;
  std::int64_t frames = 0;
  std::int64_t ring = 0;                // 0: the whole sound is held
  std::unique_ptr<std::int16_t[]> pcm;  // frames (or ring) * 2 samples, left then right
  std::atomic<std::int64_t> decoded{0};
  std::atomic<std::int64_t> heard{0};
  const channel* listener = nullptr;  // set by the mixer, under its lock
};

// An empty sound: it plays silently and its channels never report playing.
Sound make_silent_sound(const std::string& name, bool looping);

// Converts source audio of any rate and channel count into a sound, a piece
// at a time. Mono is doubled, more than two channels are folded into left
// and right, other rates are resampled linearly. The source length must be
// known up front; it fixes the sound's length (at most ten minutes: the rest
// is cut off).
class sound_filler {
 public:
  // ring_frames > 0 streams the sound through a ring of that many frames
  // (when it is longer than that).
  sound_filler(const std::string& name, bool looping, int source_rate, std::int64_t source_frames,
               std::int64_t ring_frames = 0);
  // frames source frames of `channels` interleaved samples each.
  void append(const std::int16_t* samples, int frames, int channels);
  const Sound& result() const { return snd_; }
  // This pass over the source is written to its end.
  bool complete() const;
  // A looping streamed sound: the source is fed again from its start, and
  // continues the stream where the last pass ended.
  void start_next_pass();
  // Stream frames the ring has room for now, without writing over any not
  // yet heard.
  std::int64_t room() const;
  // Writes what was held back for want of room, as far as there is room now.
  void write_held();

 private:
  void emit_ready_frames();
  std::int16_t* frame_at(std::int64_t written) const;

  Sound snd_;
  int source_rate_;
  std::int64_t source_frames_;
  std::int64_t source_base_ = 0;       // source frame index of pending_[0]
  std::vector<std::int16_t> pending_;  // stereo source frames not yet used up
  std::int64_t written_ = 0;           // output frames written so far in this pass
  std::int64_t pass_start_ = 0;        // the stream frame this pass began at
};

// A channel plays one sound. State is changed through the mixer that owns it.
struct channel {
  Sound snd;
  float volume = 1.0f;
  std::int64_t position = 0;  // next frame to play; keeps counting over silence
  std::int64_t streamed = 0;  // the same, counted on over the loops
  bool paused = true;
  bool ended = false;
};

class mixer {
 public:
  // A new channel holding snd at its start, paused, already known to the mixer.
  Channel cue(const Sound& snd);
  void resume(const Channel& ch);
  void pause(const Channel& ch);
  void stop(const Channel& ch);
  void set_volume(const Channel& ch, float volume);
  bool playing(const Channel& ch) const;
  // The sound turned out shorter than its file claimed: it ends at frames.
  void shorten(const Sound& snd, std::int64_t frames);
  float volume(const Channel& ch) const;
  // Writes frames stereo frames: the sum of every playing channel, clamped.
  void mix(std::int16_t* out, int frames);
  std::size_t live_channels() const;
  // Muted, the channels play on as before and only the output is silent.
  void set_muted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

 private:
  void mix_channel(channel& ch, std::vector<std::int32_t>& sum);

  mutable std::mutex lock_;
  std::vector<Channel> live_;
  std::vector<std::int32_t> sum_;
  std::atomic<bool> muted_{false};
};
