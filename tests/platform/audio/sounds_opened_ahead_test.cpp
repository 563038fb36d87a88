/*
 * Checks which files sounds_opened_ahead lists and when take() gives one up, using real sound
 * fixtures beside filler files in a scratch folder. The calls run in a fixed order: list() counts
 * the candidates, open() prepares each by index, and take() asks for one by path. The cases share
 * one object and run top to bottom, so the row taking effect.ogg has to precede the one finding it
 * gone. The waits counter shows whether take() called back.
 */
#include "platform/audio/sounds_opened_ahead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

int waits = 0;
void count_wait() { ++waits; }

void put_bytes(const fs::path& file, std::size_t size) {
  std::ofstream(file, std::ios::binary) << std::string(size, 'x');
}

// Only the short sound files of the folder are opened ahead; each is handed
// over once, only to play once, and only while unchanged since.
TEST(SoundsOpenedAhead, hand_over_each_short_sound_file_once_while_it_is_unchanged) {
  program_run::scratch_folder folder;
  const fs::path audio = fs::path(GLYPHFALL_SOURCE_DIR) / "tests/fixtures/audio";
  fs::copy_file(audio / "mono44.ogg", folder / "effect.ogg");
  fs::copy_file(audio / "stereo44.ogg", folder / "other.ogg");
  // 262144 bytes are still listed, while the one byte more in music.ogg keeps it out.
  put_bytes(folder / "largest.ogg", 256 * 1024);
  put_bytes(folder / "music.ogg", 256 * 1024 + 1);
  put_bytes(folder / "notes.txt", 10);
  fs::create_directories(folder / "folder.ogg");

  sounds_opened_ahead ahead;
  // Three remain: effect, other and largest. Besides music.ogg, notes.txt is left out for its
  // extension and folder.ogg for being a directory.
  ASSERT_EQ(ahead.list(folder.path()), 3);
  for (int i = 0; i < 3; ++i) ahead.open(i);

  const struct {
    const char* name;
    std::string file;
    bool looping;
    bool taken;
    int waits;
  } cases[] = {
      {"looping: never taken", (folder / "effect.ogg").string(), true, false, 0},
      {"not listed", (folder / "music.ogg").string(), false, false, 0},
      {"listed, not a sound", (folder / "largest.ogg").string(), false, false, 1},
      {"taken", (folder / "effect.ogg").string(), false, true, 1},
      {"taken before", (folder / "effect.ogg").string(), false, false, 1},
      {"another", (folder / "other.ogg").string(), false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    waits = 0;
    const std::optional<opened_sound> opened = ahead.take(c.file, c.looping, count_wait);
    EXPECT_EQ(opened.has_value(), c.taken);
    EXPECT_EQ(waits, c.waits);
    if (opened) {
      ASSERT_TRUE(opened->filler.has_value());
      EXPECT_FALSE(opened->filler->result()->looping);
    }
  }

  // Listed anew and opened, then written again: opened anew by the caller.
  ASSERT_EQ(ahead.list(folder.path()), 3);
  for (int i = 0; i < 3; ++i) ahead.open(i);
  fs::copy_file(audio / "six.ogg", folder / "effect.ogg", fs::copy_options::overwrite_existing);
  EXPECT_FALSE(ahead.take((folder / "effect.ogg").string(), false, count_wait).has_value());
  // Taken before the second list(), yet available again, and unaffected by the rewriting of
  // effect.ogg.
  EXPECT_TRUE(ahead.take((folder / "other.ogg").string(), false, count_wait).has_value());
}

}  // namespace
