// The best score between runs: "data\hiscore.dat", one 32-bit little-endian int,
// or glyphfall/hiscore.dat in the player's data folder for an installed copy
// (shell/installed_copy.h) or when the program's folder is read-only.
#pragma once

// Writes the best score (save) or reads the file into it.
void hiscore_file(bool save);
