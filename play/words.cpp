/*
 * Copies the built-in word table into the two lists and picks each round's hidden word from them.
 * Both lists are filled through one shared cursor, so the short words must be read before the long
 * ones, and both before the first pick. A daily game draws from a generator seeded by date and
 * round number, other games from the shared random sequence; the picking code is the same for
 * both.
 */
#include "play/words.h"

#include <array>

#include "platform/calendar_date.h"
#include "platform/platform.h"
#include "play/daily.h"
#include "play/state.h"

namespace {
// The word data: 150 short words for Easy, then 150 long words for Normal,
// read once at start-up through word_data_cursor.
// clang-format off
const std::array<const char*, 300> word_data = {
  "MAN", "AUTO", "WOMAN", "SAIL", "BOAT", "CAR", "BIKE", "WOMAN", "BOAR", "CAT", "DOG", "CAST", "COAL",
  "STONE", "ROCK", "EARTH", "MOON", "STAR", "MARS", "VENUS", "BOY", "GIRL", "BOOK", "TREAT", "TRICK",
  "RAT", "BAT", "WORM", "SUN", "PLUTO", "DATA", "BABY", "DOLL", "BALL", "LEG", "ARM", "FOOT", "FACE",
  "DIRT", "SAND", "TAPE", "WAR", "VIDEO", "GAMES", "PLANT", "LEAF", "FUR", "TALK", "WALK", "WORD",
  "TABLE", "BOWL", "CHAIN", "MUSIC", "CAN", "ROLL", "HUGS", "FLAKE", "TREE", "SPACE", "BOX", "EYE",
  "EAR", "NOSE", "THUMB", "POT", "WIRE", "TRIP", "CLEAN", "KEY", "LOCK", "PUSH", "TACK", "BACK",
  "FRONT", "SNAKE", "BUG", "EGGS", "WIN", "SOCK", "SHELL", "FLY", "FLOAT", "FALL", "GLASS", "CUP",
  "LOOK", "SEA", "BIRD", "SHORT", "RAKE", "DIG", "BONE", "NAIL", "DOT", "POINT", "HINGE", "HANG",
  "ROAD", "TRAIL", "RED", "BLUE", "GREEN", "KITE", "KIT", "BUSH", "DOOR", "MUG", "BOWL", "PORCH",
  "SCORE", "TRIES", "EYE", "BROWN", "PINK", "CYAN", "TRIP", "KNIFE", "SON", "INK", "MAT", "GOAL",
  "COLD", "HOT", "SPUR", "DENT", "TENT", "FIRE", "OCEAN", "TOY", "SAFE", "COVER", "CUT", "HUT", "JOG",
  "RAN", "BERRY", "APPLE", "HAT", "FISH", "TIGER", "PATH", "BATH", "CARE", "HOPE", "ROPE", "SHY",
  "WING", "FLY", "SOAR",
  "AUTOMOBILE", "GUITAR", "VEHICLES", "MILITARY", "HEATER", "AMPLIFIER", "BORROW", "PICTURE",
  "MOUNTAIN", "BICYCLE", "MIRROR", "HIGHWAY", "TELEPHONE", "BLINDS", "WORSHIP", "AIRPLANE", "DESERT",
  "IRELAND", "OREGON", "DINOSAUR", "KEYBOARD", "ROCKING", "MIRROR", "RAILWAY", "RAILROAD",
  "SKYSCRAPER", "BUILDING", "FLOWER", "CARPET", "BATTLESHIP", "MIDDLE", "SURVIVOR", "MODEST",
  "DEMOLITION", "SPEAKER", "SHUTTERS", "ARMOIRE", "WARRIOR", "PAINTING", "SHELVES", "KITCHEN", "BOTTLE",
  "FREEWAY", "AMERICAN", "HEROES", "PENCILS", "VALLEY", "PROCESSOR", "MONITOR", "RECORDER", "PLANTER",
  "GARDNER", "GUARDING", "DRAGON", "VACCUM", "CONTROL", "REMOTE", "SCISSORS", "DIAMOND", "MAGAZINE",
  "BOULDER", "COMPACT", "SURGEON", "EYEBROW", "PHOTOGRAPH", "PIRATES", "REPTILE", "CABINET", "FREEZER",
  "CHICKEN", "ROOSTER", "ELEPHANT", "PANTHER", "GIRAFFE", "CHOCOLATE", "FEMALE", "MONKEY", "BATHROOM",
  "TROMBONE", "SPIDER", "ARACHNID", "MODERN", "GROCERIES", "INCREDIBLE", "SURFACE", "COMPLETE",
  "THEATER", "EXCLUSIVE", "MATERIALS", "HEALTHY", "PHARMACY", "DEPARTMENT", "ANTIBIOTICS", "HONEST",
  "APPOINTMENT", "SCIENCE", "DISEASE", "PHYSICIAN", "SPONGE", "EXPERIENCE", "RASPBERRY", "ORANGE",
  "BEANIE", "TURKEY", "PEBBLE", "PEOPLE", "SIDEBOARD", "MUSCLE", "STARBOARD", "ENGINES", "TRANSMISSION",
  "TRANSPORT", "GLIDER", "CAVERN", "BARBECUE", "HEADPHONES", "FAULTLINE", "SATURN", "JUPITER",
  "NEPTUNE", "LAPTOP", "HERCULES", "ULYSEES", "DUCKLING", "SCOUTS", "DAUGHTER", "HAMBURGER",
  "PRESCRIPTION", "CIGARETTE", "FLATLINE", "WHEELS", "TREASURE", "COFFEE", "WIRELESS", "LOCHNESS",
  "MONSTERS", "CREATURES", "GARDENING", "ORCHARDS", "GAMEPLAY", "LOCALIZATION", "CREATION",
  "HIGHLIGHTS", "ASPECTS", "FANTASY", "CONSUMER", "RESPECT", "EXCHANGED", "SUBMISSION", "DEVELOPMENT",
};
// clang-format on

template <std::size_t N>
void read_words(std::array<std::string, N>& list) {
  // The cursor carries on from one call to the next: starting at 0, the short list takes entries 0
  // to 149 and leaves it at 150, where the long words begin. Nothing checks the bound, so it must
  // be back at 0 before the lists are filled again.
  for (auto& word : list) word = word_data[word_data_cursor++];
}
}  // namespace

