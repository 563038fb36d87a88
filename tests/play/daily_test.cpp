// The daily challenge's rule: the day's options by its weekday, each round's
// word from the date and the round alone, and a game that starts alike
// however long the title ran.
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/calendar_date.h"
#include "play/daily.h"
#include "play/state.h"
#include "play/words.h"
#include "tests/support/game_fixture.h"

namespace {

// Checks that a daily game depends on its date and round number and on nothing left over from
// before. The fixture loads both word lists first, since the words are looked up in them; words_of
// then starts a daily game and collects the words of eight rounds. Options, random sequence, queen
// and score are globals, so the tests put deliberately different values in them before a start and
// compare what comes out.
class daily_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
  }

  // The hidden words of a daily game's first rounds, with the random
  // sequence seeded as given and drawn from between the rounds.
  static std::vector<std::string> words_of(const std::string& date, int level, std::uint32_t seed) {
    begin_daily_challenge(date);
    // Comes after begin_daily_challenge, which sets the weekday's own difficulty and would
    // overwrite this one; it lets one date be tried at all three levels.
    difficulty = level;
    start_daily_game();
    seed_rnd(seed);
    std::vector<std::string> words;
    for (int round = 1; round <= 8; ++round) {
      // Seeds 1, 2 and 12345 give 1, 2 and 0 extra draws before each word, so both the sequence
      // and the position in it differ between runs.
      for (std::uint32_t i = 0; i < seed % 5; ++i) rnd(0, 1);
      new_word(difficulty);
      words.push_back(hidden_word);
    }
    return words;
  }
};

bool listed(const std::string& word, const std::array<std::string, 150>& list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

TEST(daily_options, follow_the_weekday) {
  const struct {
    const char* date;
    int difficulty;
    int attack_mode;
  } cases[] = {
      {"2025-03-10", 0, 0},  // Monday: Easy
      {"2025-03-11", 1, 0},  // Tuesday: Normal
      {"2025-03-12", 2, 0},  // Wednesday: Random
      {"2025-03-13", 0, 1},  // Thursday: Easy, Attack Mode on to Sunday
      {"2025-03-14", 1, 1}, {"2025-03-15", 2, 1}, {"2025-03-16", 0, 1}, {"2025-03-17", 0, 0},  // Monday again
      {"1970-01-01", 0, 1},                                                                    // a Thursday
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    // Day 0, 1970-01-01, was a Thursday, so the last row catches a weekday count that starts from
    // the wrong day.
    const daily_options day = options_of_day(*days_since_1970(c.date));
    EXPECT_EQ(day.difficulty, c.difficulty);
    EXPECT_EQ(day.attack_mode, c.attack_mode);
  }
}

TEST_F(daily_test, the_day_replaces_the_menus_options_and_leaves_the_volumes) {
  // Friday gives 1 and 1, so both options start at other values and one left unchanged would show.
  difficulty = 2;
  attack_mode = 0;
  sound_volume_index = 3;
  music_volume_index = 7;
  begin_daily_challenge("2025-03-14");
  EXPECT_TRUE(daily_game());
  EXPECT_EQ(difficulty, 1);
  EXPECT_EQ(attack_mode, 1);
  EXPECT_EQ(sound_volume_index, 3);
  EXPECT_EQ(music_volume_index, 7);
}

TEST_F(daily_test, each_rounds_word_comes_from_the_date_and_the_round_alone) {
  for (const int level : {0, 1, 2}) {
    SCOPED_TRACE("difficulty " + std::to_string(level));
    const auto words = words_of("2025-03-14", level, 1);
    EXPECT_EQ(words_of("2025-03-14", level, 2), words) << "another random sequence";
    EXPECT_EQ(words_of("2025-03-14", level, 12345), words);
    EXPECT_NE(words_of("2025-03-15", level, 1), words) << "the next day";
    EXPECT_NE(words_of("2024-03-14", level, 1), words) << "the year before";
    for (const auto& word : words) {
      const bool in_short = listed(word, short_words), in_long = listed(word, long_words);
      EXPECT_TRUE(level == 0 ? in_short : level == 1 ? in_long : in_short || in_long) << word;
    }
    // Repeats are allowed: five different words among the eight are enough.
    EXPECT_GT(std::set<std::string>(words.begin(), words.end()).size(), 4u) << "the rounds' words vary";
  }
}

TEST_F(daily_test, random_difficulty_draws_from_both_lists_over_a_month) {
  int shorts = 0, longs = 0;
  for (int day = 1; day <= 28; ++day) {
    const std::string date = std::string("2025-02-") + (day < 10 ? "0" : "") + std::to_string(day);
    // 28 days of 8 words make 224 draws, and each list must supply more than 50 of them.
    for (const auto& word : words_of(date, 2, 1)) (listed(word, short_words) ? shorts : longs) += 1;
  }
  EXPECT_GT(shorts, 50);
  EXPECT_GT(longs, 50);
}

TEST_F(daily_test, a_game_starts_alike_however_long_the_title_ran) {
  begin_daily_challenge("2025-03-14");
  const auto start_after = [](int title_draws) {
    seed_rnd(static_cast<std::uint32_t>(title_draws));
    for (int i = 0; i < title_draws; ++i) rnd(0, 640);
    the_player.score = title_draws;  // a game played before this one
    queen_y = 500.0f;
    start_daily_game();
    player_tag::reset(true);
    std::vector<float> seen;
    star_list.each([&](const star_tag& s) { seen.insert(seen.end(), {s.x, s.y, s.speed}); });
    lbee_list.each([&](const lbee_tag& b) { seen.insert(seen.end(), {b.x, b.y, b.angle}); });
    // One more draw shows that the random sequence itself stands at the same place, beyond what
    // the stars and bees reveal.
    seen.push_back(static_cast<float>(rnd(0, 1000)));
    seen.push_back(queen_y);
    seen.push_back(static_cast<float>(the_player.score));
    return std::pair{seen, hidden_word};
  };
  const auto first = start_after(0);
  // Guards the comparisons below: two empty star lists would also be equal.
  EXPECT_EQ(star_list.size(), 290u);
  EXPECT_EQ(start_after(17), first);
  EXPECT_EQ(start_after(900), first);
}
