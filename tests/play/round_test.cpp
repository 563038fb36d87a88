// One round: the word, the letter-hit rule, the ring, the clock and the
// round's phases through the tally into the next round.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "play/round.h"
#include "play/sound_log.h"
#include "play/state.h"
#include "play/words.h"
#include "tests/support/game_fixture.h"

namespace {

// Plays rounds by script and checks score, tries, clock, sounds and phases. Shots go in at two
// depths: get_inputs judges a single shot while nothing else moves, and play_update runs a whole
// frame in which clock, ring and phases advance too. Set-up leaves a new game whose ring is still
// small and invisible; settled_round forces the state in which letters can be hit. The round lives
// in globals and time passes through delay_ms, so a test sets up its state first and then fires or
// steps frames.
class round_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
    player_tag::reset(true);
    game_mode = MODE_PLAY;
    clear_sound_log();
  }

  // A round on a chosen word with the ring settled and every bee where its
  // letter is drawn.
  void settled_round(const std::string& word) {
    hidden_word = word;
    word_letters.fill("?");
    // The values the ring reaches by itself after 81 frames of play_update; setting them here
    // skips the growth.
    swarm_radius = 120;
    swarm_spin = 0.2f;
    swarm_alpha = 1.0f;
    // Must come last: it places the bees by the radius and spin just set, and the shooting helpers
    // aim at those places.
    lbee_tag::update_all();
  }

  // Null once the letter's bee has been shot. The pointer goes into the list's own bee, so it can
  // be used to move the bee but must not be kept past a shot that removes it.
  static lbee_tag* bee(const std::string& letter) {
    lbee_tag* found = nullptr;
    lbee_list.walk([&](lbee_tag& b) {
      if (b.letter == letter) found = &b;
    });
    return found;
  }

  // Calls get_inputs directly instead of play_update, so neither the ring nor the clock moves
  // between aiming and judging. Positions are cut to whole pixels, an error of less than one
  // against a hit box of 15.
  static void shoot_at(float x, float y) {
    game_input().pointer_x = static_cast<int>(x);
    game_input().pointer_y = static_cast<int>(y);
    game_input().press_mouse(1);
    the_player.get_inputs(attack_wave);
  }

  // The letter must still be on the ring, because the result of bee is used unchecked.
  static void shoot(const std::string& letter) { shoot_at(bee(letter)->x, bee(letter)->y); }

  // Two bees under one shot: both moved to the same spot.
  static void shoot_together(const std::string& a, const std::string& b) {
    bee(b)->x = bee(a)->x;
    bee(b)->y = bee(a)->y;
    shoot(a);
  }

  // Counts from the clearing in SetUp on, so the numbers add up over all shots of a test.
  static int count(const std::string& sound) {
    return static_cast<int>(std::count_if(sound_events().begin(), sound_events().end(),
                                          [&](const sound_event& e) { return e.name == sound; }));
  }
};

TEST_F(round_test, word_lists_hold_the_300_words_in_order) {
  EXPECT_EQ(short_words[0], "MAN");
  // WOMAN stands in the list twice, at 2 and 7; the repeat is part of the expected order.
  EXPECT_EQ(short_words[2], "WOMAN");
  EXPECT_EQ(short_words[7], "WOMAN");
  EXPECT_EQ(short_words[149], "SOAR");
  EXPECT_EQ(long_words[0], "AUTOMOBILE");
  EXPECT_EQ(long_words[22], "MIRROR");
  EXPECT_EQ(long_words[149], "DEVELOPMENT");
  for (const auto& w : short_words) {
    EXPECT_GE(w.size(), 3u);
    EXPECT_LE(w.size(), 5u);
  }
  for (const auto& w : long_words) {
    EXPECT_GE(w.size(), 6u);
    EXPECT_LE(w.size(), 12u);
  }
  for (const auto* list : {&short_words, &long_words})
    for (const auto& w : *list)
      EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << w;
}

