/*
 * Feeds scripted notes to sound_reports and compares the standard error text they lead to,
 * character for character. Each case is a list of notes that told() replays in order on a new
 * object while capturing what it prints. The files live in one scratch folder shared by the cases,
 * so whether a path is missing depends on what the test put on disk and not on how the path was
 * noted. The expected strings are built from that folder's path, since the messages quote it.
 */
#include "platform/audio/sound_reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

// What is noted, in order: the file (in the folder given) and how.
enum class noted { unusable, looked_for, told };
// The file is joined to the folder under test, and why is read for unusable notes only; a told
// note leaves both empty.
struct note {
  noted how;
  std::string file;
  std::string why;
};

// Reports from a fresh start, against a folder holding there.ogg, a link to
// it and a link to nothing; a/ and b/ are folders inside it.
std::string told(const fs::path& folder, const std::vector<note>& notes) {
  sound_reports reports;
  testing::internal::CaptureStderr();
  for (const note& n : notes) {
    const std::string file = (folder / n.file).string();
    if (n.how == noted::unusable) reports.unusable(file, n.why);
    if (n.how == noted::looked_for) reports.look_for(file);
    if (n.how == noted::told) reports.tell();
  }
  // Flushes what was noted after the last told; where nothing new came in, as in the last case, it
  // must print nothing.
  reports.tell();
  return testing::internal::GetCapturedStderr();
}

TEST(SoundReports, missing_and_unusable_files_are_each_told_once_in_a_line_of_their_own) {
  program_run::scratch_folder scratch;
  const fs::path folder = scratch.path();
  // Both folders stay empty, so each a/ and b/ path in the cases is a missing file even where it
  // is noted as unusable.
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "b");
  std::ofstream(folder / "there.ogg") << "not a sound";
  fs::create_symlink(folder / "there.ogg", folder / "link.ogg");
  fs::create_symlink(folder / "gone.ogg", folder / "dangling.ogg");
  const std::string missing_in = "glyphfall: sound files missing from ";
  const std::string unusable = "glyphfall: sound files not usable, playing silently: ";
  const std::string a = (folder / "a").string(), b = (folder / "b").string(), f = folder.string();

  const struct {
    const char* name;
    std::vector<note> notes;
    std::string stderr_text;
  } cases[] = {
      {"nothing noted", {}, ""},
      {"missing first, then unusable, with and without a reason",
       {{noted::unusable, "there.ogg", "a rate of 1 Hz"},
        {noted::unusable, "a/one.ogg", ""},
        {noted::unusable, "link.ogg", ""}},
       missing_in + a + ", playing without them: one.ogg\n" + unusable + f + "/there.ogg (a rate of 1 Hz), " +
           f + "/link.ogg\n"},
      {"a file of another folder than the first missing one is named in full",
       {{noted::looked_for, "a/one.ogg", ""},
        {noted::unusable, "b/two.ogg", ""},
        {noted::unusable, "a/three.ogg", ""}},
       missing_in + a + ", playing without them: one.ogg, " + b + "/two.ogg, three.ogg\n"},
      {"a link to nothing is missing; a file that is there is not looked for",
       {{noted::looked_for, "there.ogg", ""}, {noted::looked_for, "dangling.ogg", ""}},
       missing_in + f + ", playing without them: dangling.ogg\n"},
      {"each path once a run, however it was noted and whenever told",
       {{noted::looked_for, "a/one.ogg", ""},
        {noted::unusable, "a/one.ogg", ""},
        {noted::told, "", ""},
        {noted::looked_for, "a/one.ogg", ""},
        {noted::unusable, "there.ogg", ""},
        {noted::told, "", ""},
        {noted::unusable, "there.ogg", "a rate of 1 Hz"}},
       missing_in + a + ", playing without them: one.ogg\n" + unusable + f + "/there.ogg\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(told(folder, c.notes), c.stderr_text);
  }
}

}  // namespace
