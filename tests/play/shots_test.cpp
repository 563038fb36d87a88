// The laser's trace and the rockets that finish a round on the queen.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "play/explosion.h"
#include "play/laser.h"
#include "play/media.h"
#include "play/particle.h"
#include "play/rocket.h"
#include "play/round.h"
#include "play/smoke.h"
#include "play/sound_log.h"
#include "play/state.h"
#include "play/words.h"
#include "tests/support/game_fixture.h"

namespace {

// Fires lasers and rocket pairs, steps them frame by frame and checks the shared state they leave:
// the item lists, play_phase, queen_y, the sound log and the drawn frame. The fixture puts the
// queen at (320, 240) with an empty log. The rocket helpers run phase 1 until it ends, then
// compare the blast with the queen's place. The lists and the phase are global, so tests with
// several cases clear them in between. Later tests launch through play_update from a completed
// word, and a last loop tries 6500 launches without the game fixture.
class shots_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    queen_x = 320;
    queen_y = 240.0f;
    clear_sound_log();
  }
};

std::vector<std::string> sounds_played() {
  std::vector<std::string> names;
  for (const sound_event& e : sound_events()) names.push_back(e.name);
  return names;
}

// Gives pointers to the list's own items in walk order, so they may be used only while those items
// stay listed. For a fresh rocket pair the left one comes first.
template <class T>
std::vector<T*> items_of(actor_list<T>& list) {
  std::vector<T*> items;
  list.walk([&items](T& item) { items.push_back(&item); });
  return items;
}

// Draws the laser until it goes, keeping the lower end and opacity of each drawing.
struct laser_drawings {
  std::vector<float> sy, alpha;
};

// Each pass notes the laser before updating it, so entry 0 is its state at creation and the number
// of entries is the number of frames it was drawn.
laser_drawings fire_and_watch(float ey) {
  laser_list.clear();
  laser_tag::create_it(320.0f, ey);
  laser_tag& l = *items_of(laser_list).front();
  laser_drawings seen;
  // The list is tested before l is read, because an update may have removed the laser.
  while (!laser_list.empty() && seen.sy.size() < 100) {
    seen.sy.push_back(l.sy);
    seen.alpha.push_back(l.alpha);
    laser_tag::update_all();
  }
  return seen;
}

struct round_end {
  int frames = 0;
  int rockets_left = -1;  // rockets still flying when the phase changed
};

// Phase 1 as the round flow runs it: the rockets, then the queen rising.
round_end fly_rockets_from(float ship_x) {
  rocket_tag::create_it(ship_x, 440.0f);
  play_phase = 1;
  round_end result;
  while (play_phase == 1 && result.frames < 3000) {
    rocket_tag::update_all();
    ++result.frames;
    // The queen rises only while the phase is still 1. On the frame of the strike she stays put,
    // so queen_y is still exactly where the blast was made.
    if (play_phase == 1) queen_y -= 0.5f;
  }
  result.rockets_left = rocket_list.size();
  return result;
}

// Expects the log and both lists to hold nothing but this one blast, so a caller must have emptied
// them first. It compares with the present queen_y, so the queen must not move between the strike
// and the call.
void expect_large_blast_on_the_queen() {
  EXPECT_EQ(sounds_played(), (std::vector<std::string>{"explode", "flyout"}));
  ASSERT_EQ(explosion_list.size(), 1);
  const explosion_tag& e = *items_of(explosion_list).front();
  EXPECT_EQ(e.x, static_cast<float>(queen_x));
  EXPECT_EQ(e.y, queen_y);
  EXPECT_EQ(e.scale1, 4.0f);
  EXPECT_EQ(particle_list.size(), 20);
  particle_list.each([](const particle_tag& p) {
    EXPECT_EQ(p.frame, 4);
    EXPECT_EQ(p.x, static_cast<float>(queen_x));
    EXPECT_EQ(p.y, queen_y);
  });
}

}  // namespace

