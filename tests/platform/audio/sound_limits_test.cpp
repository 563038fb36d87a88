// A file that claims an absurd length (a damaged header, or hours of audio)
// must not make the loader reserve memory for all of it.
#include <gtest/gtest.h>

#include "platform/audio/mixer.h"

TEST(sound_limits, a_claimed_length_past_ten_minutes_is_cut_to_ten_minutes) {
  const struct {
    int rate;
    std::int64_t claimed;
    std::int64_t frames;
  } cases[] = {
      {AUDIO_RATE, 3 * AUDIO_RATE, 3 * AUDIO_RATE},                // an ordinary sound keeps its length
      {AUDIO_RATE, 600LL * AUDIO_RATE, 600LL * AUDIO_RATE},        // exactly ten minutes
      {AUDIO_RATE, 10LL * 3600 * AUDIO_RATE, 600LL * AUDIO_RATE},  // ten hours
      {8000, (1LL << 62), 600LL * AUDIO_RATE},                     // a header gone wrong
      {1, (1LL << 62), 600LL * AUDIO_RATE},                        // a rate gone wrong as well
  };
  for (const auto& c : cases) {
    sound_filler filler("long", false, c.rate, c.claimed);
    EXPECT_EQ(filler.result()->frames, c.frames) << c.rate << " Hz, " << c.claimed << " frames claimed";
  }
}
