#include "platform/pictures_ahead.h"

#include <vector>

#include "platform/decode_png.h"
#include "platform/platform.h"
#include "platform/two_threads.h"

namespace {
struct picture_ahead {
  std::string name;
  std::shared_ptr<image> decoded;  // unmasked
};

struct pictures_in_decoding {
  std::vector<picture_ahead> pictures;
  shared_parts job;
};

// Made once and never destroyed: the helper may still be decoding when the
// program ends early.
pictures_in_decoding* ahead = nullptr;
}  // namespace

void decode_pictures_ahead() {
  if (ahead) return;
  ahead = new pictures_in_decoding;
  for (const std::string& name : embedded_file_names())
    if (name.ends_with(".png")) ahead->pictures.push_back({name, nullptr});
  ahead->job.start(static_cast<int>(ahead->pictures.size()), [](int i) {
    picture_ahead& p = ahead->pictures[static_cast<std::size_t>(i)];
    p.decoded = decode_png(embedded_file(p.name), 0);
  });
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
