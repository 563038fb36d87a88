// An installed copy of the game (the .deb, or `cmake --install`): the install
// step leaves the file "installed" beside the program. Such a copy writes
// nothing beside itself, whoever runs it, root too: the best score goes to
// the player's data folder. A portable copy (a build the player owns) keeps
// data/hiscore.dat beside the program.
#pragma once

#include <filesystem>

// True when the program's folder holds the install step's marker file.
bool marked_installed(const std::filesystem::path& program_folder);

// What the run found at its start (false until set).
void set_installed_copy(bool installed);
bool installed_copy();
