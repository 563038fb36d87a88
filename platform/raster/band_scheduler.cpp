#include "platform/raster/band_scheduler.h"

#include <utility>

band_scheduler::band_scheduler() : job_(std::make_unique<shared_parts>()) {}

band_scheduler& band_scheduler::operator=(band_scheduler&& other) noexcept {
  allowed_ = other.allowed_;
  fixed_split_ = other.fixed_split_;
  pacing_ = other.pacing_;
  return *this;
}

void band_scheduler::allow(bool on, int split_row) {
  allowed_ = on;
  fixed_split_ = split_row >= 0 ? split_row : -1;
}

// A frame waiting for its deadline gains nothing from being drawn sooner: a
// light one is drawn on the caller alone as its calls come, since waking a
// helper from its sleep between frames costs more than it saves.
bool band_scheduler::keeps_list(std::uint64_t area_before) const {
  if (!allowed_) return false;
  return pacing_ == frame_pacing::none || area_before >= heavy_area;
}

// A heavy frame's bands are shared by every helper there is; a lighter one's
// by the caller and one helper, or by two helpers when drawn behind the
// caller's back: waking more costs it more than they save. A frame waiting
// for its deadline has the caller and one helper at most (more would only
// add the cost of their waking).
int band_scheduler::helpers(std::uint64_t area, bool behind_caller) const {
  if (pacing_ == frame_pacing::deadline) return 1;
  if (area >= heavy_area) return shared_parts::most_helpers;
  return behind_caller ? 2 : 1;
}

int band_scheduler::band_count() const {
  return fixed_split_ >= 0 ? 2 : (height() + rows_per_band - 1) / rows_per_band;
}

void band_scheduler::band_rows(int band, int& row_begin, int& row_end) const {
  if (fixed_split_ >= 0) {
    row_begin = band == 0 ? 0 : split_row();
    row_end = band == 0 ? split_row() : height();
    return;
  }
  row_begin = band * rows_per_band;
  row_end = std::min(height(), row_begin + rows_per_band);
}

int band_scheduler::band_of_row(int row) const {
  if (fixed_split_ >= 0) return row < split_row() ? 0 : 1;
  return row / rows_per_band;
}

void band_scheduler::list_calls_by_band(std::size_t from, kept_backdrop& shown_after) {
  const int bands = band_count();
  if (static_cast<int>(in_band_.size()) < bands) in_band_.resize(static_cast<std::size_t>(bands));
  for (std::vector<std::uint32_t>& calls : in_band_) calls.clear();
  const draw_list& calls = *calls_;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (starts_backdrop(calls.data(), calls.size(), i)) shown_after = backdrop_of(calls[i + 1]);
    const queued_call& q = calls[i];
    if (i < from || q.top >= q.bottom) continue;
    for (int band = band_of_row(q.top), last = band_of_row(q.bottom - 1); band <= last; ++band)
      in_band_[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
  }
}

void band_scheduler::start(frame_canvas& canvas, const draw_list& calls, std::size_t from,
                           const kept_backdrop& shown_before, kept_backdrop& shown_after, int helpers) {
  finish();
  begin(canvas, calls, from, shown_before, shown_after, helpers);
}

void band_scheduler::start_taking(frame_canvas& canvas, draw_list& calls, std::size_t from,
                                  const kept_backdrop& shown_before, kept_backdrop& shown_after,
                                  int helpers) {
  finish();
  taken_.swap(calls);
  begin(canvas, taken_, from, shown_before, shown_after, helpers);
}

void band_scheduler::begin(frame_canvas& canvas, const draw_list& calls, std::size_t from,
                           const kept_backdrop& shown_before, kept_backdrop& shown_after, int helpers) {
  canvas_ = &canvas;
  calls_ = &calls;
  shown_at_start_ = shown_before;
  list_calls_by_band(from, shown_after);
  job_->start(
      band_count(),
      [this](int band) {
        int row_begin, row_end;
        band_rows(band, row_begin, row_end);
        canvas_->draw_band(calls_->data(), calls_->size(), in_band_[static_cast<std::size_t>(band)],
                           shown_at_start_, row_begin, row_end);
      },
      helpers);
}

void band_scheduler::finish() {
  job_->finish();
  taken_.clear();
}