void read_short_words() { read_words(short_words); }
void read_long_words() { read_words(long_words); }

namespace {
// The word at a draw, and for Random the list, each drawn from draw(low, high).
template <class Draw>
std::string drawn_word(int level_difficulty, Draw draw) {
  // The cast drops the fraction, so a draw of 149.7 gives index 149. The index is drawn before the
  // coin below; swapping the two would change the words a given seed yields.
  const int index = static_cast<int>(draw(0, 150));
  if (level_difficulty == 0) return short_words[index];
  if (level_difficulty == 1) return long_words[index];
  // Any difficulty other than 0 or 1 comes here and uses a second draw; the one index serves
  // whichever list the coin picks.
  const int coin = static_cast<int>(draw(0, 2));
  return coin == 0 ? short_words[index] : long_words[index];
}
}  // namespace

void new_word(int level_difficulty) {
  if (daily_game()) {
    daily_rounds_drawn += 1;
    // Each round gets a fresh generator, so its word does not depend on how many draws earlier
    // rounds used. The date is dereferenced unchecked and must already be one that days_since_1970
    // accepts.
    seeded_draws round(daily_seed(*days_since_1970(daily_challenge_date), daily_rounds_drawn));
    hidden_word =
        drawn_word(level_difficulty, [&](double low, double high) { return round.between(low, high); });
  } else {
    hidden_word = drawn_word(level_difficulty, rnd);
  }
  the_player.time = 60;
  the_player.guess = 12;
  // All twelve cells are reset, whatever the word's length; the longest words in the table, such
  // as TRANSMISSION, fill them exactly.
  word_letters.fill("?");
}

void reveal_word() {
  // Cells past the word's end keep what they held.
  for (std::size_t i = 0; i < hidden_word.size(); ++i) word_letters[i] = hidden_word.substr(i, 1);
}
