// The headless script parser on any text: either every line read into an
// event in range, or an error naming a line and no events at all.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const parsed_script script = parse_script(text);
  if (!script.error.empty()) {
    if (!script.events.empty() || script.error.rfind("script line ", 0) != 0) std::abort();
    return 0;
  }
  for (const script_event& e : script.events) {
    if (e.frame < 0) std::abort();
    switch (e.kind) {
      case script_event::click:
        if (e.a != 1 && e.a != 2) std::abort();
        break;
      case script_event::key:
        if (e.a < 1 || e.a > 255) std::abort();
        break;
      case script_event::joy_button:
        if (e.a < 0 || e.a > 15) std::abort();
        break;
      case script_event::joy_axis:
        if (!(e.fx >= -1.0f && e.fx <= 1.0f && e.fy >= -1.0f && e.fy <= 1.0f)) std::abort();
        break;
      case script_event::suspend:
        if (e.a < 0) std::abort();
        break;
      case script_event::move:
      case script_event::close_window: break;
      case script_event::joy_attach:
      case script_event::joy_remove: std::abort();  // only recordings carry these
    }
  }
  return 0;
}
