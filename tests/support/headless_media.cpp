/*
 * Runs startup as one fixed sequence: platform, display, image flags, blank images, then media.
 */
#include "tests/support/headless_media.h"

#include <string>

#include "platform/platform.h"
#include "platform/startup.h"
#include "play/media.h"

void start_headless_media() {
  platform_options options;
  // Must be set before platform_start receives the options.
  options.headless = true;
  std::string error;
  platform_start(options, error);
  open_graphics(640, 480, 32, 60, 2);
  auto_image_flags(9);
  create_blank_images();
  load_media();
}
