// The recording parser on any text: either a recording within a real run's
// bounds (frames, suspensions, a known options line), or one error naming a
// line and nothing taken.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/replay/recording.h"

namespace {
bool four_options(const std::vector<int>& options) { return options.size() == 4; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const parsed_recording parsed = parse_recording(text, four_options);
  if (!parsed.error.empty()) {
    if (parsed.error.rfind("line ", 0) != 0 || !parsed.rec.frames.empty()) std::abort();
    return 0;
  }
  const recording& rec = parsed.rec;
  if (rec.keys.empty() || (rec.options && rec.options->size() != 4)) std::abort();
  if (rec.last_frame > MAX_RECORDED_FRAMES || rec.end_frame > MAX_RECORDED_FRAMES) std::abort();
  long long suspended = 0;
  long previous = -1;
  for (const auto& [frame, f] : rec.frames) {
    if (frame < previous || frame > rec.last_frame) std::abort();
    previous = frame;
    if (!f.digest.empty() && f.digest.size() != rec.keys.size()) std::abort();
    for (int n : f.suspended_runs) {
      if (n < 0) std::abort();
      suspended += n;
    }
  }
  if (suspended > MAX_SUSPENDED_CHECKS) std::abort();
  // What is read is written back as the recorder writes it, and reads the same.
  for (const auto& [frame, f] : rec.frames)
    for (const script_event& e : f.at_start) {
      std::string again = "glyphfall-recording " + std::to_string(RECORDING_FORMAT) + "\nkeys k\n" +
                          std::to_string(frame) + " " + event_words(e) + "\n";
      const parsed_recording back = parse_recording(again);
      if (!back.error.empty() || back.rec.frames.at(frame).at_start.size() != 1) std::abort();
    }
  return 0;
}
