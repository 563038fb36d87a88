// The attack-wave frame's draw list, drawn by our rasterizer and by SDL2's
// own software renderer (SDL_RenderCopyEx with colour and alpha modulation
// onto a 640x480 surface), in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <map>
#include <utility>
#include <vector>

#include "bench/scenes.h"
#include "platform/raster/raster.h"

namespace {

// The images and lines of the frame (the peer has no counterpart for our
// clear and rectangle, and the backdrop covers the whole frame anyway).
const std::vector<draw_call>& attack_wave_list() {
  static const std::vector<draw_call> calls = [] {
    std::vector<draw_call> pictures_and_lines;
    for (const draw_call& c : calls_drawn_in(scene::attack_wave))
      if (c.what == draw_call::picture || c.what == draw_call::line) pictures_and_lines.push_back(c);
    return pictures_and_lines;
  }();
  return calls;
}

// One pass on this thread, or in bands on the caller and the helper threads.
void ours(benchmark::State& state, bool two_bands) {
  const auto& calls = attack_wave_list();
  raster target;
  target.draw_in_bands(two_bands);
  for (auto _ : state) {
    target.cls();
    for (const draw_call& c : calls) target.draw(c);
    // Stays inside the timed loop because the raster may hold its calls back until finish; without
    // it two bands would be timed only for queueing, and calls would pile up from pass to pass.
    target.finish();
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(calls.size()) + " draws");
}

SDL_BlendMode sdl_blend(int blend) {
  // Blend 4 adds to what is already there; every other mode becomes ordinary alpha blending.
  if (blend == 4) return SDL_BLENDMODE_ADD;
  return SDL_BLENDMODE_BLEND;  // mask pixels carry A 0 or 255, so blending gives the mask
}

void sdl_software(benchmark::State& state) {
  const auto& calls = attack_wave_list();
  // SDL reads this hint when a texture is created, so it has to be set before the textures below.
  // "0" asks for nearest-pixel sampling.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // One texture for each pair of image and frame, uploaded before the timed loop so that only
  // drawing is measured.
  std::map<std::pair<const image*, int>, SDL_Texture*> textures;
  for (const draw_call& c : calls) {
    if (c.what != draw_call::picture || textures.count({c.img, c.frame})) continue;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       c.img->width, c.img->height);
    // The pitch is in bytes: four for each ARGB pixel, so a row 64 pixels wide takes 256.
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
      // The clamp keeps the cast within a byte, and adding 0.5 rounds to nearest: 0.5 gives 127.5
      // + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
      const Uint8 alpha = static_cast<Uint8>(SDL_clamp(c.st.alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
      // Blend 1 ignores the state's alpha, so the picture's own pixels alone decide what shows.
      const Uint8 opacity = c.st.blend == 1 ? 255 : alpha;
      if (c.what == draw_call::line) {
        SDL_SetRenderDrawBlendMode(renderer, sdl_blend(c.st.blend));
        SDL_SetRenderDrawColor(renderer, r, g, b, opacity);
        SDL_RenderDrawLineF(renderer, c.x, c.y, c.x2, c.y2);
        continue;
      }
      // Always finds an entry, since the setup loop went through the same calls; operator[] would
      // otherwise add a null texture here.
      SDL_Texture* t = textures[{c.img, c.frame}];
      SDL_SetTextureBlendMode(t, sdl_blend(c.st.blend));
      SDL_SetTextureColorMod(t, r, g, b);
      SDL_SetTextureAlphaMod(t, opacity);
      // A call's x and y say where the image's handle lands, so the corner lies back by the scaled
      // handle. With x 320, handle 32 and scale 0.5 the left edge is 320 - 16 = 304.
      const SDL_FRect dst{c.x - c.img->handle_x * c.st.scale_x, c.y - c.img->handle_y * c.st.scale_y,
                          static_cast<float>(c.img->width) * c.st.scale_x,
                          static_cast<float>(c.img->height) * c.st.scale_y};
      // SDL takes the centre relative to the corner of dst, not to the surface. In the example
      // above it is 16, and 304 + 16 turns the picture about x 320 again.
      const SDL_FPoint centre{c.img->handle_x * c.st.scale_x, c.img->handle_y * c.st.scale_y};
      SDL_RenderCopyExF(renderer, t, nullptr, &dst, c.st.rotation, &centre, SDL_FLIP_NONE);
    }
    // SDL may queue render commands; flushing makes the drawing happen within the iteration that
    // is timed.
    SDL_RenderFlush(renderer);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(calls.size()) + " draws");
  // Textures belong to the renderer and the renderer draws on the surface, so they are released in
  // that order.
  for (auto& [key, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

BENCHMARK_CAPTURE(ours, one_pass, false)->Name("attack_wave_draw_list/ours")->Unit(benchmark::kMicrosecond);
// Timed by the wall clock: this thread's processor time would leave out the work of the second
// band.
BENCHMARK_CAPTURE(ours, two_bands, true)
    ->Name("attack_wave_draw_list/ours_two_bands")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(sdl_software)->Name("attack_wave_draw_list/sdl2_software")->Unit(benchmark::kMicrosecond);

}  // namespace
