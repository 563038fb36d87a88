// The game's state as one JSON object, for --state and --trace.
#pragma once

#include <string>

#include "platform/startup.h"

// frame: the number written under "frame"; sounds_of_frame: -1 for every
// effect of the run, else only those started in that frame.
std::string state_json(long frame, long sounds_of_frame);
// The exit path stops the music; the final state reports it as the last
// frame left it, so this is called as the exit path begins.
void remember_music_at_exit();
// The state key by key (all but "frame"), with the sound effects of frames
// from sounds_from on: what a recording's digests hash.
state_fields state_digest_fields(long sounds_from);
