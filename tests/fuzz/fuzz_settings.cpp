// The settings parser on any text: every value it keeps is in range, each
// problem names its line, and what it keeps is written back and read the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const settings s = parse_settings(text, problems);
  if (!game_options_in_range(s.difficulty, s.attack_mode, s.sound_volume_index, s.music_volume_index))
    std::abort();
  const bool sized = s.display.window_width >= 320 && s.display.window_height >= 240;
  if (s.display.window_width != 0 && !sized) std::abort();
  for (const std::string& p : problems) {
    if (p.rfind("line ", 0) != 0 || p.find('\n') != std::string::npos) std::abort();
    for (unsigned char c : p)
      if (c < 32 || c > 126) std::abort();
  }
  std::vector<std::string> again;
  if (!(parse_settings(format_settings(s), again) == s) || !again.empty()) std::abort();
  return 0;
}
