// Stars, particles, explosions and smoke: creation, motion and lifetimes.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "play/explosion.h"
#include "play/particle.h"
#include "play/smoke.h"
#include "play/star.h"
#include "play/state.h"
#include "tests/support/game_fixture.h"

namespace {

// Drives the stars, particles, explosions and smoke through their create functions and update_all,
// then reads the actors back out of the shared lists. To predict random start values, a test seeds
// the generator, makes the same draws in the same order as the create function, and seeds again
// with the same number before creating. Motion tests overwrite the random fields with fixed
// values, so that one update has an exact result. Lifetime tests count the updates until the list
// is empty.
class effects_test : public game_test {};

// Runs update_all until the list is empty; the number of runs is the number of
// times each of its actors was drawn.
template <class List, class Update>
int updates_until_empty(const List& list, Update update_all, int limit = 1000) {
  int runs = 0;
  // The limit ends the loop if an actor never leaves. The count returned is then the limit itself,
  // which fails the exact counts the callers expect.
  while (!list.empty() && runs < limit) {
    update_all();
    ++runs;
  }
  return runs;
}

// Keeps the address of the first item visited and ignores the rest. The list must hold at least
// one item, since the result is dereferenced without a check.
template <class T>
const T& first_of(const actor_list<T>& list) {
  const T* found = nullptr;
  list.each([&found](const T& item) {
    if (found == nullptr) found = &item;
  });
  return *found;
}

// Keeps the last item visited, so it is meant for a list of exactly one. The reference is good
// only while that actor stays in its list; tests that update until the actor is gone must read it
// before the last update.
template <class T>
T& only_of(actor_list<T>& list) {
  T* found = nullptr;
  list.walk([&found](T& item) { found = &item; });
  return *found;
}

// The drawing state is shared by everything drawn in the frame. An actor that left its own
// rotation, scale or alpha behind would distort whatever is drawn next.
void expect_transform_reset() {
  const draw_state& s = frame_raster().state;
  EXPECT_EQ(s.rotation, 0.0f);
  EXPECT_EQ(s.scale_x, 1.0f);
  EXPECT_EQ(s.scale_y, 1.0f);
  EXPECT_EQ(s.alpha, 1.0f);
}

}  // namespace

