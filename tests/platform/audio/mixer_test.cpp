/*
 * Builds tiny sounds from known samples, mixes a few frames at a time and compares the output
 * number for number. The channel tests put a sound through cue, volume and resume, then use
 * successive mixes to see where it has got to, since each mix moves a playing channel on. The
 * filler tests need no mixer: they append source frames and read back the stereo samples the sound
 * then holds. Sounds for the channel tests are made at the mixer's own rate, so that no resampling
 * alters their values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/mixer.h"

namespace {

using samples = std::vector<std::int16_t>;

// A sound already at the mixer's rate, from interleaved stereo samples.
Sound stereo_sound(const samples& pcm, bool looping = false) {
  // The vector holds both sides, so two entries make a frame; the claimed length equals what is
  // appended, which leaves the sound fully decoded.
  const int frames = static_cast<int>(pcm.size() / 2);
  sound_filler filler("test", looping, AUDIO_RATE, frames);
  filler.append(pcm.data(), frames, 2);
  return filler.result();
}

// A stereo sound whose frame i holds (values[i], -values[i]).
Sound ramp_sound(const samples& values, bool looping = false) {
  // With the right side negated, a mixer that swapped the sides would show up as wrong signs even
  // in tests that look only at the left.
  samples pcm;
  for (std::int16_t v : values) {
    pcm.push_back(v);
    pcm.push_back(static_cast<std::int16_t>(-v));
  }
  return stereo_sound(pcm, looping);
}

// The left samples of the next `frames` mixed frames.
samples mix_left(mixer& m, int frames) {
  // Filled with a value no test expects, so that frames the mixer fails to write can't pass for
  // silence.
  samples out(static_cast<std::size_t>(frames) * 2, 12345);
  m.mix(out.data(), frames);
  samples left;
  for (int i = 0; i < frames; ++i) left.push_back(out[i * 2]);
  return left;
}

// Reads only the decoded frames, two samples each, not the sound's full claimed length.
samples filled(const sound_filler& filler) {
  const sound& snd = *filler.result();
  return samples(snd.pcm.get(), snd.pcm.get() + snd.decoded.load() * 2);
}

// The volume is set while the channel is still paused, so the first frame mixed already has it.
Channel start(mixer& m, const Sound& snd, float volume = 1.0f) {
  Channel ch = m.cue(snd);
  m.set_volume(ch, volume);
  m.resume(ch);
  return ch;
}

// The second frame sums to 35000 and -35000, which must stop at the 16-bit limits and not wrap
// round to the other sign.
TEST(mixer_channels, playing_channels_are_summed_and_clamped_per_side) {
  mixer m;
  const Channel a = start(m, stereo_sound({1000, -2000, 30000, -30000}));
  const Channel b = start(m, stereo_sound({500, 700, 5000, -5000}));
  samples out(4, 0);
  m.mix(out.data(), 2);
  EXPECT_EQ(out, (samples{1500, -1300, 32767, -32768}));
}

TEST(mixer_channels, volume_scales_samples_linearly) {
  mixer m;
  const Channel ch = start(m, ramp_sound({1000, -800}), 0.5f);
  EXPECT_EQ(mix_left(m, 2), (samples{500, -400}));
  EXPECT_FLOAT_EQ(m.volume(ch), 0.5f);
}

// The mix made while paused must not use up frames: after resuming, the sound still starts at 1.
TEST(mixer_channels, cued_channel_waits_paused_until_resumed) {
  mixer m;
  const Channel ch = m.cue(ramp_sound({1, 2, 3}));
  EXPECT_FALSE(m.playing(ch));
  EXPECT_EQ(mix_left(m, 2), (samples{0, 0}));
  m.resume(ch);
  EXPECT_TRUE(m.playing(ch));
  EXPECT_EQ(mix_left(m, 3), (samples{1, 2, 3}));
}

// Eight frames are two passes of three and two frames more, so the next call has to begin at the
// third.
TEST(mixer_channels, looping_sound_wraps_sample_exactly_across_calls) {
  mixer m;
  const Channel ch = start(m, ramp_sound({1, 2, 3}, true));
  EXPECT_EQ(mix_left(m, 8), (samples{1, 2, 3, 1, 2, 3, 1, 2}));
  EXPECT_EQ(mix_left(m, 4), (samples{3, 1, 2, 3}));
  EXPECT_TRUE(m.playing(ch));
}

// A sound whose last frame fills the call exactly is over at once, with no further mix needed to
// notice. One that ends earlier leaves silence behind it, and resuming can't bring it back.
TEST(mixer_channels, once_sound_ends_after_its_last_sample) {
  mixer m;
  const Channel exact = start(m, ramp_sound({1, 2, 3}));
  EXPECT_EQ(mix_left(m, 3), (samples{1, 2, 3}));
  EXPECT_FALSE(m.playing(exact));

  const Channel longer = start(m, ramp_sound({4, 5}));
  EXPECT_EQ(mix_left(m, 4), (samples{4, 5, 0, 0}));
  EXPECT_FALSE(m.playing(longer));
  m.resume(longer);
  EXPECT_FALSE(m.playing(longer));
  EXPECT_EQ(m.live_channels(), 0u);
}

// The two silent frames still count, so turning the volume up lets 3 and 4 be heard, not 1 and 2.
TEST(mixer_channels, silent_channel_keeps_running) {
  mixer m;
  const Channel ch = start(m, ramp_sound({1, 2, 3, 4}), 0.0f);
  EXPECT_EQ(mix_left(m, 2), (samples{0, 0}));
  EXPECT_TRUE(m.playing(ch));
  m.set_volume(ch, 1.0f);
  EXPECT_EQ(mix_left(m, 3), (samples{3, 4, 0}));
  EXPECT_FALSE(m.playing(ch));
}

TEST(mixer_channels, muted_output_is_silent_while_channels_play_on_at_their_volumes) {
  mixer m;
  const Channel ch = start(m, ramp_sound({1, 2, 3, 4, 5}), 0.5f);
  m.set_muted(true);
  EXPECT_EQ(mix_left(m, 2), (samples{0, 0}));
  EXPECT_TRUE(m.playing(ch));
  EXPECT_EQ(m.volume(ch), 0.5f);
  m.set_muted(false);
  // Half of 3 is 1.5, which is cut to 1, not rounded up.
  EXPECT_EQ(mix_left(m, 2), (samples{1, 2}));  // 3 and 4 at half volume, where the sound had got to
}

TEST(mixer_channels, pause_holds_the_place_and_resume_continues) {
  mixer m;
  const Channel ch = start(m, ramp_sound({1, 2, 3, 4}));
  EXPECT_EQ(mix_left(m, 2), (samples{1, 2}));
  m.pause(ch);
  EXPECT_FALSE(m.playing(ch));
  EXPECT_EQ(mix_left(m, 2), (samples{0, 0}));
  m.resume(ch);
  EXPECT_TRUE(m.playing(ch));
  EXPECT_EQ(mix_left(m, 2), (samples{3, 4}));
}

// The sound loops, so only the stop can have ended it, and the channel is gone before the next
// mix.
TEST(mixer_channels, stop_is_for_good) {
  mixer m;
  const Channel ch = start(m, ramp_sound({1, 2, 3, 4}, true));
  EXPECT_EQ(mix_left(m, 1), (samples{1}));
  m.stop(ch);
  EXPECT_EQ(m.live_channels(), 0u);
  m.resume(ch);
  EXPECT_FALSE(m.playing(ch));
  EXPECT_EQ(mix_left(m, 2), (samples{0, 0}));
}

// Four frames are claimed but two decoded. The third plays as silence and the place still moves
// on, so one frame is left and the second mix reaches the end.
TEST(mixer_channels, undecoded_stretch_plays_as_silence_and_still_counts) {
  mixer m;
  sound_filler filler("track", false, AUDIO_RATE, 4);
  const samples first_half{1, -1, 2, -2};
  filler.append(first_half.data(), 2, 2);
  const Channel ch = start(m, filler.result());
  EXPECT_EQ(mix_left(m, 3), (samples{1, 2, 0}));
  EXPECT_TRUE(m.playing(ch));
  EXPECT_EQ(mix_left(m, 2), (samples{0, 0}));
  EXPECT_FALSE(m.playing(ch));
}

TEST(mixer_channels, channels_nobody_can_resume_are_let_go) {
  mixer m;
  const Sound snd = ramp_sound({1, 2, 3, 4});
  m.cue(snd);     // paused, and the handle is dropped
  start(m, snd);  // playing, handle dropped: it plays out
  EXPECT_EQ(mix_left(m, 2), (samples{1, 2}));
  EXPECT_EQ(m.live_channels(), 1u);
  EXPECT_EQ(mix_left(m, 2), (samples{3, 4}));
  EXPECT_EQ(m.live_channels(), 0u);
}

// A null sound, a silent one and an empty handle must all be harmless to every call, and a volume
// set on an empty handle is not kept.
TEST(mixer_channels, empty_and_missing_channels_are_ignored) {
  mixer m;
  const Channel idle = m.cue(nullptr);
  const Channel empty = m.cue(make_silent_sound("gone", true));
  for (const Channel& ch : {idle, empty, Channel{}}) {
    m.resume(ch);
    m.set_volume(ch, 0.3f);
    EXPECT_FALSE(m.playing(ch));
  }
  EXPECT_FLOAT_EQ(m.volume(Channel{}), 0.0f);
  m.pause(Channel{});
  m.stop(Channel{});
  EXPECT_EQ(mix_left(m, 2), (samples{0, 0}));
  EXPECT_EQ(m.live_channels(), 0u);
}

TEST(mixer_channels, volume_is_held_between_zero_and_one) {
  mixer m;
  const Channel ch = m.cue(ramp_sound({1}));
  m.set_volume(ch, 1.5f);
  EXPECT_FLOAT_EQ(m.volume(ch), 1.0f);
  m.set_volume(ch, -0.5f);
  EXPECT_FLOAT_EQ(m.volume(ch), 0.0f);
}

// Each mono sample goes to both sides, and the filler is complete once the two claimed frames have
// come.
TEST(mixer_filler, mono_is_doubled) {
  sound_filler filler("m", false, AUDIO_RATE, 2);
  const samples mono{5, -7};
  filler.append(mono.data(), 2, 1);
  EXPECT_EQ(filled(filler), (samples{5, 5, -7, -7}));
  EXPECT_TRUE(filler.complete());
}

TEST(mixer_filler, six_channels_fold_into_left_and_right) {
  // front left, centre, front right, back left, back right, low frequency
  struct fold_case {
    samples frame;
    std::int16_t left, right;
  };
  // The front pair counts in full, centre and back at 0.707, and the low frequency not at all. In
  // the last row the left side adds up to 30000 + 21210 + 21210 = 72420 and is clamped, while the
  // right gets only the centre's 21210.
  const fold_case cases[] = {
      {{1000, 0, 0, 0, 0, 0}, 1000, 0},
      {{0, 1000, 0, 0, 0, 0}, 707, 707},
      {{0, 0, 1000, 0, 0, 0}, 0, 1000},
      {{0, 0, 0, 1000, 0, 0}, 707, 0},
      {{0, 0, 0, 0, 1000, 0}, 0, 707},
      {{0, 0, 0, 0, 0, 1000}, 0, 0},
      {{30000, 30000, 0, 30000, 0, 0}, 32767, 21210},
  };
  for (const fold_case& c : cases) {
    sound_filler filler("six", false, AUDIO_RATE, 1);
    filler.append(c.frame.data(), 1, 6);
    EXPECT_EQ(filled(filler), (samples{c.left, c.right}));
  }
}

// At half the rate, three frames become six. Each new one lies halfway between its neighbours,
// such as 50 between 0 and 100, and the last repeats 200 because no frame follows it.
TEST(mixer_filler, other_rates_are_resampled_to_the_mixer_rate) {
  sound_filler filler("half", false, AUDIO_RATE / 2, 3);
  const samples source{0, 0, 100, -100, 200, -200};
  filler.append(source.data(), 3, 2);
  EXPECT_EQ(filler.result()->frames, 6);
  EXPECT_EQ(filled(filler), (samples{0, 0, 50, -50, 100, -100, 150, -150, 200, -200, 200, -200}));
}

TEST(mixer_filler, piecewise_filling_matches_filling_at_once) {
  constexpr int rate = 32000;
  constexpr int frames = 1000;
  samples source;
  for (int i = 0; i < frames * 2; ++i)
    source.push_back(static_cast<std::int16_t>((i * 7919) % 20000 - 10000));

  sound_filler whole("w", false, rate, frames);
  whole.append(source.data(), frames, 2);
  sound_filler pieces("p", false, rate, frames);
  // The pieces run 1, 4, 7 and so on, wrapping at 37, so that their borders fall at changing
  // places in the resampling; a filler that lost its place between calls would differ from the
  // whole. The last piece is cut to the frames that remain.
  for (int at = 0, step = 1; at < frames; at += step, step = step % 37 + 3)
    pieces.append(source.data() + at * 2, std::min(step, frames - at), 2);

  // 1000 frames at 32000 Hz make 1378.125 at 44100, and the fraction is dropped.
  EXPECT_EQ(whole.result()->frames, frames * AUDIO_RATE / rate);
  EXPECT_TRUE(whole.complete());
  EXPECT_TRUE(pieces.complete());
  EXPECT_EQ(filled(pieces), filled(whole));
}

}  // namespace
