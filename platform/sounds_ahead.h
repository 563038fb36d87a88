// The short sound files of the data folder, opened and decoded as far as
// loading goes ahead of the game's loads (see loading_ahead.h). load_sound
// takes one when it asks for that file, unchanged since, to play once.
#pragma once

// Lists the files to open ahead, forgetting those listed before, and returns
// how many there are. Not while any is being opened.
int list_sounds_to_open_ahead();
// Opens the listed file of that index; from any thread, each index once.
void open_sound_ahead(int index);
