// The sound log: the effects of a span of frames, and dropping those no
// longer read without disturbing the rest.
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "play/sound_log.h"
#include "tests/support/game_fixture.h"

namespace {

// Logs a fixed set of effects over four frames and reads them back by frame range, in full, and
// after old frames are dropped. An effect belongs to the frame in progress when it was logged, and
// flip moves on to the next one. Both ends of a range are included, and sound_events gives
// whatever has not been forgotten.
std::vector<std::string> names(std::span<const sound_event> events) {
  std::vector<std::string> out;
  for (const sound_event& e : events) out.push_back(e.name);
  return out;
}

using list = std::vector<std::string>;

class sound_log_test : public game_test {
 protected:
  // Effects in four frames from `start`: two, none, one, two.
  void SetUp() override {
    game_test::SetUp();
    start = frames_presented();
    log_sound("shoot", 1.0f);
    log_sound("beehit", 1.0f);
    flip(0);
    flip(0);
    log_sound("good", 0.5f);
    flip(0);
    log_sound("dive", 0.5f);
    log_sound("menu", 0.5f);
  }
  long start = 0;
};

TEST_F(sound_log_test, gives_the_effects_of_the_frames_asked_for_in_order) {
  EXPECT_EQ(names(sounds_between(start, start)), (list{"shoot", "beehit"}));
  EXPECT_EQ(names(sounds_between(start + 1, start + 1)), list{});
  EXPECT_EQ(names(sounds_between(start + 1, start + 2)), list{"good"});
  EXPECT_EQ(names(sounds_between(start + 3, start + 3)), (list{"dive", "menu"}));
  EXPECT_EQ(names(sounds_between(start, start + 3)), (list{"shoot", "beehit", "good", "dive", "menu"}));
  EXPECT_EQ(names(sounds_between(start + 4, start + 9)), list{});
  // A range that ends before it starts is empty, not an error.
  EXPECT_EQ(names(sounds_between(start + 3, start + 2)), list{});
  EXPECT_EQ(sounds_between(start + 2, start + 2)[0].frame, start + 2);
}

TEST_F(sound_log_test, forgetting_drops_only_the_frames_before) {
  // The two effects of frame start go; an effect in frame start + 1 itself would be kept.
  forget_sounds_before(start + 1);
  EXPECT_EQ(names(sound_events()), (list{"good", "dive", "menu"}));
  forget_sounds_before(start + 3);
  EXPECT_EQ(names(sound_events()), (list{"dive", "menu"}));
  EXPECT_EQ(names(sounds_between(start, start + 3)), (list{"dive", "menu"}));
  forget_sounds_before(start);  // an earlier frame drops nothing more
  EXPECT_EQ(sound_events().size(), 2u);
  log_sound("wrong", 1.0f);
  // No flip has come since the set-up, so the new effect joins the two already in frame start + 3.
  EXPECT_EQ(names(sounds_between(start + 3, start + 3)), (list{"dive", "menu", "wrong"}));
}

}  // namespace