TEST_F(shots_test, a_laser_lives_until_its_end_passes_the_aim_or_it_fades) {
  struct aim_case {
    float ey;
    int draws;
  };
  // The lower end starts at 412 and rises 10 a frame. Aimed at 300 it is drawn 12 times, at 412 to
  // 302, and the next step to 292 is past the aim. Aimed at 0 the fade of 0.04 a frame ends it
  // first, after 25 drawings. An aim at or below the start leaves one drawing.
  for (const aim_case& c : {aim_case{300.0f, 12}, aim_case{162.0f, 25}, aim_case{0.0f, 25},
                            aim_case{412.0f, 1}, aim_case{450.0f, 1}}) {
    const laser_drawings seen = fire_and_watch(c.ey);
    ASSERT_EQ(static_cast<int>(seen.sy.size()), c.draws) << "aimed at " << c.ey;
    for (int k = 0; k < c.draws; ++k) EXPECT_EQ(seen.sy[k], 412.0f - 10.0f * static_cast<float>(k));
    EXPECT_EQ(seen.alpha.front(), 1.0f);
  }
  // After 24 fades, 1 - 24 * 0.04 leaves 0.04. The tolerance is needed because 0.04 has no exact
  // binary form.
  EXPECT_NEAR(fire_and_watch(162.0f).alpha.back(), 0.04f, 1e-5);
}

TEST_F(shots_test, a_laser_draws_a_bright_centre_between_dimmer_sides) {
  cls();
  laser_tag::create_it(320.0f, 300.0f);
  laser_tag::update_all();
  const raster& frame = frame_raster();
  EXPECT_EQ(frame.pixel(320, 350), 0x14FA14u);
  EXPECT_EQ(frame.pixel(319, 350), 0x14C814u);
  EXPECT_EQ(frame.pixel(321, 350), 0x14C814u);
  EXPECT_EQ(frame.pixel(322, 350), 0u);
  EXPECT_EQ(frame.pixel(320, 290), 0u);  // nothing above the aimed point
  // The drawing state is shared, so the laser must put the opacity back or whatever is drawn next
  // would be faded too.
  EXPECT_EQ(frame.state.alpha, 1.0f);
}

TEST_F(shots_test, lasers_fired_in_turn_fade_on_their_own_clocks) {
  laser_tag::create_it(100.0f, 50.0f);
  for (int i = 0; i < 5; ++i) laser_tag::update_all();
  laser_tag::create_it(200.0f, 50.0f);
  laser_tag::update_all();
  const std::vector<laser_tag*> lasers = items_of(laser_list);
  ASSERT_EQ(lasers.size(), 2u);
  EXPECT_EQ(lasers[0]->sy, 352.0f);
  EXPECT_EQ(lasers[1]->sy, 402.0f);
  EXPECT_NEAR(lasers[1]->alpha, 0.96f, 1e-6);
  EXPECT_LT(lasers[0]->alpha, lasers[1]->alpha);
}

TEST_F(shots_test, two_rockets_leave_48_apart_heading_up) {
  rocket_tag::create_it(300.0f, 440.0f);
  const std::vector<rocket_tag*> rockets = items_of(rocket_list);
  ASSERT_EQ(rockets.size(), 2u);
  EXPECT_EQ(rockets[0]->x, 276.0f);
  EXPECT_EQ(rockets[1]->x, 324.0f);
  for (const rocket_tag* r : rockets) {
    EXPECT_EQ(r->y, 440.0f);
    EXPECT_EQ(r->angle, 0.0f);
  }
}

TEST_F(shots_test, a_rocket_steers_toward_the_queen_and_smokes) {
  struct steer_case {
    float x;
    float angle;
  };
  for (const steer_case& c :
       {steer_case{300.0f, 1.5f}, steer_case{340.0f, -1.5f}, steer_case{320.0f, 0.0f}}) {
    rocket_list.clear();
    smoke_list.clear();
    // The left rocket starts 24 left of the launch x, so adding 24 puts it at c.x. The right one
    // is removed so that only one rocket steers and smokes.
    rocket_tag::create_it(c.x + 24.0f, 440.0f);
    rocket_list.remove(*items_of(rocket_list).back());
    rocket_tag& r = *items_of(rocket_list).front();
    rocket_tag::update_all();
    // One update turns the rocket by 1.5 toward the queen at 320, positive when she is to its
    // right, and not at all when it is straight below her. In y it climbs 2.5, from 440 to 437.5.
    EXPECT_EQ(r.angle, c.angle) << "from x " << c.x;
    EXPECT_EQ(r.y, 437.5f);
    EXPECT_EQ(frame_raster().state.rotation, 0.0f);
    ASSERT_EQ(smoke_list.size(), 1);
    const smoke_tag& puff = *items_of(smoke_list).front();
    EXPECT_EQ(puff.x, r.x);
    EXPECT_EQ(puff.y, 437.5f);
  }
}

