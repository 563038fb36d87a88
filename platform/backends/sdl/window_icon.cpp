/*
 * Decodes the PNG icons linked into the program and gives them to the window. The largest one that
 * decodes goes to SDL, and on X11 the whole list is then written over the window's icon property.
 * That order matters, since the later write replaces the earlier one. When no icon decodes, the
 * window is left as it was.
 */
#include "platform/backends/sdl/window_icon.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#include <cstdint>
#include <span>
#include <vector>

#include "platform/images/decode_png.h"

extern "C" {
// Each _end symbol marks the byte after the last, so a pair of addresses bounds one file.
extern const std::uint8_t glyphfall_icon_32[], glyphfall_icon_32_end[];
extern const std::uint8_t glyphfall_icon_64[], glyphfall_icon_64_end[];
extern const std::uint8_t glyphfall_icon_128[], glyphfall_icon_128_end[];
}

namespace {

struct icon {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
};

// Smallest first; the last is the largest.
std::vector<icon> carried_icons() {
  const std::span<const std::uint8_t> files[] = {{glyphfall_icon_32, glyphfall_icon_32_end},
                                                 {glyphfall_icon_64, glyphfall_icon_64_end},
                                                 {glyphfall_icon_128, glyphfall_icon_128_end}};
  std::vector<icon> icons;
  for (const auto& file : files) {
    icon i;
    i.pixels = decode_png_argb(file, i.width, i.height);
    // An image that yields no pixels is left out, so the list may be shorter than the files, or
    // empty, but stays in order.
    if (!i.pixels.empty()) icons.push_back(std::move(i));
  }
  return icons;
}

// SDL hands X11 one size only; _NET_WM_ICON can list them all (each as its
// width, its height and its pixels, one long per value), so a window manager
// picks the one that fits without scaling the largest down. Xlib is reached
// through the library SDL already loaded.
void list_every_size_on_x11(SDL_Window* window, const std::vector<icon>& icons) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // RTLD_NOLOAD gives a handle only if the library is already in the process; dlclose below gives
  // back the reference this takes.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  auto intern = reinterpret_cast<decltype(&XInternAtom)>(dlsym(xlib, "XInternAtom"));
  auto change = reinterpret_cast<decltype(&XChangeProperty)>(dlsym(xlib, "XChangeProperty"));
  auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(xlib, "XFlush"));
  if (intern && change && flush) {
    // Xlib reads format 32 data as an array of longs, even where a long has 64 bits, so the pixels
    // are widened one by one. A 32 by 32 icon takes 2 + 1024 = 1026 values.
    std::vector<unsigned long> values;
    for (const icon& i : icons) {
      values.push_back(static_cast<unsigned long>(i.width));
      values.push_back(static_cast<unsigned long>(i.height));
      values.insert(values.end(), i.pixels.begin(), i.pixels.end());
    }
    Display* display = info.info.x11.display;
    const Atom net_wm_icon = intern(display, "_NET_WM_ICON", False);
    const Atom cardinal = intern(display, "CARDINAL", False);
    change(display, info.info.x11.window, net_wm_icon, cardinal, 32, PropModeReplace,
           reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    // Xlib may hold the request in its own buffer; the flush sends it now.
    flush(display);
  }
  dlclose(xlib);
#else
  (void)window;
  (void)icons;
#endif
}

}  // namespace

void give_window_its_icon(SDL_Window* window) {
  std::vector<icon> icons = carried_icons();
  // back() below needs at least one icon.
  if (icons.empty()) return;
  icon& largest = icons.back();
  // The surface borrows the pixels of largest, so icons must stay unchanged until the surface is
  // freed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      largest.pixels.data(), largest.width, largest.height, 32, largest.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
  list_every_size_on_x11(window, icons);
}
