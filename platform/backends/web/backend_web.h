// The browser backend's own controls, for the page's entry and its tests.
#pragma once

#include <memory>

#include "platform/backends/backend.h"
#include "platform/backends/backend_host.h"

struct web_options {
  // Frames advance only when the page asks (glyphfall.step), on a clock that
  // reads 1/60 s per frame, with input delivered at frame starts and the
  // mixer run per frame as in a headless run: a page driven by a test plays
  // exactly the frames a native headless run with the same input plays.
  bool stepped = false;
};

// display: the stored settings, handed back unchanged (the page sizes the canvas).
std::unique_ptr<backend> make_web_backend(const web_options& options, const display_settings& display,
                                          backend_host& host);
// Set before the platform starts; the window backend of the browser build.
void choose_web_options(const web_options& options);
const web_options& chosen_web_options();
