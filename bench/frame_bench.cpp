// One whole frame (update and draw, no presentation) in each canned scene.
// Wall time: the frame is drawn on the caller and the helper threads (up to
// four in all). Then scenes' drawing alone, on one thread, frame after frame:
// the pixels' share of the frame, apart from the game's update and from how
// the threads share the work (and the light frames as a window draws them).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/scenes.h"
#include "platform/raster/raster.h"

namespace {

void frame_in(benchmark::State& state, scene which) {
  start_bench_game();
  for (auto _ : state) {
    state.PauseTiming();
    restore_scene(which);
    state.ResumeTiming();
    run_frame(which);
  }
  state.SetLabel(scene_counts(which));
}

BENCHMARK_CAPTURE(frame_in, title_menu, scene::title)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame_in, live_play, scene::live_play)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame_in, attack_wave_peak, scene::attack_wave)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame_in, rockets_finish, scene::rockets)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame_in, worst_case, scene::worst_case)->UseRealTime()->Unit(benchmark::kMicrosecond);

void draw_list_of(benchmark::State& state, scene which) {
  const std::vector<draw_call> calls = calls_drawn_in(which);
  raster target;
  for (auto _ : state) {
    for (const draw_call& c : calls) target.draw(c);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(calls.size()) + " draws");
}

// Frames as light as these are drawn in a window on the game's thread alone.
BENCHMARK_CAPTURE(draw_list_of, title_menu, scene::title)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_list_of, live_play, scene::live_play)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_list_of, rockets_finish, scene::rockets)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_list_of, worst_case, scene::worst_case)->Unit(benchmark::kMicrosecond);

}  // namespace