TEST_F(round_test, difficulty_chooses_the_list) {
  const auto in = [](const auto& list, const std::string& w) {
    return std::find(list.begin(), list.end(), w) != list.end();
  };
  bool saw_short = false, saw_long = false;
  for (int i = 0; i < 200; ++i) {
    new_word(0);
    EXPECT_TRUE(in(short_words, hidden_word));
    new_word(1);
    EXPECT_TRUE(in(long_words, hidden_word));
    new_word(2);
    // The lists do not overlap in length: short words have 3 to 5 letters and long ones 6 to 12,
    // so the size alone tells which list a word came from.
    saw_short |= hidden_word.size() <= 5;
    saw_long |= hidden_word.size() >= 6;
  }
  EXPECT_TRUE(saw_short && saw_long);
  EXPECT_EQ(the_player.time, 60);
  EXPECT_EQ(the_player.guess, 12);
  EXPECT_TRUE(
      std::all_of(word_letters.begin(), word_letters.end(), [](const std::string& s) { return s == "?"; }));
}

TEST_F(round_test, a_repeated_letter_scores_per_cell) {
  settled_round("BOOK");
  shoot("O");
  // BOOK has O in cells 1 and 2, at 10 points a cell. The sound and the lost bee count once per
  // shot, not per cell.
  EXPECT_EQ(the_player.score, 20);
  EXPECT_EQ(word_letters[1], "O");
  EXPECT_EQ(word_letters[2], "O");
  EXPECT_EQ(word_letters[0], "?");
  EXPECT_EQ(the_player.guess, 12);
  EXPECT_EQ(bee("O"), nullptr);
  EXPECT_EQ(lbee_list.size(), 25);
  EXPECT_EQ(count("good"), 1);
  EXPECT_EQ(count("beehit"), 1);
  // Two cell bursts (explosion + 10 particles each) and the bee's own.
  EXPECT_EQ(explosion_list.size(), 3);
  EXPECT_EQ(particle_list.size(), 30);
  // letters_left is worked out while the word is drawn, so draw_word has to run before it is read.
  // B and K remain.
  draw_word();
  EXPECT_EQ(letters_left, 2);
}

// A right and a wrong bee under one shot. In BOOK: A (wrong) comes before
// B (right) in the ring; K (right) before Z (wrong). The right letter always
// counts and the wrong one never costs a try.
struct two_bee_case {
  const char* name;
  const char* first;
  const char* second;
  int attack;
  int wrong_sounds, waves;
};

void PrintTo(const two_bee_case& c, std::ostream* os) { *os << c.name; }

class two_bee_test : public round_test, public ::testing::WithParamInterface<two_bee_case> {
 protected:
  void TearDown() override { stop_channel(music_channel); }  // a wave's music stops with the test
};

TEST_P(two_bee_test, the_right_letter_counts_and_the_wrong_one_costs_nothing) {
  const two_bee_case& c = GetParam();
  attack_mode = c.attack;
  settled_round("BOOK");
  // The second bee is moved onto the first, but their order in the list stays as it was, and that
  // order is what the cases vary.
  shoot_together(c.first, c.second);
  EXPECT_EQ(count("wrong"), c.wrong_sounds);
  EXPECT_EQ(attack_wave, c.waves);
  EXPECT_EQ(the_player.guess, 12);
  // One cell's worth of points: B and K each occur once in BOOK. Both bees are gone afterwards,
  // which leaves 24.
  EXPECT_EQ(the_player.score, 10);
  EXPECT_EQ(count("good"), 1);
  EXPECT_EQ(count("beehit"), 2);
  EXPECT_EQ(lbee_list.size(), 24);
}

