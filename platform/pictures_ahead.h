// The program's own pictures, decoded on the helper thread while the display
// opens: decoding them is tens of milliseconds of a launch, most of it in
// touching new memory, and the game loads them right after.
#pragma once

#include <memory>
#include <string>

#include "platform/raster.h"

// Starts decoding every picture carried in the program (once per run).
void decode_pictures_ahead();
// The carried picture of that name as decoding it with these flags would
// give it, the first time it is asked for; null when it was not decoded
// ahead (or was taken before), so that the caller decodes it itself.
std::shared_ptr<image> take_picture_decoded_ahead(const std::string& name, int flags);