TEST_F(effects_test, stars_fall_in_three_classes_from_their_random_draws) {
  seed_rnd(99);
  const float x = static_cast<float>(rnd(0, 640));
  const float y = static_cast<float>(rnd(0, 480));
  const int rotation = static_cast<int>(rnd(0, 360));
  // The cast drops the fraction, so a draw from 1 up to 4 gives 1, 2 or 3, the three speeds
  // checked below.
  const int k = static_cast<int>(rnd(1, 4));
  seed_rnd(99);
  star_tag::create_all(1);
  const star_tag& first = first_of(star_list);
  EXPECT_EQ(first.x, x);
  EXPECT_EQ(first.y, y);
  EXPECT_EQ(first.rotation, rotation);
  EXPECT_EQ(first.speed, static_cast<float>(k));

  // A second call adds to the list and does not replace it: 1 + 289 = 290.
  star_tag::create_all(289);
  ASSERT_EQ(star_list.size(), 290);
  std::set<float> speeds;
  star_list.each([&speeds](const star_tag& s) {
    speeds.insert(s.speed);
    // Size follows speed: speeds 1, 2 and 3 give scales of about 0.1, 0.2 and 0.3.
    EXPECT_EQ(s.scale, 0.1f * s.speed);
    EXPECT_TRUE(s.x >= 0.0f && s.x < 640.0f && s.y >= 0.0f && s.y < 480.0f);
    EXPECT_TRUE(s.rotation >= 0 && s.rotation < 360);
  });
  EXPECT_EQ(speeds, (std::set<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(effects_test, a_star_past_500_comes_back_above_the_screen) {
  star_tag::create_all(1);
  star_tag& s = only_of(star_list);
  s.x = 100.0f;
  s.y = 499.0f;
  s.speed = 1.0f;
  s.scale = 0.1f;
  s.rotation = 30;

  star_tag::update_all();  // reaches exactly 500: not yet past it
  EXPECT_EQ(s.y, 500.0f);
  EXPECT_EQ(s.x, 100.0f);
  EXPECT_EQ(s.rotation, 35);
  expect_transform_reset();

  // 500 + 1 = 501 is past the limit, so the same star is put back at -20 with a new random x.
  // Speed and scale stay, and the rotation runs on from 35 to 40.
  star_tag::update_all();
  EXPECT_EQ(s.y, -20.0f);
  EXPECT_TRUE(s.x >= 0.0f && s.x < 640.0f);
  EXPECT_NE(s.x, 100.0f);
  EXPECT_EQ(s.speed, 1.0f);
  EXPECT_EQ(s.scale, 0.1f);
  EXPECT_EQ(s.rotation, 40);
  EXPECT_EQ(star_list.size(), 1);
}

TEST_F(effects_test, a_star_turns_5_degrees_a_frame_within_one_turn_for_ever) {
  // Kept within one turn, the count can run for any length of play.
  star_tag::create_all(1);
  star_tag& s = only_of(star_list);
  // 345 passes the full turn on the third update: 350, 355, then 360 becomes 0, then 5.
  s.rotation = 345;
  std::vector<int> seen;
  for (int frame = 0; frame < 4; ++frame) {
    star_tag::update_all();
    seen.push_back(s.rotation);
  }
  EXPECT_EQ(seen, (std::vector<int>{350, 355, 0, 5}));
}

TEST_F(effects_test, particles_start_upward_from_their_random_draws) {
  // A count of zero or below creates nothing.
  particle_tag::create_em(10.0f, 20.0f, 0, 4);
  particle_tag::create_em(10.0f, 20.0f, -3, 4);
  EXPECT_TRUE(particle_list.empty());

  seed_rnd(7);
  // The order of these four draws matters: swapping two of them would hand each the other's random
  // number.
  const float angle = static_cast<float>(rnd(0, 360));
  const float xstp = static_cast<float>(rnd(-2.5, 2.5));
  const float ystp = static_cast<float>(rnd(-2.5, -1.5));
  const float scale = static_cast<float>(rnd(0.1, 0.4));
  seed_rnd(7);
  particle_tag::create_em(100.0f, 200.0f, 40, 3);
  ASSERT_EQ(particle_list.size(), 40);
  const particle_tag& first = first_of(particle_list);
  EXPECT_EQ(first.angle, angle);
  EXPECT_EQ(first.xstp, xstp);
  EXPECT_EQ(first.ystp, ystp);
  EXPECT_EQ(first.scale, scale);
  particle_list.each([](const particle_tag& p) {
    EXPECT_EQ(p.x, 100.0f);
    EXPECT_EQ(p.y, 200.0f);
    EXPECT_EQ(p.frame, 3);
    EXPECT_TRUE(p.xstp >= -2.5f && p.xstp < 2.5f);
    // The vertical step is negative for each particle, and y grows downward, so all of them start
    // by rising.
    EXPECT_TRUE(p.ystp >= -2.5f && p.ystp < -1.5f);
    EXPECT_TRUE(p.scale >= 0.1f && p.scale < 0.4f);
  });
}

TEST_F(effects_test, a_particle_moves_then_falls_faster) {
  particle_tag::create_em(100.0f, 200.0f, 1, 4);
  particle_tag& p = only_of(particle_list);
  p.xstp = 1.5f;
  p.ystp = -2.0f;
  p.angle = 10.0f;
  particle_tag::update_all();
  EXPECT_EQ(p.x, 101.5f);
  EXPECT_EQ(p.y, 198.0f);
  // The move uses the old step and gravity is added afterwards: y goes 200 - 2 = 198, and only
  // then does the step become -1.96.
  EXPECT_EQ(p.ystp, -2.0f + 0.04f);
  EXPECT_EQ(p.angle, 25.0f);
  expect_transform_reset();
}

TEST_F(effects_test, a_particle_leaves_at_the_sides_and_bottom_but_not_the_top) {
  struct edge_case {
    float x, y;
    bool stays;
  };
  // The limits themselves are still inside: 0, 640 and 480 stay, a tenth of a pixel beyond leaves.
  // A particle far above the top stays because it will fall back.
  const edge_case cases[] = {
      {0.0f, 200.0f, true},   {-0.1f, 200.0f, false},  {640.0f, 200.0f, true},  {640.1f, 200.0f, false},
      {320.0f, 480.0f, true}, {320.0f, 480.1f, false}, {320.0f, -300.0f, true},
  };
  for (const edge_case& c : cases) {
    particle_list.clear();
    particle_tag::create_em(c.x, c.y, 1, 4);
    particle_tag& p = only_of(particle_list);
    // With no speed, the update judges the very position given in the case, as gravity changes the
    // step only after the move.
    p.xstp = 0.0f;
    p.ystp = 0.0f;
    particle_tag::update_all();
    EXPECT_EQ(particle_list.size(), c.stays ? 1 : 0) << "at " << c.x << ", " << c.y;
  }
}

TEST_F(effects_test, a_particle_thrown_up_falls_back_and_leaves_below_the_screen) {
  particle_tag::create_em(320.0f, 400.0f, 1, 4);
  particle_tag& p = only_of(particle_list);
  p.xstp = 0.0f;
  p.ystp = -2.0f;
  float highest = p.y;
  for (int frame = 0; frame < 1000; ++frame) {
    // Worked out before the update, because the update that takes the particle past 480 also
    // removes it and p can't be read afterwards.
    const bool leaves = p.y + p.ystp > 480.0f;
    highest = std::min(highest, p.y);
    particle_tag::update_all();
    if (leaves) break;
    ASSERT_EQ(particle_list.size(), 1) << "frame " << frame;
  }
  EXPECT_TRUE(particle_list.empty());
  // Steps of 2.00, 1.96 and so on down to 0.04 add up to 51 pixels, so the peak is near 349, well
  // above the 360 line.
  EXPECT_LT(highest, 360.0f);
}

TEST_F(effects_test, explosions_come_small_or_large) {
  struct kind_case {
    int small;
    float scale1, scale2;
  };
  // Small explosions start with both scales lower than large ones.
  for (const kind_case& c : {kind_case{1, 1.0f, 0.1f}, kind_case{0, 4.0f, 0.8f}}) {
    explosion_list.clear();
    seed_rnd(31);
    const float angle1 = static_cast<float>(rnd(0, 360));
    const int angle2 = static_cast<int>(rnd(0, 360));
    seed_rnd(31);
    explosion_tag::create_it(50.0f, 60.0f, c.small);
    const explosion_tag& e = first_of(explosion_list);
    EXPECT_EQ(e.x, 50.0f);
    EXPECT_EQ(e.y, 60.0f);
    EXPECT_EQ(e.scale1, c.scale1);
    EXPECT_EQ(e.scale2, c.scale2);
    EXPECT_EQ(e.alpha, 1.0f);
    EXPECT_EQ(e.angle1, angle1);
    EXPECT_EQ(e.angle2, angle2);
  }
}

TEST_F(effects_test, an_explosion_is_drawn_101_times_with_the_small_flash_for_51) {
  struct life_case {
    int small;
    int flash_draws;
    float last_ring_scale;
  };
  for (const life_case& c : {life_case{1, 51, 1.1f}, life_case{0, 101, 1.8f}}) {
    explosion_list.clear();
    explosion_tag::create_it(320.0f, 240.0f, c.small);
    explosion_tag& e = only_of(explosion_list);
    e.angle1 = 10.0f;
    e.angle2 = 10;
    int flash_draws = 0;
    float ring_scale = 0.0f;
    const int draws = updates_until_empty(explosion_list, [&] {
      // Scales are read before the update: they belong to the coming draw, and the last update
      // destroys the explosion that e refers to.
      if (e.scale1 > 0.0f) ++flash_draws;
      ring_scale = e.scale2;
      const bool first = e.alpha == 1.0f;
      explosion_tag::update_all();
      if (first) {
        EXPECT_EQ(e.angle1, 15.0f);  // the flash turns clockwise
        // 10 - 15 = -5: this angle is not brought back into the range 0 to 359.
        EXPECT_EQ(e.angle2, -5);     // the ring anticlockwise
        expect_transform_reset();
      }
    });
    EXPECT_EQ(draws, 101) << "small " << c.small;
    EXPECT_EQ(flash_draws, c.flash_draws) << "small " << c.small;
    // The ring grows by 1.0 between the first draw and the 101st, from 0.1 to 1.1 or from 0.8 to
    // 1.8. Rounding adds up over so many steps, hence the tolerance.
    EXPECT_NEAR(ring_scale, c.last_ring_scale, 1e-4) << "small " << c.small;
  }
}

TEST_F(effects_test, a_smoke_puff_swells_whitens_and_fades_over_81_draws) {
  seed_rnd(5);
  const float angle = static_cast<float>(rnd(0, 360));
  seed_rnd(5);
  smoke_tag::create_it(30.0f, 40.0f);
  smoke_tag& s = only_of(smoke_list);
  EXPECT_EQ(s.angle, angle);
  EXPECT_EQ(s.x, 30.0f);
  EXPECT_EQ(s.y, 40.0f);
  EXPECT_EQ(s.alpha, 0.8f);

  int n = 0;
  const int draws = updates_until_empty(smoke_list, [&] {
    ++n;
    // The tint rises by 5 a draw from 0: draw 51 has 250, draw 52 reaches 255 and it stays there.
    const int hue = n <= 51 ? 5 * (n - 1) : 255;
    EXPECT_EQ(s.hue, hue) << "draw " << n;
    // The size holds for 11 draws, then grows by 0.04 a draw: 0.24 at draw 12, 0.96 at draw 30,
    // and exactly 1 from draw 31 on.
    if (n <= 11) {
      EXPECT_EQ(s.scale, 0.2f) << "draw " << n;
    } else if (n < 31) {
      EXPECT_NEAR(s.scale, 0.2f + 0.04f * static_cast<float>(n - 11), 1e-5) << "draw " << n;
      EXPECT_LT(s.scale, 1.0f) << "draw " << n;
    } else {
      EXPECT_EQ(s.scale, 1.0f) << "draw " << n;
    }
    smoke_tag::update_all();
    if (n == 1) {
      expect_transform_reset();
      const draw_state& st = frame_raster().state;
      EXPECT_EQ(st.r + st.g + st.b, 3 * 255);  // the tint goes back to white
    }
  });
  EXPECT_EQ(draws, 81);
}

TEST_F(effects_test, erasing_the_actors_spares_the_stars_and_the_word) {
  star_tag::create_all(5);
  abee_tag::create_it();
  lbee_list.add(std::make_unique<lbee_tag>());
  laser_tag::create_it(100.0f, 100.0f);
  smoke_tag::create_it(1.0f, 2.0f);
  rocket_tag::create_it(320.0f, 440.0f);
  particle_tag::create_em(1.0f, 2.0f, 3, 4);
  explosion_tag::create_it(1.0f, 2.0f, 1);
  // One uncovered and one hidden cell, so that both clearing the word and revealing it would be
  // noticed.
  word_letters[0] = "B";
  word_letters[1] = "?";

  erase_all_actors();

  EXPECT_TRUE(abee_list.empty());
  EXPECT_TRUE(lbee_list.empty());
  EXPECT_TRUE(laser_list.empty());
  EXPECT_TRUE(smoke_list.empty());
  EXPECT_TRUE(rocket_list.empty());
  EXPECT_TRUE(particle_list.empty());
  EXPECT_TRUE(explosion_list.empty());
  EXPECT_EQ(star_list.size(), 5);
  EXPECT_EQ(word_letters[0], "B");
  EXPECT_EQ(word_letters[1], "?");
}
