/*
 * Turns a date into a repeatable game. The date becomes a day count, which fixes the options and,
 * mixed with a round number, a 32-bit seed. begin_daily_challenge must accept a date before
 * start_daily_game runs, since the latter reads the stored date back without checking it.
 */
#include "play/daily.h"

#include <array>

#include "platform/calendar_date.h"
#include "platform/platform.h"
#include "play/state.h"

namespace {
// splitmix64's step: every bit of the input reaches every bit of the output.
std::uint64_t mixed(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

constexpr int stars_at_start = 290;
}  // namespace

std::uint64_t seeded_draws::next() { return mixed(state_ += 0x9E3779B97F4A7C15ULL); }

double seeded_draws::between(double low, double high) {
  // Dropping 11 of 64 bits leaves an integer below 2^53, which a double holds exactly, so the
  // quotient stays under 1.
  const std::uint64_t bits = next() >> 11;  // 53 bits
  const double value = low + static_cast<double>(bits) / 9007199254740992.0 * (high - low);
  // Rounding in the sum can still land on high, which the range excludes.
  return value < high ? value : low;
}

daily_options options_of_day(long days) {
  // Day 0 gives 3, so difficulty 0 with attack mode on.
  const long monday_first = (days + 3) % 7;  // 1970-01-01 was a Thursday
  return {static_cast<int>(monday_first % 3), monday_first >= 3 ? 1 : 0};
}

std::uint32_t daily_seed(long days, int round) {
  const auto day = static_cast<std::uint64_t>(days);
  // Going through 32 bits keeps a negative round from sign-extending into the day's half.
  const auto n = static_cast<std::uint64_t>(static_cast<std::uint32_t>(round));
  return static_cast<std::uint32_t>(mixed((day << 32) ^ n ^ 0x6C79667061696C79ULL) >> 32);
}

void begin_daily_challenge(const std::string& date) {
  const auto days = days_since_1970(date);
  if (!days) return;
  daily_challenge_date = date;
  const daily_options day = options_of_day(*days);
  difficulty = day.difficulty;
  attack_mode = day.attack_mode;
}

bool daily_game() { return !daily_challenge_date.empty(); }

void start_daily_game() {
  // Fields not copied below fall back to their defaults.
  game_state fresh;
  fresh.game_mode = game_mode;
  fresh.difficulty = difficulty;
  fresh.attack_mode = attack_mode;
  fresh.sound_volume_index = sound_volume_index;
  fresh.sound_volume = sound_volume;
  fresh.music_volume_index = music_volume_index;
  fresh.music_volume = music_volume;
  fresh.pointer_x = pointer_x;
  fresh.pointer_y = pointer_y;
  fresh.the_player.best_sc = the_player.best_sc;
  fresh.short_words = short_words;
  fresh.long_words = long_words;
  fresh.word_data_cursor = word_data_cursor;
  fresh.word_letters.fill("");
  fresh.daily_challenge_date = daily_challenge_date;
  game = std::move(fresh);
  reseed_rnd(daily_seed(*days_since_1970(daily_challenge_date), 0));
  star_tag::create_all(stars_at_start);
}
