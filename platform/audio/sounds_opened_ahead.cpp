/*
 * Decodes a folder's small .ogg files before they are wanted and hands each result over by path.
 * list notes the files, open fills the slot of one index, and take empties it. open writes only
 * its own slot, so different indexes can be opened at once, but list rebuilds the vector.
 */
#include "platform/audio/sounds_opened_ahead.h"

#include <utility>

namespace {
// Short effects are small files; larger ones hold music, streamed as it plays.
constexpr std::uintmax_t LARGEST_FILE_OPENED_AHEAD = 256 * 1024;
}  // namespace

std::optional<sounds_opened_ahead::file_seen> sounds_opened_ahead::look_at(
    const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return file_seen{size, written};
}

int sounds_opened_ahead::list(const std::filesystem::path& folder) {
  sounds_.clear();
  std::error_code error;
  // increment sets error anew, so a file whose type cannot be read is skipped without ending the
  // listing.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& file = it->path();
    if (file.extension() != ".ogg" || !it->is_regular_file(error)) continue;
    const std::optional<file_seen> seen = look_at(file);
    if (seen && seen->size <= LARGEST_FILE_OPENED_AHEAD) sounds_.push_back({file, seen, std::nullopt});
  }
  return static_cast<int>(sounds_.size());
}

void sounds_opened_ahead::open(int index) {
  sound_ahead& s = sounds_[static_cast<std::size_t>(index)];
  // Opened to play once, hence take refuses looping sounds; a file that gives no filler leaves the
  // slot empty.
  opened_sound opened = open_sound(s.file.string(), false);
  if (opened.filler) s.opened = std::move(opened);
}

std::optional<opened_sound> sounds_opened_ahead::take(const std::string& file, bool looping,
                                                      void (*wait_for_opening)()) {
  if (looping) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  for (sound_ahead& s : sounds_) {
    if (s.file != absolute) continue;
    // open may still be writing the slot, so it is read only after the wait.
    wait_for_opening();
    std::optional<opened_sound> opened = std::exchange(s.opened, std::nullopt);
    // s.seen dates from list, before the opening, so a file changed or removed at any point since
    // then is not handed over.
    if (!opened || look_at(absolute) != s.seen) return std::nullopt;
    return opened;
  }
  return std::nullopt;
}
