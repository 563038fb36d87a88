// The sound side of the platform as the backends see it.
#pragma once

#include <cstdint>

constexpr int AUDIO_RATE = 44100;  // every sound is mixed as 16-bit stereo at this rate

// Mixes every started channel into out (frames stereo frames, interleaved).
// Called from the SDL audio callback, or once per presented frame by the
// headless backend with 735 frames (1/60 s).
void audio_mix(std::int16_t* out, int frames);
// Decodes a further bounded slice of any music still being decoded; called
// once per presented frame, so starting a track never stalls a frame.
void audio_pump();
// From now on sounds short enough to be decoded whole at loading are decoded
// past their first slice on a thread of their own (the real backend: the
// headless one keeps every sound's decoding in step with its frames).
void decode_short_sounds_in_background(bool on);
