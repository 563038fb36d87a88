// The best score between runs: "data\hiscore.dat", one 32-bit little-endian int,
// or glyphfall/hiscore.dat in the player's data folder when the program's
// folder is read-only.
#pragma once

// save 0 reads the file into the best score; anything else writes it.
void hiscore_file(int save);
