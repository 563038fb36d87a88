#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/decode_ogg.h"
#include "platform/audio/mixer.h"
#include "platform/platform.h"

namespace {

using samples = std::vector<std::int16_t>;

std::string fixture(const std::string& name) {
  return std::string(GLYPHFALL_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

std::vector<std::uint8_t> file_bytes(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the sound holds, in order: all it has decoded, or a streamed sound's
// first ring.
samples decoded_part(const Sound& snd) {
  const std::int64_t held = snd->ring > 0 ? std::min(snd->decoded.load(), snd->ring) : snd->decoded.load();
  return samples(snd->pcm.get(), snd->pcm.get() + held * 2);
}

samples first_frames(const samples& all, std::int64_t frames) {
  return samples(all.begin(), all.begin() + std::min<std::ptrdiff_t>(frames * 2, std::ssize(all)));
}

// The same file decoded whole from memory and converted in one go.
samples whole_decode(const std::string& path) {
  const auto audio = decode_ogg(file_bytes(path));
  if (!audio) return {};
  const int frames = static_cast<int>(audio->samples.size()) / audio->channels;
  sound_filler filler("whole", false, audio->rate, frames);
  filler.append(audio->samples.data(), frames, audio->channels);
  return decoded_part(filler.result());
}

struct fixture_case {
  const char* file;
  int rate;
  int channels;
  std::int64_t mixer_frames;
};

const fixture_case fixture_cases[] = {
    {"stereo44.ogg", 44100, 2, 22050},
    {"mono44.ogg", 44100, 1, 22050},
    {"stereo22050.ogg", 22050, 2, 22050},
    {"six.ogg", 44100, 6, 11025},
};

TEST(sound_load, each_fixture_decodes_to_stereo_at_the_mixer_rate) {
  for (const fixture_case& c : fixture_cases) {
    SCOPED_TRACE(c.file);
    const auto audio = decode_ogg(file_bytes(fixture(c.file)));
    ASSERT_TRUE(audio.has_value());
    EXPECT_EQ(audio->rate, c.rate);
    EXPECT_EQ(audio->channels, c.channels);

    const Sound snd = load_sound(fixture(c.file));
    ASSERT_NE(snd, nullptr);
    EXPECT_EQ(snd->frames, c.mixer_frames);
    EXPECT_EQ(snd->decoded.load(), c.mixer_frames);
    const samples pcm = decoded_part(snd);
    EXPECT_EQ(pcm, whole_decode(fixture(c.file)));

    bool sides_differ = false;
    bool any_sound = false;
    for (std::size_t i = 0; i < pcm.size(); i += 2) {
      sides_differ = sides_differ || pcm[i] != pcm[i + 1];
      any_sound = any_sound || pcm[i] != 0;
    }
    EXPECT_TRUE(any_sound);
    EXPECT_EQ(sides_differ, c.channels != 1);
  }
}

// The real game finishes short sounds on a thread of its own: the first packet
// is there as soon as the sound is loaded, and the rest comes to the same
// samples as decoding it all at loading.
TEST(sound_load, short_sounds_finished_in_the_background_hold_the_same_samples) {
  decode_short_sounds_in_background(true);
  for (const fixture_case& c : fixture_cases) {
    SCOPED_TRACE(c.file);
    const Sound snd = load_sound(fixture(c.file));
    ASSERT_EQ(snd->frames, c.mixer_frames);
    EXPECT_GT(snd->decoded.load(), 0);
    for (int wait = 0; wait < 1000 && snd->decoded.load() < snd->frames; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(snd->decoded.load(), c.mixer_frames);
    EXPECT_EQ(decoded_part(snd), whole_decode(fixture(c.file)));
  }
  decode_short_sounds_in_background(false);
}

TEST(sound_load, a_once_sound_plays_its_length_through_the_game_mixer) {
  const Sound snd = load_sound(fixture("mono44.ogg"));
  const Channel ch = cue_sound(snd);
  set_channel_volume(ch, 0.0f);
  EXPECT_FALSE(channel_playing(ch));
  resume_channel(ch);
  samples out(735 * 2);
  for (int frame = 0; frame < 22050 / 735; ++frame) {
    EXPECT_TRUE(channel_playing(ch)) << "frame " << frame;
    audio_mix(out.data(), 735);
  }
  EXPECT_FALSE(channel_playing(ch));
}

TEST(sound_load, names_are_file_stems_and_backslashes_separate_folders) {
  const std::string game_style = std::string(GLYPHFALL_SOURCE_DIR) + "\\tests\\fixtures\\audio\\mono44.ogg";
  const Sound snd = load_sound(game_style, LOOPING_SOUND);
  EXPECT_EQ(sound_name(snd), "mono44");
  EXPECT_TRUE(snd->looping);
  EXPECT_EQ(snd->frames, 22050);
  const Channel ch = cue_sound(snd);
  EXPECT_EQ(channel_sound_name(ch), "mono44");
  EXPECT_EQ(channel_sound_name(alloc_channel()), "");
  EXPECT_EQ(channel_sound_name(nullptr), "");
  EXPECT_EQ(sound_name(nullptr), "");
  stop_channel(ch);
}

TEST(sound_load, unusable_files_give_silent_sounds) {
  const std::string cases[] = {
      fixture("no_such_file.ogg"), fixture(""),  // the fixture folder itself
      fixture("empty.ogg"),        fixture("garbage.ogg"),
      fixture("truncated.ogg"),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(decode_ogg(file_bytes(path)).has_value());
    const Sound snd = load_sound(path, LOOPING_SOUND);
    ASSERT_NE(snd, nullptr);
    EXPECT_EQ(snd->frames, 0);
    const Channel ch = cue_sound(snd);
    resume_channel(ch);
    EXPECT_FALSE(channel_playing(ch));
  }
  EXPECT_EQ(sound_name(load_sound(fixture("garbage.ogg"))), "garbage");
}

// Loads a sound and decodes it to its end, as the frames of a game would.
Sound load_whole(const std::string& path, int flags = 0) {
  const Sound snd = load_sound(path, flags);
  for (int pump = 0; pump < 1000 && snd->decoded.load() < snd->frames; ++pump) audio_pump();
  return snd;
}

TEST(sound_load, a_claimed_length_is_not_believed_the_sound_is_what_decodes) {
  const std::int64_t real = whole_decode(fixture("mono44.ogg")).size() / 2;
  const struct {
    const char* file;
    int flags;
  } cases[] = {
      {"claims_9_minutes.ogg", 0},
      {"claims_2e62.ogg", 0},
      {"claims_2e62.ogg", LOOPING_SOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.flags ? ", looping" : ""));
    const Sound snd = load_whole(fixture(c.file), c.flags);
    EXPECT_EQ(snd->decoded.load(), snd->frames);
    EXPECT_GE(snd->frames, real);
    EXPECT_LT(snd->frames, real + 2048);  // at most one block that the true last page would have trimmed

    // Played through: a once sound ends after what decoded, a looping one
    // comes round to its start there.
    mixer m;
    const Channel ch = m.cue(snd);
    m.resume(ch);
    samples out(static_cast<std::size_t>(snd->frames) * 2 + 4);
    m.mix(out.data(), static_cast<int>(snd->frames) + 2);
    EXPECT_EQ(m.playing(ch), c.flags == LOOPING_SOUND);
    if (c.flags == LOOPING_SOUND) {
      EXPECT_EQ(ch->position, 2);
    }
  }
}

// A header claiming a rate the mixer cannot sensibly resample from is damage:
// the file is refused, named with the rate it claims.
TEST(sound_load, a_rate_outside_what_the_mixer_plays_is_refused_with_the_files_name) {
  const std::string path = fixture("rate1.ogg");
  audio_pump();  // whatever earlier tests left to report
  testing::internal::CaptureStderr();
  const Sound snd = load_sound(path);
  audio_pump();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(snd->frames, 0);
  EXPECT_EQ(snd->pcm, nullptr);
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_NE(err.find("1 Hz"), std::string::npos) << err;
}

// libvorbisfile looks for a file's last page from its end backwards, in time
// growing with the square of whatever junk follows: the loader shows it only
// the pages. The tail here is sparse, so the test costs no disk.
TEST(sound_load, a_junk_tail_after_the_last_page_is_never_searched) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("glyphfall_tail_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    std::uintmax_t tail;
  } cases[] = {
      {"a few bytes", 100},
      {"a megabyte", 1 << 20},
      {"a gigabyte", 1ULL << 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = folder / "tail.ogg";
    std::filesystem::copy_file(fixture("long.ogg"), path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + c.tail);
    const Sound snd = load_whole(path.string());
    EXPECT_EQ(snd->frames, 5 * 44100);
    EXPECT_EQ(decoded_part(snd), first_frames(whole_decode(fixture("long.ogg")), snd->ring));
  }
  std::filesystem::remove_all(folder);
}

TEST(sound_load, unusable_files_are_named_once_on_stderr) {
  // Fresh paths, since a path is only ever reported once per run.
  static int run = 0;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("glyphfall_sound_test_" + std::to_string(::getpid()) + "_" + std::to_string(++run));
  std::filesystem::create_directories(folder);
  const std::string garbage = (folder / "wrong.ogg").string();
  const std::string missing = (folder / "gone.ogg").string();
  std::filesystem::copy_file(fixture("garbage.ogg"), garbage);

  audio_pump();  // whatever earlier tests left to report
  load_sound(garbage);
  load_sound(missing);
  testing::internal::CaptureStderr();
  audio_pump();
  const std::string first = testing::internal::GetCapturedStderr();
  EXPECT_EQ(first, "glyphfall: sound files missing from " + folder.string() +
                       ", playing without them: gone.ogg\n" +
                       "glyphfall: sound files not usable, playing silently: " + garbage + "\n");

  load_sound(garbage);
  load_sound(missing);
  testing::internal::CaptureStderr();
  audio_pump();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::filesystem::remove_all(folder);
}

// Sounds the game will load only later (the music tracks) are looked for at
// start-up, so every missing sound is told at once, in one line.
TEST(sound_load, missing_sounds_are_told_in_one_line_naming_the_folder) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("glyphfall_missing_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(fixture("mono44.ogg"), folder / "there.ogg");
  const std::string f = folder.string() + "/";
  audio_pump();
  testing::internal::CaptureStderr();
  look_for_sound_files({f + "track1.ogg", f + "there.ogg", f + "track2.ogg"});
  load_sound(f + "effect1.ogg");
  load_sound(f + "there.ogg");
  audio_pump();
  load_sound(f + "track1.ogg", LOOPING_SOUND);  // started later: already told
  load_sound(f + "track2.ogg");
  audio_pump();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "glyphfall: sound files missing from " + folder.string() +
                ", playing without them: track1.ogg, track2.ogg, effect1.ogg\n");
  std::filesystem::remove_all(folder);
}

TEST(sound_load, a_long_sound_is_decoded_while_it_plays) {
  const std::string path = fixture("long.ogg");
  const Sound snd = load_sound(path);
  ASSERT_EQ(snd->frames, 5 * 44100);
  EXPECT_LT(snd->decoded.load(), snd->frames / 2);

  // Played as the headless backend does: one frame's worth of mixing, then a pump.
  mixer m;
  const Channel ch = m.cue(snd);
  m.resume(ch);
  samples heard;
  samples out(735 * 2);
  int frames_played = 0;
  while (m.playing(ch) && frames_played < 1000) {
    m.mix(out.data(), 735);
    audio_pump();
    heard.insert(heard.end(), out.begin(), out.end());
    ++frames_played;
  }
  EXPECT_EQ(frames_played, 5 * 60);
  EXPECT_EQ(snd->decoded.load(), snd->frames);
  EXPECT_EQ(heard, whole_decode(path));
  EXPECT_GT(snd->ring, 0);
  EXPECT_LT(snd->ring, snd->frames);  // held in a ring, not whole
}

// Music loops by decoding its file again: every pass sounds as the first.
// After a stall longer than the ring (the game held up, the pump not run),
// what plays is silence or the right frames, never a stale one, and the
// stream finds its place again.
TEST(sound_load, a_looping_long_sound_streams_each_pass_alike_and_finds_its_place_after_a_stall) {
  const std::string path = fixture("long.ogg");
  const samples once = whole_decode(path);
  const auto frames = static_cast<std::int64_t>(once.size() / 2);
  const Sound snd = load_sound(path, LOOPING_SOUND);
  mixer m;
  const Channel ch = m.cue(snd);
  m.resume(ch);
  samples out(735 * 2);
  std::int64_t at = 0;  // stream frame of out[0]
  const auto expected = [&](std::int64_t frame, int side) { return once[(frame % frames) * 2 + side]; };
  const auto play = [&](bool pump) {
    m.mix(out.data(), 735);
    if (pump) audio_pump();
    at += 735;
  };
  for (int frame = 0; frame < 5 * 60 * 5 / 2; ++frame) {  // two and a half passes
    const std::int64_t first = at;
    play(true);
    for (int i = 0; i < 735 * 2; ++i)
      ASSERT_EQ(out[i], expected(first + i / 2, i % 2)) << "stream frame " << first + i / 2;
  }
  int silent = 0;
  for (int frame = 0; frame < 4 * 60; ++frame) {  // four seconds without a pump
    const std::int64_t first = at;
    play(false);
    for (int i = 0; i < 735 * 2; ++i) {
      silent += out[i] == 0 && expected(first + i / 2, i % 2) != 0;
      ASSERT_TRUE(out[i] == 0 || out[i] == expected(first + i / 2, i % 2))
          << "stream frame " << first + i / 2;
    }
  }
  EXPECT_GT(silent, 0);
  for (int frame = 0; frame < 2 * 60; ++frame) {
    const std::int64_t first = at;
    play(true);
    if (frame < 60) continue;  // catching up
    for (int i = 0; i < 735 * 2; ++i)
      ASSERT_EQ(out[i], expected(first + i / 2, i % 2)) << "stream frame " << first + i / 2;
  }
}

TEST(sound_load, a_dropped_long_sound_does_not_hold_up_the_one_kept) {
  const Sound kept = load_sound(fixture("long.ogg"), LOOPING_SOUND);
  const std::int64_t at_load = kept->decoded.load();
  load_sound(fixture("long.ogg"));  // dropped at once; the pump must let it go
  audio_pump();
  EXPECT_GT(kept->decoded.load(), at_load);
  for (int frame = 0; frame < 100; ++frame) audio_pump();
  EXPECT_EQ(kept->decoded.load(), kept->ring);  // as far as its ring holds while nothing plays it
  EXPECT_EQ(decoded_part(kept), first_frames(whole_decode(fixture("long.ogg")), kept->ring));
}

}  // namespace
