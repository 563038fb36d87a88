/*
 * Owns the one game object behind the global names in state.h, and returns it to its start values.
 */
#include "play/state.h"

#include "platform/platform.h"
#include "play/media.h"
#include "play/sound_log.h"

std::array<std::string, 26> capital_letters() {
  std::array<std::string, 26> letters;
  for (int i = 0; i < 26; ++i) letters[i] = std::string(1, static_cast<char>('A' + i));
  return letters;
}

game_state game;

const std::array<std::string, 6> tally_texts = {"Round Complete!",  "Queen Bonus ",
                                                "Time Left Bonus ", "Tries Left Bonus ",
                                                "Total Bonus ",     "Left Click To Continue ..."};

void reset_game_state() {
  // Assigning in place keeps the references in state.h valid. Volumes, difficulty and the word
  // lists are reset too.
  game = game_state{};
  clear_sound_log();
  reset_music_track();
  reset_platform_state();
}
