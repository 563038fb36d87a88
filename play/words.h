// The word lists and the hidden word: filling the lists at start-up, picking
// a word for a round and showing it whole.
#pragma once

void read_short_words();
void read_long_words();
// Picks the round's word for a difficulty (0 short, 1 long, 2 either) and
// resets the clock and the tries.
void new_word(int difficulty);
void reveal_word();
