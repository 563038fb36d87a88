// The attack-wave frame's draw list, drawn by our rasterizer and by SDL2's
// own software renderer (SDL_RenderCopyEx with colour and alpha modulation
// onto a 640x480 surface), in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <map>
#include <utility>
#include <vector>

#include "bench/scenes.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "platform/startup.h"

namespace {

struct draw_call {
  const image* img;  // null for a line
  float x, y, x2, y2;
  int frame;
  bool include_end;
  draw_state st;
};

class list_recorder : public draw_recorder {
 public:
  std::vector<draw_call> calls;
  void image_drawn(const image& img, float x, float y, int frame, const draw_state& st) override {
    calls.push_back({&img, x, y, 0, 0, frame, false, st});
  }
  void line_drawn(float x1, float y1, float x2, float y2, bool include_end, const draw_state& st) override {
    calls.push_back({nullptr, x1, y1, x2, y2, 0, include_end, st});
  }
};

const std::vector<draw_call>& attack_wave_list() {
  static std::vector<draw_call> calls;
  if (calls.empty()) {
    start_bench_game();
    restore_scene(scene::attack_wave);
    list_recorder rec;
    frame_raster().recorder = &rec;
    run_frame(scene::attack_wave);
    frame_raster().recorder = nullptr;
    calls = std::move(rec.calls);
  }
  return calls;
}

void ours(benchmark::State& state) {
  const auto& calls = attack_wave_list();
  raster target;
  for (auto _ : state) {
    target.cls();
    for (const draw_call& c : calls) {
      target.state = c.st;
      if (c.img) target.draw_image(*c.img, c.x, c.y, c.frame);
      else target.draw_line(c.x, c.y, c.x2, c.y2, c.include_end);
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(calls.size()) + " draws");
}

SDL_BlendMode sdl_blend(int blend) {
  if (blend == 4) return SDL_BLENDMODE_ADD;
  return SDL_BLENDMODE_BLEND;  // mask pixels carry A 0 or 255, so blending gives the mask
}

void sdl_software(benchmark::State& state) {
  const auto& calls = attack_wave_list();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::map<std::pair<const image*, int>, SDL_Texture*> textures;
  for (const draw_call& c : calls) {
    if (!c.img || textures.count({c.img, c.frame})) continue;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       c.img->width, c.img->height);
    SDL_UpdateTexture(t, nullptr, c.img->pixels(c.frame), c.img->width * 4);
    textures[{c.img, c.frame}] = t;
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer);
    for (const draw_call& c : calls) {
      const Uint8 r = static_cast<Uint8>(c.st.r), g = static_cast<Uint8>(c.st.g),
                  b = static_cast<Uint8>(c.st.b);
      const Uint8 alpha = static_cast<Uint8>(SDL_clamp(c.st.alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
      const Uint8 opacity = c.st.blend == 1 ? 255 : alpha;
      if (!c.img) {
        SDL_SetRenderDrawBlendMode(renderer, sdl_blend(c.st.blend));
        SDL_SetRenderDrawColor(renderer, r, g, b, opacity);
        SDL_RenderDrawLineF(renderer, c.x, c.y, c.x2, c.y2);
        continue;
      }
      SDL_Texture* t = textures[{c.img, c.frame}];
      SDL_SetTextureBlendMode(t, sdl_blend(c.st.blend));
      SDL_SetTextureColorMod(t, r, g, b);
      SDL_SetTextureAlphaMod(t, opacity);
      const SDL_FRect dst{c.x - c.img->handle_x * c.st.scale_x, c.y - c.img->handle_y * c.st.scale_y,
                          static_cast<float>(c.img->width) * c.st.scale_x,
                          static_cast<float>(c.img->height) * c.st.scale_y};
      const SDL_FPoint centre{c.img->handle_x * c.st.scale_x, c.img->handle_y * c.st.scale_y};
      SDL_RenderCopyExF(renderer, t, nullptr, &dst, c.st.rotation, &centre, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(renderer);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(calls.size()) + " draws");
  for (auto& [key, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

BENCHMARK(ours)->Name("attack_wave_draw_list/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(sdl_software)->Name("attack_wave_draw_list/sdl2_software")->Unit(benchmark::kMicrosecond);

}  // namespace
