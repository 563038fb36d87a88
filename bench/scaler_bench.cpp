// Presenting: the 640x480 frame scaled into window surfaces of common sizes,
// as the window and full screen do it every frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/scenes.h"
#include "platform/platform.h"
#include "platform/present/scaler.h"
#include "platform/startup.h"

namespace {

void scale_title_frame(benchmark::State& state, int out_w, int out_h, scaling_mode mode) {
  start_bench_game();
  restore_scene(scene::title);
  run_frame(scene::title);
  const raster& frame = frame_raster();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(out_w) * out_h);
  const letterbox box = place_frame(out_w, out_h, frame.width(), frame.height(), mode);
  frame_scaler scaler;
  // Each frame timed on its own as well: on a shared machine the mean takes
  // in other guests' stalls on the memory bus, the median per frame less so.
  std::vector<double> frame_ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scaler.scale(frame.pixels(), frame.width(), frame.height(), out.data(), out_w, out_h, out_w, box);
    benchmark::ClobberMemory();
    frame_ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(frame_ms.begin(), frame_ms.end());
  state.counters["picture_w"] = box.width;
  state.counters["picture_h"] = box.height;
  state.counters["frame_median_ms"] = frame_ms[frame_ms.size() / 2];
  state.counters["frame_p90_ms"] = frame_ms[frame_ms.size() * 9 / 10];
}

}  // namespace

BENCHMARK_CAPTURE(scale_title_frame, sharp_to_1920x1080, 1920, 1080, scaling_mode::sharp)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scale_title_frame, sharp_to_1280x800, 1280, 800, scaling_mode::sharp)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scale_title_frame, sharp_to_1366x768, 1366, 768, scaling_mode::sharp)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scale_title_frame, sharp_to_3840x2160, 3840, 2160, scaling_mode::sharp)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scale_title_frame, whole_to_1920x1080, 1920, 1080, scaling_mode::whole)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(scale_title_frame, sharp_whole_3_to_2560x1440, 2560, 1440, scaling_mode::sharp)
    ->Unit(benchmark::kMicrosecond);
