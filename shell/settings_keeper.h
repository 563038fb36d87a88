// Keeps the player's settings file up to date through a run: read at start,
// written a moment after the player changes something, and at exit.
#pragma once

#include <string>

#include "platform/startup.h"

// Reads the file at path (empty: keep nothing) and shows the game as it says,
// unless the command line asked for a window for this run.
void start_keeping_settings(const std::string& path, platform_options& options);
// Once the platform runs: the menu's options as the file says, and the hooks
// that write it.
void keep_settings_during_run();
// Writes a change not written yet, at once (a browser page about to go away
// has no exit of its own).
void save_settings_now();
