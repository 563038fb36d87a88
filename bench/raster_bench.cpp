// The rasterizer's primitives on the game's own pictures and font.
#include <benchmark/benchmark.h>

#include "bench/scenes.h"
#include "platform/raster/raster.h"
#include "platform/text/font.h"
#include "play/media.h"

namespace {

void draw_repeatedly(benchmark::State& state, const image& img, int frame, float x, float y,
                     const draw_state& how) {
  // The benchmarks using this have started the game already, so this call returns at once, outside
  // the timed loop.
  start_bench_game();
  raster target;
  target.state = how;
  // Nothing clears the target between passes, so each draw lands on the pixels the last one left,
  // and the additive cases keep adding to their own result. ClobberMemory makes the compiler treat
  // those pixels as read, so the drawing is not optimised away.
  for (auto _ : state) {
    target.draw_image(img, x, y, frame);
    benchmark::ClobberMemory();
  }
}

void full_screen_masked_copy(benchmark::State& state) {
  // Has to come before the next line: *img_backdrop is evaluated for the argument list, before
  // draw_repeatedly's own call could load the pictures.
  start_bench_game();
  draw_repeatedly(state, *img_backdrop, 0, 0, 0, draw_state{});
}

void rotated_scaled_alpha_sprite(benchmark::State& state) {
  start_bench_game();
  draw_state how;
  how.blend = 3;
  how.alpha = 0.7f;
  how.rotation = 33.0f;
  how.scale_x = how.scale_y = 0.8f;
  draw_repeatedly(state, *img_sprites, 6, 320, 240, how);
}

void additive_sprite(benchmark::State& state) {
  start_bench_game();
  draw_state how;
  how.blend = 4;
  how.alpha = 0.8f;
  draw_repeatedly(state, *img_ring, 0, 320, 240, how);
}

void additive_small_star(benchmark::State& state) {
  start_bench_game();
  draw_state how;
  how.blend = 4;
  how.rotation = 25.0f;
  how.scale_x = how.scale_y = 0.2f;
  draw_repeatedly(state, *img_star, 0, 320, 240, how);
}

void line_of_text(benchmark::State& state) {
  start_bench_game();
  raster target;
  target.state.blend = 3;
  target.state.r = 250;
  target.state.g = 200;
  target.state.b = 30;
  for (auto _ : state) {
    draw_font_text(target, *main_font, "Score 00730   Round 2   Tries 09   Time 45", 12, 450);
    benchmark::ClobberMemory();
  }
}

void clear_frame(benchmark::State& state) {
  // No game is started here, since clearing needs no picture or font.
  raster target;
  for (auto _ : state) {
    target.cls();
    benchmark::ClobberMemory();
  }
}

BENCHMARK(full_screen_masked_copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(rotated_scaled_alpha_sprite)->Unit(benchmark::kMicrosecond);
BENCHMARK(additive_sprite)->Unit(benchmark::kMicrosecond);
BENCHMARK(additive_small_star)->Unit(benchmark::kMicrosecond);
BENCHMARK(line_of_text)->Unit(benchmark::kMicrosecond);
BENCHMARK(clear_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
