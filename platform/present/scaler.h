// Scaling the 640x480 frame into a window surface of any size. Whole
// multiples copy each game pixel into a square of window pixels; any other
// size is drawn sharp: as if the frame were first scaled up by a whole number
// and then smoothly to the final size, so game pixels keep crisp insides and
// only their edges are blended.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/present/display.h"
#include "platform/present/letterbox.h"

// Where the frame goes in a window of this size for the scaling chosen: whole
// keeps to whole factors; sharp fills the height (or the width, for a tall
// window) with the aspect kept, using a whole factor when it comes within a
// tenth of that.
letterbox place_frame(int window_w, int window_h, int frame_w, int frame_h, scaling_mode mode);

class frame_scaler {
 public:
  // Draws the frame into box of a 32-bit surface (pitch in pixels) and
  // clears the rest to black (once for the same surface and box: nothing
  // else is expected to draw there).
  void scale(const std::uint32_t* frame, int frame_w, int frame_h, std::uint32_t* out, int out_w, int out_h,
             int pitch_pixels, const letterbox& box);

  // For one axis: each picture pixel blends source pixel a into b by w/256.
  struct taps {
    std::vector<int> a, b;
    std::vector<std::uint16_t> w;
  };
  static taps sharp_taps(int source, int target);

 private:
  void prepare(int frame_w, int frame_h, const letterbox& box);
  const std::uint32_t* widened_row(const std::uint32_t* frame, int frame_w, int source_row);
  void widen(const std::uint32_t* row, std::uint32_t* out);
  void find_runs(int frame_w);
  void spread_runs(const std::uint32_t* shown, int frame_w, std::uint32_t* out) const;

  // A surface and the picture's place in it, whose bars are known black.
  struct surface_place {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    letterbox box;
    bool operator==(const surface_place&) const = default;
  };

  letterbox prepared_{};
  surface_place cleared_;
  int frame_w_ = 0, frame_h_ = 0;
  taps columns_, rows_;
  // The weight each edge between neighbouring game pixels is blended at,
  // and for each picture column the index of what it shows in a row of the
  // game pixels followed by the blends of their edges (shown_).
  std::vector<std::uint16_t> edge_weight_;
  std::vector<int> pick_;
  // Where picture columns show game pixels in runs: for game pixel j, its
  // first column and how many columns show it as it is; its edge with j + 1,
  // where blended, takes the column after. Empty where the picture is
  // narrower than the frame and runs do not fit.
  std::vector<int> run_start_, run_length_;
  std::vector<std::uint32_t> shown_;
  // The last two source rows widened to the picture's width.
  std::vector<std::uint32_t> widened_[2];
  int widened_source_[2] = {-1, -1};
};
