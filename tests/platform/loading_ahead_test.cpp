#include "platform/loading_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/images/decode_png.h"
#include "platform/platform.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

std::shared_ptr<image> decoded_now(const std::string& name, int flags) {
  return decode_png(embedded_file(name), flags);
}

void expect_same_picture(const image& got, const image& want) {
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_EQ(got.flags, want.flags);
  EXPECT_EQ(got.frames, want.frames);
}

// Each carried picture, taken masked or plain, is what decoding it then
// would give; each is handed over once, so a second load decodes its own.
TEST(loading_ahead, give_each_carried_picture_once_as_decoding_it_would) {
  load_ahead();
  load_ahead();  // a second start changes nothing
  int taken = 0;
  for (const std::string& name : embedded_file_names()) {
    if (!name.ends_with(".png")) {
      EXPECT_EQ(take_picture_decoded_ahead(name, 0), nullptr) << name;
      continue;
    }
    const int flags = taken % 2 == 0 ? 9 : 0;
    const auto ahead = take_picture_decoded_ahead(name, flags);
    ASSERT_TRUE(ahead) << name;
    expect_same_picture(*ahead, *decoded_now(name, flags));
    EXPECT_EQ(take_picture_decoded_ahead(name, flags), nullptr) << name;
    ++taken;
  }
  EXPECT_GE(taken, 4);
  EXPECT_EQ(take_picture_decoded_ahead("no-such-picture.png", 0), nullptr);
}

TEST(loading_ahead, loading_a_carried_picture_twice_gives_two_pictures) {
  load_ahead();
  const Image first = load_image("embedded::logo.png", 9);
  const Image second = load_image("embedded::logo.png", 9);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  expect_same_picture(*first, *second);
  expect_same_picture(*first, *decoded_now("logo.png", 9));
}

// The game runs in a scratch folder whose data/ holds copies of the audio
// fixtures under the names given.
class sounds_ahead_test : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path();
    fs::create_directories(folder_ / "data");
    fs::current_path(folder_.path());
  }
  void TearDown() override { fs::current_path(saved_cwd_); }

  static std::string fixture(const std::string& name) {
    return std::string(GLYPHFALL_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
  }
  void put(const std::string& fixture_name, const std::string& as) {
    fs::copy_file(fixture(fixture_name), folder_ / "data" / as, fs::copy_options::overwrite_existing);
  }

 private:
  program_run::scratch_folder folder_;
  fs::path saved_cwd_;
};

std::vector<std::int16_t> held(const Sound& snd) {
  const std::int64_t frames = snd->ring > 0 ? std::min(snd->decoded.load(), snd->ring) : snd->decoded.load();
  return {snd->pcm.get(), snd->pcm.get() + frames * 2};
}

void expect_same_sound(const Sound& got, const Sound& want, bool looping) {
  ASSERT_TRUE(got && want);
  EXPECT_EQ(got->looping, looping);
  EXPECT_EQ(got->frames, want->frames);
  EXPECT_EQ(got->ring, want->ring);
  EXPECT_EQ(got->decoded.load(), want->decoded.load());
  EXPECT_EQ(held(got), held(want));
}

// Each file loads as it would from anywhere else, whether it was opened
// ahead (short, streamed, looping or not) or not; the second load of a file
// opens its own.
TEST_F(sounds_ahead_test, a_sound_file_opened_ahead_loads_as_it_would_have) {
  const struct {
    const char* file;
    int flags;
  } cases[] = {{"mono44.ogg", 0}, {"stereo22050.ogg", 0}, {"long.ogg", 0}, {"six.ogg", LOOPING_SOUND}};
  for (const auto& c : cases) put(c.file, c.file);
  load_ahead();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Sound want = load_sound(fixture(c.file), c.flags);
    const bool looping = c.flags == LOOPING_SOUND;
    const Sound first = load_sound(std::string("data\\") + c.file, c.flags);
    expect_same_sound(first, want, looping);
    EXPECT_EQ(first->name, want->name);
    expect_same_sound(load_sound(std::string("data\\") + c.file, c.flags), want, looping);
  }
}

// The real game finishes its short sounds on a thread of their own; one
// opened ahead comes to the same samples as one decoded whole at loading.
TEST_F(sounds_ahead_test, a_short_sound_opened_ahead_is_finished_in_the_background) {
  put("stereo44.ogg", "effect.ogg");
  const Sound want = load_sound(fixture("stereo44.ogg"));
  decode_short_sounds_in_background(true);
  load_ahead();
  const Sound snd = load_sound("data\\effect.ogg");
  EXPECT_GT(snd->decoded.load(), 0);
  for (int wait = 0; wait < 1000 && snd->decoded.load() < snd->frames; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  decode_short_sounds_in_background(false);
  expect_same_sound(snd, want, false);
}

TEST_F(sounds_ahead_test, a_file_written_again_after_it_was_opened_ahead_loads_what_it_holds_now) {
  put("mono44.ogg", "effect.ogg");
  load_ahead();
  finish_loading_ahead();
  put("stereo44.ogg", "effect.ogg");
  const Sound now = load_sound("data\\effect.ogg");
  expect_same_sound(now, load_sound(fixture("stereo44.ogg")), false);
  EXPECT_NE(held(now), held(load_sound(fixture("mono44.ogg"))));
}

}  // namespace
