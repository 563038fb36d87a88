// How many threads draw a frame, and the bands they share it in.
//
// A frame may keep its calls in a list and draw them later in horizontal
// bands, shared by the caller and the helper threads: when its pixels are
// next read, or behind the caller's back once it asks. Every pixel depends
// only on the calls covering it, in their order, so the result is the same
// byte for byte as drawing each call as it comes.
//
// The scheduler alone decides whether a frame's calls wait for the bands and
// how many threads draw them; a backend may only say how its frames are paced.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/draw_list.h"
#include "platform/raster/frame_canvas.h"
#include "platform/raster/kept_backdrop.h"
#include "platform/raster/two_threads.h"

// How a backend shows the frames it is given.
enum class frame_pacing {
  none,      // each as soon as it is drawn (the headless runs, the browser)
  deadline,  // each at a deadline it waits for (a window): drawing it sooner gains nothing
};

class band_scheduler {
 public:
  // A frame whose calls reach this many pixels (smoke trails, explosions and
  // rockets; the title and the ring come to about 1.1 million) is heavy.
  static constexpr std::uint64_t heavy_area = 1'300'000;

  band_scheduler();
  // Takes over the other's policy; neither may be drawing.
  band_scheduler& operator=(band_scheduler&& other) noexcept;

  // Lets frames keep their calls for the bands (or not). split_row: two
  // bands meeting at that row (-1: bands of rows_per_band rows).
  void allow(bool on, int split_row);
  void set_pacing(frame_pacing pacing) { pacing_ = pacing; }
  frame_pacing pacing() const { return pacing_; }
  // Whether a frame's calls wait in a list for the bands, asked as it starts
  // with the area the frame before reached.
  bool keeps_list(std::uint64_t area_before) const;
  // How many helper threads share the bands of a frame whose calls reach
  // area, drawn behind the caller's back or while it waits.
  int helpers(std::uint64_t area, bool behind_caller) const;

  // Starts drawing calls[from..] in bands on the canvas and returns at once;
  // the frame shows shown_before before calls[from]. Brings shown_after (the
  // backdrop the frame shows after every call handed to drawing) up to the
  // last of the calls. They must stay as they are until finish.
  void start(frame_canvas& canvas, const draw_list& calls, std::size_t from,
             const kept_backdrop& shown_before, kept_backdrop& shown_after, int helpers);
  // The same, taking the calls over: the list is left empty for the next
  // frame's.
  void start_taking(frame_canvas& canvas, draw_list& calls, std::size_t from,
                    const kept_backdrop& shown_before, kept_backdrop& shown_after, int helpers);
  bool busy() const { return job_->busy(); }
  bool done() const { return job_->done(); }
  // Waits for the bands (the caller draws those no helper has begun), then
  // lets go of the calls it took.
  void finish();

 private:
  // Bands small enough that the threads share out the frame's work evenly
  // whichever rows it falls on, large enough that walking the list of calls
  // for each costs little.
  static constexpr int rows_per_band = 60;
  int height() const { return canvas_->geometry().height; }
  int split_row() const { return std::min(fixed_split_, height()); }
  int band_count() const;
  void band_rows(int band, int& row_begin, int& row_end) const;
  int band_of_row(int row) const;
  void begin(frame_canvas& canvas, const draw_list& calls, std::size_t from,
             const kept_backdrop& shown_before, kept_backdrop& shown_after, int helpers);
  // Lists for each band the calls from `from` on that reach it.
  void list_calls_by_band(std::size_t from, kept_backdrop& shown_after);

  bool allowed_ = false;
  int fixed_split_ = -1;
  frame_pacing pacing_ = frame_pacing::none;
  // Set only while no band is drawn: what the bands draw, and for each band
  // the calls that reach it.
  frame_canvas* canvas_ = nullptr;
  const draw_list* calls_ = nullptr;
  kept_backdrop shown_at_start_;
  std::vector<std::vector<std::uint32_t>> in_band_;
  draw_list taken_;
  std::unique_ptr<shared_parts> job_;
};
