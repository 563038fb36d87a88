// The M key mutes sound and music through the path every backend's key
// presses take, leaving the music playing at its volume.
#include "platform/context.h"
#include "play/media.h"
#include "play/state.h"
#include "tests/support/game_fixture.h"

namespace {

class mute_key : public game_test {
 protected:
  void TearDown() override {
    if (sound_muted()) toggle_mute();
    stop_channel(music_channel);
  }
};

TEST_F(mute_key, m_silences_and_m_again_brings_the_sound_back_with_the_volumes_untouched) {
  play_music(TRACK_TITLE);
  const float volume = channel_volume(music_channel);
  ASSERT_FALSE(sound_muted());

  press_player_key('M');
  EXPECT_TRUE(sound_muted());
  EXPECT_TRUE(channel_playing(music_channel));
  EXPECT_FLOAT_EQ(channel_volume(music_channel), volume);
  EXPECT_EQ(key_hit('M'), 1);  // the game still sees the key

  press_player_key('N');
  EXPECT_TRUE(sound_muted());
  press_player_key('M');
  EXPECT_FALSE(sound_muted());
  EXPECT_FLOAT_EQ(channel_volume(music_channel), volume);
}

// What a backend read reaches the game the same way: M mutes where the
// platform's keys act, and only the game sees it where they do not (a
// replay's keys, which muted when recorded).
TEST_F(mute_key, m_in_a_backends_input_mutes_only_where_the_platforms_keys_act) {
  for (const bool keys_act : {true, false}) {
    SCOPED_TRACE(keys_act);
    frame_input read;
    read.key('M');
    read.platform_keys_act = keys_act;
    take_input(read);
    EXPECT_EQ(sound_muted(), keys_act);
    EXPECT_EQ(key_hit('M'), 1);
    if (sound_muted()) toggle_mute();
  }
}

}  // namespace
