// The random sequence: one seed gives one game, whichever compiler built it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/platform.h"

TEST(random_sequence, each_real_takes_its_high_bits_from_the_first_of_two_draws) {
  constexpr double two_to_53 = 9007199254740992.0;
  for (const std::uint32_t seed : {0u, 7u, 12345u, 4294967295u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    seed_rnd(seed);
    std::mt19937 draws(seed);
    for (int i = 0; i < 1000; ++i) {
      // Separate statements fix which draw comes first.
      const std::uint64_t first = draws();
      const std::uint64_t second = draws();
      // The real is a 53-bit whole number over 2^53, so scaling is exact: the top 32 bits are the
      // first draw, the low 21 the second without its last 11.
      const auto bits = static_cast<std::uint64_t>(rnd(0, 1) * two_to_53);
      ASSERT_EQ(bits >> 21, first) << "real " << i;
      ASSERT_EQ(bits & 0x1FFFFF, second >> 11) << "real " << i;
    }
  }
}
