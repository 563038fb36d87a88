// Sound files opened and decoded as far as loading goes, and the long sounds
// (music) decoded on a slice per presented frame, so that starting a track
// never holds up a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/ogg_stream.h"

// A sound file opened and decoded as far as loading goes, not yet handed on.
struct opened_sound {
  std::unique_ptr<ogg_stream> stream;
  std::optional<sound_filler> filler;  // set when the file decodes
  std::string why;                     // what is wrong with a file that does not
  bool whole = false;                  // decoded whole, not streamed
  bool more = false;                   // decoding left to do
};

// A short sound decodes its first packet here, which shows that it decodes;
// a long one the first slice it streams from.
opened_sound open_sound(const std::string& file, bool looping);

// A sound with decoding left to do, and what it is decoded from.
struct unfinished_sound {
  std::unique_ptr<ogg_stream> stream;
  sound_filler filler;
};

// A file may claim more than it holds: the sound ends where decoding did.
void end_where_decoding_ended(mixer& m, const sound_filler& filler);

// Decodes a further bounded slice of the sounds (listed oldest first), the
// newest first, and drops those finished or let go of by the game.
void decode_a_slice(std::vector<unfinished_sound>& unfinished, mixer& m);
