/*
 * Decides who draws a frame's calls: the caller at once, the early helper, or the bands. For a
 * list, the helper is stopped first, its count tells where the bands go on, and that count returns
 * to 0 when the list is let go. shown_ carries the known backdrop from frame to frame.
 */
#include "platform/raster/frame_drawing.h"

#include <utility>

frame_drawing::frame_drawing(int width, int height)
    : canvas_(width, height), early_(std::make_unique<early_drawing>()) {}

frame_drawing& frame_drawing::operator=(frame_drawing&& other) noexcept {
  canvas_ = std::move(other.canvas_);
  bands_ = std::move(other.bands_);
  clear_waiting_ = false;
  shown_ = kept_backdrop{};
  other.shown_ = kept_backdrop{};
  return *this;
}

void frame_drawing::draw_as_it_comes(const queued_call& q) {
  const int height = canvas_.geometry().height;
  if (clear_waiting_ && masks_unmoved(q)) {
    clear_waiting_ = false;
    const kept_backdrop now = backdrop_of(q);
    canvas_.draw_backdrop(q.call, shown_ == now && shown_.img, 0, height);
    shown_ = now;
    return;
  }
  // No backdrop follows, so the clear is drawn alone; if q is itself a clear, it then waits in
  // turn.
  if (clear_waiting_) draw_waiting_clear();
  if (q.call.what == draw_call::clear) {
    clear_waiting_ = true;
    return;
  }
  canvas_.draw(q, 0, height);
}

void frame_drawing::draw_waiting_clear() {
  clear_waiting_ = false;
  canvas_.clear();
  shown_ = kept_backdrop{};
}

void frame_drawing::start_early(const draw_list& list) {
  if (bands_.busy()) {  // the frame before must be drawn first
    // Not waited for: listed tries again at the next call.
    if (!bands_.done()) return;
    bands_.finish();
  }
  early_->start(canvas_, list.data(), list.size(), shown_);
}

void frame_drawing::bring_up_to_date(const draw_list& list, std::uint64_t area) {
  if (clear_waiting_) draw_waiting_clear();
  early_->stop();
  const std::size_t from = early_->drawn();
  if (from == list.size()) {  // every call drawn already, or none made
    bands_.finish();
    if (from > 0) shown_ = early_->shown();
    return;
  }
  const kept_backdrop before = from > 0 ? early_->shown() : shown_;
  bands_.start(canvas_, list, from, before, shown_, bands_.helpers(area, false));
  bands_.finish();
  // With 10 calls listed and 6 drawn early, the bands draw 6 to 9; noting 10 here keeps a repeated
  // call from drawing them again.
  early_->drawn_up_to(list.size(), shown_);
}

void frame_drawing::finish(draw_list& list, std::uint64_t area) {
  bring_up_to_date(list, area);
  list.clear();
  early_->drawn_up_to(0, shown_);
}

void frame_drawing::finish_later(draw_list& list, std::uint64_t area) {
  early_->stop();
  const std::size_t from = early_->drawn();
  const kept_backdrop before = from > 0 ? early_->shown() : shown_;
  // Reset only after from and before are read; a count left over would make the next frame's first
  // calls pass as drawn.
  early_->drawn_up_to(0, before);
  if (from == list.size()) {  // every call drawn already, or none made
    bands_.finish();
    shown_ = before;
    list.clear();
    return;
  }
  // Behind the caller's back, it takes no part in the bands: it makes the
  // next frame's calls meanwhile.
  bands_.start_taking(canvas_, list, from, before, shown_, bands_.helpers(area, true));
}