TEST_F(shots_test, the_left_rocket_scores_when_both_reach_the_queen) {
  play_phase = 1;
  rocket_tag::create_it(320.0f, 245.0f);
  rocket_tag::update_all();
  EXPECT_EQ(play_phase, 2);
  // The pair starts at 296 and 344. The left one is updated first and its strike moves the phase
  // to 2, after which the right one no longer strikes and stays listed.
  const std::vector<rocket_tag*> left = items_of(rocket_list);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_GT(left[0]->x, 320.0f);
  expect_large_blast_on_the_queen();
}

TEST_F(shots_test, rockets_pass_through_the_queen_outside_phase_1) {
  for (const int phase : {0, 2, 3}) {
    rocket_list.clear();
    play_phase = phase;
    rocket_tag::create_it(320.0f, 245.0f);
    rocket_tag::update_all();
    EXPECT_EQ(play_phase, phase);
    EXPECT_EQ(rocket_list.size(), 2);
    EXPECT_TRUE(explosion_list.empty());
    EXPECT_TRUE(particle_list.empty());
  }
  EXPECT_TRUE(sounds_played().empty());
}

TEST_F(shots_test, a_rocket_goes_once_more_than_10_above_the_top) {
  rocket_tag::create_it(320.0f, -7.0f);  // the pair ends at -9.5: still listed
  rocket_tag::update_all();
  EXPECT_EQ(rocket_list.size(), 2);
  rocket_tag::update_all();  // -12.0
  EXPECT_TRUE(rocket_list.empty());
  EXPECT_EQ(play_phase, 0);
  EXPECT_TRUE(explosion_list.empty());
  EXPECT_TRUE(sounds_played().empty());
}

TEST_F(shots_test, losing_both_rockets_in_phase_1_counts_as_the_strike) {
  play_phase = 1;
  rocket_tag::create_it(320.0f, -9.0f);
  // Both go from -9 to -11.5 in this update and are dropped. The emptied list ends the phase in
  // the same call, with the blast at the queen though no rocket touched her.
  rocket_tag::update_all();
  EXPECT_TRUE(rocket_list.empty());
  EXPECT_EQ(play_phase, 2);
  expect_large_blast_on_the_queen();

  // Only phase 1 waits for a strike.
  explosion_list.clear();
  particle_list.clear();
  for (const int phase : {0, 2, 3}) {
    play_phase = phase;
    rocket_tag::update_all();
    EXPECT_EQ(play_phase, phase);
  }
  EXPECT_TRUE(explosion_list.empty());
}

TEST_F(shots_test, every_launch_point_ends_the_rocket_phase) {
  // Which side launches miss rests on the queen's picture; from the ship's
  // extreme reachable positions at least one pair flies past her.
  bool some_pair_missed = false;
  for (const float ship_x : {165.0f, 470.0f, 476.0f, 320.0f}) {
    rocket_list.clear();
    explosion_list.clear();
    particle_list.clear();
    clear_sound_log();
    queen_y = 240.0f;
    const round_end end = fly_rockets_from(ship_x);
    EXPECT_EQ(play_phase, 2) << "ship at " << ship_x;
    EXPECT_LT(end.frames, 1500) << "ship at " << ship_x;
    expect_large_blast_on_the_queen();
    // A strike takes its rocket out of the pair; a pair that missed is still
    // whole, or has left the screen.
    if (end.rockets_left != 1) some_pair_missed = true;
    // A real strike leaves the other rocket flying.
    if (ship_x == 320.0f) {
      EXPECT_EQ(end.rockets_left, 1);
    }
  }
  EXPECT_TRUE(some_pair_missed);
}

namespace {

// Rockets launched by the round flow itself, from a ship at ship_x, with the
// queen at a chosen point of her sway.
struct launch_case {
  const char* name;
  int ship_x;
  int queen_angle;
};

// GoogleTest finds this by argument-dependent lookup, so it has to share launch_case's namespace.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const launch_case& c, std::ostream* os) { *os << c.name; }

class rocket_launch_test : public game_test, public ::testing::WithParamInterface<launch_case> {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
    player_tag::reset(1);
    game_mode = MODE_PLAY;
  }
  void TearDown() override { stop_channel(music_channel); }
};

