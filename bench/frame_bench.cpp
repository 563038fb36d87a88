// One whole frame (update and draw, no presentation) in each canned scene.
// Wall time: the frame is drawn on two threads.
#include <benchmark/benchmark.h>

#include "bench/scenes.h"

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

}  // namespace
