#include "platform/loading_ahead.h"

#include <vector>

#include "platform/images/decode_png.h"
#include "platform/platform.h"
#include "platform/raster/two_threads.h"
#include "platform/sounds_ahead.h"

namespace {
struct picture_ahead {
  std::string name;
  std::shared_ptr<image> decoded;  // unmasked
};

struct loading {
  std::vector<picture_ahead> pictures;
  shared_parts job;
};

// Made once and never destroyed: the helper may still be loading when the
// program ends early.
loading* ahead = nullptr;
}  // namespace

// The pictures go first: the game takes them first. They are decoded once
// per run; the sound files are listed again on every call, for the folder
// the game runs in then.
void load_ahead() {
  const bool first = !ahead;
  if (first) {
    ahead = new loading;
    for (const std::string& name : embedded_file_names())
      if (name.ends_with(".png")) ahead->pictures.push_back({name, nullptr});
  }
  ahead->job.finish();
  const int pictures = first ? static_cast<int>(ahead->pictures.size()) : 0;
  const int sounds = list_sounds_to_open_ahead();
  ahead->job.start(pictures + sounds, [pictures](int i) {
    if (i >= pictures) return open_sound_ahead(i - pictures);
    picture_ahead& p = ahead->pictures[static_cast<std::size_t>(i)];
    p.decoded = decode_png(embedded_file(p.name), 0);
  });
}

void finish_loading_ahead() {
  if (ahead) ahead->job.finish();
}

std::shared_ptr<image> take_picture_decoded_ahead(const std::string& name, int flags) {
  if (!ahead) return nullptr;
  for (picture_ahead& p : ahead->pictures) {
    if (p.name != name) continue;
    ahead->job.finish();
    std::shared_ptr<image> img = std::move(p.decoded);
    if (img) {
      // Masking an opaque picture gives what decoding it masked gives.
      img->flags = flags;
      if (flags & 1) img->apply_mask(0);
    }
    return img;
  }
  return nullptr;
}
