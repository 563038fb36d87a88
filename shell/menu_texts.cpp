/*
 * Holds the fixed wording of the menu, its setting values and the credit line.
 */
#include "shell/menu_texts.h"

#include "shell/version.h"

const std::array<std::string, 2> on_off_labels = {"Off", "ON"};
// In the order of new_word's difficulty numbers: 0, 1 and 2.
const std::array<std::string, 3> difficulty_labels = {"Easy", "Normal", "Random"};
// The position counts tenths: 3 is "30%" and 10 is "Max".
const std::array<std::string, 11> volume_labels = {"Off", "10%", "20%", "30%", "40%", "50%",
                                                   "60%", "70%", "80%", "90%", "Max"};
const std::array<std::string, 6> menu_texts = {"Start Game",    "Difficulty ",   "Attack Mode ",
                                               "Sound Volume ", "Music Volume ", "Exit Game"};
const std::string credit_line = std::string("Glyphfall ") + glyphfall_short_version + "  -  by Quorvix";
