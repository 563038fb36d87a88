// The daily challenge: one game a UTC day that every player meets alike. Its
// options come from the weekday, each round's word from a generator of its
// own seeded by the date and the round, and everything else random from a
// sequence seeded by the date when the game starts.
#pragma once

#include <cstdint>
#include <string>

struct daily_options {
  int difficulty;
  int attack_mode;
};

// The day's options: the difficulty goes Easy, Normal, Random from Monday on
// (Thursday and Sunday Easy again) and Attack Mode is on from Thursday to
// Sunday. days: days since 1970-01-01, a Thursday.
daily_options options_of_day(long days);
// The seeds of a day's game: round 0 is the rest of the game's sequence,
// round n >= 1 that round's word.
std::uint32_t daily_seed(long days, int round);

// A run of the day's challenge: its options replace the player's (the file
// keeps them) and the menu leaves them alone.
void begin_daily_challenge(const std::string& date);
bool daily_game();
// "Start Game" of a daily game: the run's state as a first game would find
// it (the options, best score and volumes kept), the stars and the random
// sequence as the day seeds them.
void start_daily_game();

// Draws reals from one seed alone, with our own integer generator, so that
// every machine and library draws the same.
class seeded_draws {
 public:
  explicit seeded_draws(std::uint64_t seed) : state_(seed) {}
  // A real in [low, high), as rnd draws one.
  double between(double low, double high);

 private:
  std::uint64_t next();
  std::uint64_t state_;
};