// The strike's blast: the only explosion of the rockets' flight.
const explosion_tag* the_blast() {
  const explosion_tag* found = nullptr;
  explosion_list.each([&found](const explosion_tag& e) { found = &e; });
  return found;
}

}  // namespace

TEST_P(rocket_launch_test, ends_the_round_within_4_seconds_with_the_strike_in_sight) {
  reveal_word();  // the word is complete: this frame launches
  queen_angle = GetParam().queen_angle;
  move_mouse(GetParam().ship_x, 300);
  play_update();
  ASSERT_EQ(play_phase, 1);
  ASSERT_EQ(rocket_list.size(), 2);
  int frames = 0;
  // The cap is far above the 240 frames allowed, so a slow flight is still followed to its strike
  // and the failure shows its real length.
  while (play_phase == 1 && frames < 3000) {
    play_update();
    ++frames;
  }
  EXPECT_LE(frames, 240);
  ASSERT_EQ(play_phase, 2);
  ASSERT_EQ(explosion_list.size(), 1);
  const explosion_tag* blast = the_blast();
  EXPECT_EQ(blast->x, 320.0f);
  // The blast's centre must have a y of at least 56.5, so that the point 30.5 above it is still at
  // 26 or more.
  EXPECT_GE(blast->y - 30.5f, 26.0f) << "the queen struck under the status bar or above the screen";
}

INSTANTIATE_TEST_SUITE_P(
    ship_at, rocket_launch_test,
    ::testing::Values(launch_case{"the_centre", 320, 0}, launch_case{"the_leftmost_letter", 164, 42},
                      launch_case{"the_rightmost_letter", 476, 42}, launch_case{"a_left_miss", 170, 0},
                      launch_case{"a_right_miss", 470, 180}, launch_case{"far_left_circling", 100, 90},
                      launch_case{"far_right_circling", 560, 270}, launch_case{"the_left_edge", 0, 0},
                      launch_case{"the_right_edge", 639, 0}, launch_case{"beyond_the_left_edge", -5, 0}),
    [](const ::testing::TestParamInfo<launch_case>& test) { return std::string(test.param.name); });

// Phase 1 as the round flow runs it, from every x the ship can take and with
// the queen at many points of her sway, one for each random seed.
TEST(rocket_rescue_soak, no_launch_keeps_the_round_waiting) {
  start_test_platform();
  int stalls = 0, worst_frames = 0, worst_x = 0;
  float lowest_strike = 1000.0f;
  for (int ship_x = -5; ship_x <= 644; ++ship_x) {
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
      rocket_list.clear();
      explosion_list.clear();
      particle_list.clear();
      // Each launch gets its own seed: ship_x + 5 runs from 0 to 649, less than the factor 7919,
      // so no two launches give the same sum.
      seed_rnd(seed * 7919u + static_cast<std::uint32_t>(ship_x + 5));
      const int sway = 2 * static_cast<int>(rnd(0, 180));
      queen_x = 320;
      // The angle is even; 0 puts the queen at 230 and 180 puts her at 250.
      queen_y = static_cast<float>(240.0 - cos_deg(sway) * 10.0);
      play_phase = 1;
      rocket_tag::create_it(static_cast<float>(ship_x), 440.0f);
      int frames = 0;
      while (play_phase == 1 && frames < 1000) {
        rocket_tag::update_all();
        // Nothing here updates the smoke, so without this the puffs would pile up over the
        // launches.
        smoke_list.clear();
        ++frames;
        if (play_phase == 1) queen_y -= 0.5f;
      }
      if (play_phase == 1) ++stalls;
      if (frames > worst_frames) {
        worst_frames = frames;
        worst_x = ship_x;
      }
      // The queen stopped rising when the phase changed, so queen_y is her height at the strike.
      // The smallest value is the highest on the screen.
      lowest_strike = std::min(lowest_strike, queen_y);
    }
  }
  rocket_list.clear();
  explosion_list.clear();
  particle_list.clear();
  play_phase = 0;
  EXPECT_EQ(stalls, 0);
  EXPECT_LE(worst_frames, 240) << "launched from x " << worst_x;
  EXPECT_GE(lowest_strike - 30.5f, 26.0f) << "a strike under the status bar";
}
