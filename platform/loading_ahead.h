// What the game loads right after its window opens, loaded on the helper
// thread while the window opens: the program's own pictures and the short
// sound files of the data folder. Loading them is tens of milliseconds of a
// launch, most of it in touching new memory.
#pragma once

#include <memory>
#include <string>

#include "platform/raster/raster.h"

// Starts loading them: the pictures once per run, the sound files of the
// folder the game runs in on every call.
void load_ahead();
// Waits for the loading ahead, taking over the parts the helper has not begun.
void finish_loading_ahead();
// The carried picture of that name as decoding it with these flags would
// give it, the first time it is asked for; null when it was not decoded
// ahead (or was taken before), so that the caller decodes it itself.
std::shared_ptr<image> take_picture_decoded_ahead(const std::string& name, int flags);
