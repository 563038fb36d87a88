// The short sound files of a folder, opened and decoded as far as loading
// goes before the game asks for them (see loading_ahead.h). A file is handed
// over once, to play once, and only while unchanged since it was opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/sound_loading.h"

class sounds_opened_ahead {
 public:
  // Lists the files to open, forgetting those listed before, and returns how
  // many there are. Not while any is being opened.
  int list(const std::filesystem::path& folder);
  // Opens the listed file of that index; from any thread, each index once.
  void open(int index);
  // What was opened ahead of that file for a sound that plays once, after
  // wait_for_opening, called when the file is one of those listed.
  std::optional<opened_sound> take(const std::string& file, bool looping, void (*wait_for_opening)());

 private:
  // The file's identity as far as a look at it tells: a file written again
  // since it was opened ahead is opened anew.
  struct file_seen {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written;
    bool operator==(const file_seen&) const = default;
  };
  static std::optional<file_seen> look_at(const std::filesystem::path& file);

  struct sound_ahead {
    std::filesystem::path file;  // absolute
    std::optional<file_seen> seen;
    std::optional<opened_sound> opened;  // opened to play once
  };
  std::vector<sound_ahead> sounds_;
};