// The numbers in a case are attack mode, expected wrong sounds and expected waves. In attack mode
// a wrong letter met first starts a wave in place of the sound; a right letter met first
// suppresses either.
INSTANTIATE_TEST_SUITE_P(
    one_shot, two_bee_test,
    ::testing::Values(two_bee_case{"wrong_first_still_sounds_wrong", "A", "B", 0, 1, 0},
                      two_bee_case{"right_first_silences_the_wrong", "K", "Z", 0, 0, 0},
                      two_bee_case{"wrong_first_in_attack_mode_starts_a_wave", "A", "B", 1, 0, 1},
                      two_bee_case{"right_first_in_attack_mode_starts_none", "K", "Z", 1, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(round_test, a_wrong_letter_costs_a_try_and_a_miss_costs_nothing) {
  settled_round("BOOK");
  // The centre of the ring, well over 15 pixels from every bee. The shot still sounds and leaves a
  // laser.
  shoot_at(320, 240);  // the queen, no letter
  EXPECT_EQ(the_player.guess, 12);
  EXPECT_EQ(count("shoot"), 1);
  EXPECT_EQ(laser_list.size(), 1);
  EXPECT_EQ(lbee_list.size(), 26);
  shoot("Q");
  EXPECT_EQ(the_player.guess, 11);
  EXPECT_EQ(count("wrong"), 1);
  EXPECT_EQ(the_player.score, 0);
}

TEST_F(round_test, the_hit_box_is_strictly_within_15_pixels) {
  settled_round("BOOK");
  const float x = 300.0f, y = 300.0f;
  bee("O")->x = x;
  bee("O")->y = y;
  // Exactly 15 pixels off on one axis is already a miss, tried on all four sides.
  const float misses[][2] = {{15, 0}, {-15, 0}, {0, 15}, {0, -15}};
  for (const auto& m : misses) {
    shoot_at(x + m[0], y + m[1]);
    EXPECT_EQ(word_letters[1], "?") << m[0] << "," << m[1];
  }
  // 14 off on both axes is nearly 20 pixels away in a straight line and still hits, so the two
  // axes are judged separately and the area is a square, not a circle.
  shoot_at(x + 14, y - 14);
  EXPECT_EQ(word_letters[1], "O");
}

TEST_F(round_test, no_letter_is_judged_while_the_ring_moves) {
  settled_round("BOOK");
  // Changed only after the bees were placed, so the pointer is right on the O and the spin alone
  // keeps the letter from being judged. The shot is fired all the same.
  swarm_spin = 4.0f;
  shoot("O");
  EXPECT_EQ(word_letters[1], "?");
  EXPECT_EQ(the_player.guess, 12);
  EXPECT_EQ(count("shoot"), 1);
  EXPECT_EQ(laser_list.size(), 1);
}

TEST_F(round_test, the_twelfth_wrong_letter_loses_the_round) {
  settled_round("BOOK");
  // Twelve letters that are not in BOOK, hence the gaps at B and K. Each costs one of the 12
  // tries: eleven leave 1 and the last leaves 0.
  const char* wrong[] = {"A", "C", "D", "E", "F", "G", "H", "I", "J", "L", "M", "N"};
  for (int i = 0; i < 11; ++i) shoot(wrong[i]);
  EXPECT_EQ(the_player.guess, 1);
  EXPECT_EQ(game_mode, MODE_PLAY);
  shoot(wrong[11]);
  EXPECT_EQ(the_player.guess, 0);
  EXPECT_EQ(game_mode, MODE_DYING);
  // Losing fills in the cells that were never guessed, so the player sees the word.
  EXPECT_EQ(word_letters[0], "B");
  EXPECT_EQ(word_letters[3], "K");
  EXPECT_EQ(swarm_alpha, 1.0f);
  EXPECT_EQ(count("dive"), 1);
}

TEST_F(round_test, the_ring_grows_for_80_frames_then_settles) {
  EXPECT_EQ(swarm_radius, 40);
  EXPECT_EQ(swarm_alpha, 0.0f);
  // From 40 to 120 in 80 frames is one pixel a frame, and alpha gains 0.01 a frame up to 0.8. The
  // frame after that jumps to the settled spin and full alpha.
  for (int i = 0; i < 80; ++i) play_update();
  EXPECT_EQ(swarm_radius, 120);
  EXPECT_EQ(swarm_spin, 4.0f);
  EXPECT_NEAR(swarm_alpha, 0.8f, 0.001f);
  play_update();
  EXPECT_EQ(swarm_spin, 0.2f);
  EXPECT_EQ(swarm_alpha, 1.0f);
}

TEST_F(round_test, the_clock_ticks_once_a_second_and_runs_out) {
  for (int i = 0; i < 81; ++i) play_update();
  const int start = the_player.time;
  // Tops up whatever has already passed since the last tick to exactly 1000 ms, so the next two
  // checks sit on either side of the limit.
  delay_ms(1000 - (millisecs() - time_tick_ms));
  play_update();
  EXPECT_EQ(the_player.time, start);  // exactly 1000 ms is not yet a second
  delay_ms(1);
  play_update();
  EXPECT_EQ(the_player.time, start - 1);
  // A long stop loses one second, not the stop's length.
  delay_ms(5000);
  play_update();
  // A second frame with no more delay: the other 4000 ms of the stop must not be paid off frame by
  // frame.
  play_update();
  EXPECT_EQ(the_player.time, start - 2);
  the_player.time = 1;
  delay_ms(1001);
  play_update();
  EXPECT_EQ(the_player.time, 0);
  EXPECT_EQ(game_mode, MODE_DYING);
}

TEST_F(round_test, the_clock_stands_still_in_an_attack_wave) {
  attack_wave = 1;
  const int start = the_player.time;
  // Three seconds would cost a tick outside a wave.
  delay_ms(3000);
  play_update();
  EXPECT_EQ(the_player.time, start);
}

TEST_F(round_test, the_bar_and_cells_sit_centred_on_the_word) {
  hidden_word = "CAT";
  draw_word();
  EXPECT_EQ(letters_left, 3);
  // Twelve letters, the greatest length the word lists hold, so the last one lands in cell 11.
  hidden_word = "PRESCRIPTION";
  reveal_word();
  draw_word();
  EXPECT_EQ(letters_left, 0);
  EXPECT_EQ(word_letters[11], "N");
}

TEST_F(round_test, a_completed_word_runs_through_the_tally_to_round_two) {
  settled_round("CAT");
  shoot("C");
  shoot("A");
  the_player.time = 45;
  the_player.guess = 9;
  shoot("T");
  EXPECT_EQ(the_player.score, 30);
  // Points are given at the shot, but only play_update checks for a finished word and starts the
  // rockets.
  play_update();  // the frame notices the word is complete
  EXPECT_EQ(play_phase, 1);
  EXPECT_EQ(rocket_list.size(), 2);
  EXPECT_EQ(current_music_track(), 3);
  EXPECT_EQ(count("rocket"), 1);
  int frames = 0;
  // The limit on frames turns a phase that never ends into a failure instead of a hang.
  while (play_phase != 3 && frames < 2000) {
    play_update();
    ++frames;
  }
  ASSERT_EQ(play_phase, 3) << "the round never reached the tally";
  EXPECT_EQ(swarm_alpha, 1.0f);
  // The ship has flown out over the top edge.
  EXPECT_LT(the_player.y, -25.0f);
  play_update();
  EXPECT_EQ(play_phase, 3);  // waits for a click
  game_input().press_mouse(1);
  play_update();
  EXPECT_EQ(play_phase, 0);
  EXPECT_EQ(the_player.level, 2);
  // CAT gives 30, three cells at 10 points; the other 730 are added between the last letter and
  // the start of round two.
  EXPECT_EQ(the_player.score, 30 + 730);
  EXPECT_EQ(the_player.time, 60);
  EXPECT_EQ(the_player.guess, 12);
  EXPECT_EQ(lbee_list.size(), 26);
  EXPECT_EQ(rocket_list.size(), 0);
  EXPECT_EQ(current_music_track(), 1);
}

TEST_F(round_test, a_loss_in_the_same_frame_is_not_a_win) {
  settled_round("CAT");
  shoot("C");
  shoot("A");
  the_player.time = 1;
  // The last letter and the clock's last second in one frame.
  delay_ms(1001);
  game_input().pointer_x = static_cast<int>(bee("T")->x);
  game_input().pointer_y = static_cast<int>(bee("T")->y);
  // The press is left waiting rather than judged through shoot, so that play_update meets the shot
  // and the run-out clock in the same frame. With the win taken first, phase 1 and two rockets
  // would follow.
  game_input().press_mouse(1);
  play_update();
  EXPECT_EQ(game_mode, MODE_DYING);
  EXPECT_EQ(play_phase, 0);
  EXPECT_EQ(rocket_list.size(), 0);
}

TEST_F(round_test, passing_the_best_score_sounds_once_per_game) {
  // B brings 10, still under 15. The double O brings 30, which passes it and sets new_bs; K then
  // raises the best score to 40 without a second fanfare.
  the_player.best_sc = 15;
  settled_round("BOOK");
  shoot("B");
  play_update();
  EXPECT_EQ(the_player.best_sc, 15);
  EXPECT_EQ(count("good"), 1);  // the right letter
  shoot("O");
  play_update();
  EXPECT_EQ(the_player.best_sc, 30);
  EXPECT_EQ(the_player.new_bs, 1);
  EXPECT_EQ(count("good"), 3);  // the letter and the fanfare
  shoot("K");
  play_update();
  EXPECT_EQ(the_player.best_sc, 40);
  EXPECT_EQ(count("good"), 4);  // only the letter
  // A new game clears the mark that the fanfare has sounded but keeps the best score.
  player_tag::reset(true);
  EXPECT_EQ(the_player.new_bs, 0);
  EXPECT_EQ(the_player.best_sc, 40);
}

TEST_F(round_test, reset_keeps_the_game_or_starts_a_new_one) {
  the_player.score = 500;
  the_player.level = 4;
  the_player.new_bs = 1;
  play_phase = 2;
  // Given false, score, level and phase survive; given true, they return to their starting values.
  player_tag::reset(false);
  EXPECT_EQ(the_player.score, 500);
  EXPECT_EQ(the_player.level, 4);
  EXPECT_EQ(the_player.new_bs, 1);
  EXPECT_EQ(play_phase, 2);
  EXPECT_EQ(mouse_x(), 320);
  EXPECT_EQ(mouse_y(), 98);
  player_tag::reset(true);
  EXPECT_EQ(the_player.score, 0);
  EXPECT_EQ(the_player.level, 1);
  EXPECT_EQ(the_player.lives, 3);
  EXPECT_EQ(play_phase, 0);
}

TEST_F(round_test, set_death_zeroes_only_what_ran_out) {
  the_player.time = 33;
  the_player.guess = 7;
  // The argument says what ran out: true empties the clock, false the tries. The other value is
  // left as it stood.
  player_tag::set_death(true);
  EXPECT_EQ(the_player.time, 0);
  EXPECT_EQ(the_player.guess, 7);
  the_player.time = 33;
  player_tag::set_death(false);
  EXPECT_EQ(the_player.time, 33);
  EXPECT_EQ(the_player.guess, 0);
}

TEST_F(round_test, fire_inputs_are_asked_in_order_one_shot_a_frame) {
  settled_round("BOOK");
  game_input().press_mouse(1);
  game_input().press_key(162);
  // Two inputs are waiting and each call uses up one, so the third call finds nothing to fire.
  the_player.get_inputs(false);
  EXPECT_EQ(count("shoot"), 1);
  the_player.get_inputs(false);
  EXPECT_EQ(count("shoot"), 2);
  the_player.get_inputs(false);
  EXPECT_EQ(count("shoot"), 2);
}

TEST_F(round_test, a_wave_shot_hits_attack_bees_and_never_letters) {
  settled_round("BOOK");
  attack_wave = 1;
  for (float x : {100.0f, 120.0f, 126.0f}) {
    auto b = std::make_unique<abee_tag>();
    b->x = x;
    b->y = 200.0f;
    // The list takes over ownership here; b is empty afterwards.
    abee_list.add(std::move(b));
  }
  game_input().press_mouse(1);
  // The pointer is 1, 19 and 25 pixels from the bees sideways and 24 from all of them in height.
  // The box is again strict but wider than for letters: 24 hits, 25 does not, and one shot can
  // take several bees.
  game_input().pointer_x = 101;
  game_input().pointer_y = 224;
  the_player.get_inputs(attack_wave);
  EXPECT_EQ(wave_hits, 2);  // 25 px away (x 126) is not a hit
  EXPECT_EQ(abee_list.size(), 1);
  EXPECT_EQ(the_player.guess, 12);
  EXPECT_EQ(lbee_list.size(), 26);
}

TEST_F(round_test, a_new_ring_holds_the_alphabet_in_order) {
  std::vector<std::string> letters;
  std::vector<float> angles;
  lbee_list.each([&](const lbee_tag& b) {
    letters.push_back(b.letter);
    angles.push_back(b.angle);
    EXPECT_TRUE(b.fr_ctr == 0 || b.fr_ctr == 1);
  });
  ASSERT_EQ(letters.size(), 26u);
  EXPECT_EQ(letters.front(), "A");
  EXPECT_EQ(letters.back(), "Z");
  EXPECT_EQ(angles[0], 0.0f);
  EXPECT_EQ(angles[1], 13.8f);
  // 25 steps of 13.8 degrees make 345, so the gap from Z back to A is 15 degrees, a little wider
  // than the rest. The tolerance allows for float rounding.
  EXPECT_NEAR(angles[25], 345.0f, 0.001f);
}

TEST_F(round_test, a_settled_bee_aims_at_its_letter) {
  swarm_radius = 120;
  swarm_spin = 0.2f;
  swarm_alpha = 1.0f;
  lbee_tag one;
  one.angle = 90.0f;
  one.letter = "Q";
  one.update();
  // Angle 90 points right from the centre at 320. A settled bee stands 142 out, the radius of 120
  // plus 22, where its letter is drawn.
  EXPECT_NEAR(one.x, 462.0f, 0.001f);
  EXPECT_NEAR(one.y, 240.0f, 0.001f);
  // The angle advances by the spin only after the place is worked out: from 90.2 degrees, y would
  // already be about half a pixel off 240.
  EXPECT_EQ(one.angle, 90.2f);
  swarm_spin = 4.0f;
  one.angle = 90.0f;
  one.update();
  EXPECT_NEAR(one.x, 440.0f, 0.001f);  // moving: the bee's own place
}

// The frame in which a round is lost judges no shot of its own: the loss
// comes first (the clock or a striking attack bee), the fire input after it.
struct lost_frame_case {
  const char* name;
  int attack_mode;
  std::string letter;  // the letter under the pointer; empty: an attack bee there instead
  bool by_joystick;
  int mode_after;
};

void PrintTo(const lost_frame_case& c, std::ostream* os) { *os << c.name; }

class lost_frame_test : public round_test, public ::testing::WithParamInterface<lost_frame_case> {
 protected:
  void TearDown() override {
    game_input().detach_joystick();
    stop_channel(music_channel);
    attack_mode = 0;
  }

  // An attack wave with one bee on the ship and one under the pointer.
  static void wave_striking_the_ship() {
    attack_wave = 1;
    abee_launched = 100;  // no more launches
    for (const float y : {440.0f, 200.0f}) {
      auto b = std::make_unique<abee_tag>();
      // One bee goes onto the ship, so the_player.x must be set before this call. The exact float
      // comparison holds because y is the very literal it is compared with.
      b->x = y == 440.0f ? the_player.x : 100.0f;
      b->y = y;
      b->angle = 180.0f;
      b->alpha = 1.0f;
      b->scale = 0.8f;
      abee_list.add(std::move(b));
    }
    game_input().pointer_x = 100;
    // Two pixels from the second bee and so inside the hit box: a shot judged in this frame would
    // raise wave_hits.
    game_input().pointer_y = 198;
  }
};

TEST_P(lost_frame_test, judges_no_shot_after_the_loss) {
  const lost_frame_case& c = GetParam();
  attack_mode = c.attack_mode;
  settled_round("CAT");
  the_player.x = 320.0f;
  the_player.y = 440.0f;
  if (c.letter.empty()) {
    wave_striking_the_ship();
  } else {
    the_player.time = 1;
    delay_ms(1001);  // the clock's last second runs out in this frame
    game_input().pointer_x = static_cast<int>(bee(c.letter)->x);
    game_input().pointer_y = static_cast<int>(bee(c.letter)->y);
  }
  if (c.by_joystick) {
    game_input().joystick_attached = true;
    game_input().press_joy(0);
  } else {
    game_input().press_mouse(1);
  }
  // Taken before the frame, because a wrong letter in attack mode would start a wave with its
  // music on this channel.
  const Channel music_before = music_channel;
  play_update();

  EXPECT_EQ(game_mode, c.mode_after);
  EXPECT_EQ(the_player.score, 0);
  EXPECT_EQ(the_player.guess, 12);
  // Both kinds of shot are covered: a judged letter would remove a bee from the ring, and a judged
  // attack bee would count in wave_hits.
  EXPECT_EQ(lbee_list.size(), 26);
  EXPECT_EQ(wave_hits, 0);
  EXPECT_EQ(count("good") + count("wrong") + count("beehit"), 0);
  EXPECT_EQ(attack_wave, c.letter.empty() ? 1 : 0);
  EXPECT_EQ(music_channel, music_before) << "a music track started after the loss";
}

// A run-out clock leads to MODE_DYING, a striking attack bee straight to MODE_GAME_OVER.
INSTANTIATE_TEST_SUITE_P(
    shots, lost_frame_test,
    ::testing::Values(
        lost_frame_case{"clock_runs_out_under_a_right_letter", 0, "C", false, MODE_DYING},
        lost_frame_case{"clock_runs_out_under_a_wrong_letter", 0, "Z", false, MODE_DYING},
        lost_frame_case{"clock_runs_out_under_a_wrong_letter_in_attack_mode", 1, "Z", false, MODE_DYING},
        lost_frame_case{"clock_runs_out_under_a_joystick_shot", 0, "A", true, MODE_DYING},
        lost_frame_case{"an_attack_bee_strikes_during_a_joystick_shot", 1, "", true, MODE_GAME_OVER}),
    [](const ::testing::TestParamInfo<lost_frame_case>& test) { return std::string(test.param.name); });

TEST_F(round_test, a_new_round_draws_no_letter_before_its_ring_settles) {
  settled_round("CAT");  // the round before ended on a settled ring
  player_tag::reset(0);
  // Wipes what earlier drawing left, so lit pixels can only come from the frame under test.
  cls();
  play_update();
  // Everything of the ring is still invisible; only the ship and its
  // crosshair at (320, 98) are drawn.
  const raster& frame = frame_raster();
  int lit = 0;
  // Starts 25 rows below the crosshair's centre at 98 and ends above the ship. The mask ignores
  // the alpha byte, so black counts as unlit.
  for (int y = 123; y < 400; ++y)
    for (int x = 0; x < 640; ++x) lit += (frame.pixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_EQ(lit, 0) << "letters drawn over the invisible ring";
  lbee_list.each([](const lbee_tag& b) {
    // 40 is the radius of a new ring. Bees still aimed at their letters would stand farther out.
    EXPECT_NEAR(std::hypot(b.x - 320.0f, b.y - 240.0f), 40.0f, 0.01f) << b.letter << " stands off its bee";
  });
}

// The game's millisecond clock is 32 bits wide: it turns negative after 24.8
// days of uptime and wraps to 0 after 49.7.
struct clock_case {
  const char* name;
  std::uint32_t reading;
};

void PrintTo(const clock_case& c, std::ostream* os) { *os << c.name; }

class round_clock_wrap_test : public round_test, public ::testing::WithParamInterface<clock_case> {
 protected:
  void SetUp() override {
    round_test::SetUp();
    reading_at_start_ = static_cast<std::uint32_t>(millisecs());
  }
  // Later tests find the clock reading as before.
  void TearDown() override { run_clock_to(reading_at_start_); }

  // The clock only runs forward: on to the wanted reading, wrapping if need be.
  static void run_clock_to(std::uint32_t reading) {
    // Unsigned subtraction gives the distance forward even across the wrap: from 4294967290 to 5
    // it is 11.
    std::uint32_t ahead = reading - static_cast<std::uint32_t>(millisecs());
    while (ahead > 0) {
      // delay_ms takes a signed int, so a long way is covered in steps of at most 2^30 ms, which
      // fit.
      const std::uint32_t step = std::min<std::uint32_t>(ahead, 1u << 30);
      delay_ms(static_cast<int>(step));
      ahead -= step;
    }
  }

 private:
  std::uint32_t reading_at_start_ = 0;
};

TEST_P(round_clock_wrap_test, ticks_once_a_second) {
  run_clock_to(GetParam().reading);
  // Restarts the current second at the new reading; otherwise the jump itself would count as
  // elapsed time.
  time_tick_ms = millisecs();
  const int start = the_player.time;
  // Integer division gives the expected ticks: quarters 1 to 4 none, 5 to 9 one, 10 to 12 two. The
  // ring is still growing in these frames, and the clock runs regardless.
  for (int quarter = 1; quarter <= 12; ++quarter) {  // three seconds in quarter seconds
    delay_ms(250);
    play_update();
    // Ticks after 1250 ms and after 2500 ms, each more than a second after the last.
    ASSERT_EQ(the_player.time, start - quarter / 5) << "after " << quarter * 250 << " ms";
  }
  EXPECT_EQ(game_mode, MODE_PLAY);
}

// The last two cases start 600 ms before the sign change and before the wrap, so the third quarter
// second crosses it and the first tick has to be measured over the boundary.
INSTANTIATE_TEST_SUITE_P(uptime, round_clock_wrap_test,
                         ::testing::Values(clock_case{"far_from_any_wrap", 600000u},
                                           clock_case{"the_reading_turns_negative", (1u << 31) - 600u},
                                           clock_case{"the_reading_wraps_to_zero", 0u - 600u}),
                         [](const ::testing::TestParamInfo<clock_case>& test) {
                           return std::string(test.param.name);
                         });

}  // namespace
