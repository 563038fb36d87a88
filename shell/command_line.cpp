#include "shell/command_line.h"

#include <charconv>

const char* const usage_text =
    "usage: glyphfall [--windowed] [--seed S] [--state FILE] [--trace FILE] [--home DIR]\n"
    "       glyphfall --headless --frames N [--seed S] [--script FILE] [--state FILE]\n"
    "                 [--trace FILE] [--shot F:FILE]... [--home DIR]\n"
    "       glyphfall --replay FILE [--headless] [--frames N] [--state FILE] [--trace FILE]\n"
    "                 [--shot F:FILE]... [--home DIR]\n"
    "       glyphfall [...] --renderer auto|gpu|software\n"
    "       glyphfall --help | --version\n"
    "  --windowed       play in a window instead of full screen\n"
    "  --headless       run without a window or sound device, for N frames\n"
    "  --frames N       present N frames, then end through the exit path\n"
    "  --seed S         seed the random sequence with S (0 to 4294967295)\n"
    "  --script FILE    headless input events, one \"<frame> <event>\" per line\n"
    "  --state FILE     write the final state as JSON when the program ends\n"
    "  --trace FILE     append the state as a JSON line after every frame\n"
    "  --shot F:FILE    save presented frame F as a PNG (headless, repeatable)\n"
    "  --home DIR       the program's folder (data/ is looked up inside it)\n"
    "  --record FILE    record this run to FILE (none: no recording at all; windowed\n"
    "                   play records to the player's replays folder by default)\n"
    "  --replay FILE    play a recording back; status 3 if the game differs from it\n"
    "  --pacing-report  print frame-interval figures when the program ends\n"
    "  --renderer R     draw through the GPU (gpu), through the window's surface with\n"
    "                   the game's own scaler (software), or auto: the GPU unless its\n"
    "                   driver draws in software\n"
    "controls:\n"
    "  mouse                          aim; in the menus, point at an item\n"
    "  left button or Left Ctrl       shoot; in the menus, choose (left button)\n"
    "  right button, Space or Escape  pause; right button or Space resumes,\n"
    "                                 Escape in a menu ends the game\n"
    "  Alt+Enter or F11               full screen or window\n"
    "  F10                            scaling: sharp and filling the height, or\n"
    "                                 whole-number sizes only\n"
    "  M                              mute sound and music (the volumes stay)\n"
    "  F1 or a gamepad's Back         the controls card (any key or click closes it)\n"
    "  gamepad                        stick or D-pad aims, A shoots and chooses,\n"
    "                                 B pauses and resumes\n"
    "settings are kept in $XDG_CONFIG_HOME/glyphfall/settings.ini (by default\n"
    "~/.config/glyphfall/settings.ini); a headless run keeps them in its --home.\n";

namespace {
template <class T>
bool parse_number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}
}  // namespace

std::optional<command_line> parse_command_line(int argc, const char* const* argv, std::string& error) {
  command_line cl;
  bool frames_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help") cl.help = true;
    else if (arg == "--version") cl.version = true;
    else if (arg == "--windowed") cl.platform.windowed = true;
    else if (arg == "--headless") cl.platform.headless = true;
    else if (arg == "--pacing-report") cl.platform.pacing_report = true;
    else if (arg == "--frames") {
      if (!value(v)) return std::nullopt;
      long frames = 0;
      if (!parse_number(v, frames) || frames < 0) {
        error = "--frames needs a whole number of frames, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.platform.frames = frames;
      frames_given = true;
    } else if (arg == "--seed") {
      if (!value(v)) return std::nullopt;
      std::uint32_t seed = 0;
      if (!parse_number(v, seed)) {
        error = "--seed needs a number from 0 to 4294967295, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.seed = seed;
    } else if (arg == "--script") {
      if (!value(cl.platform.script_path)) return std::nullopt;
    } else if (arg == "--state") {
      if (!value(cl.state_path)) return std::nullopt;
    } else if (arg == "--trace") {
      if (!value(cl.trace_path)) return std::nullopt;
    } else if (arg == "--record") {
      if (!value(cl.record)) return std::nullopt;
    } else if (arg == "--replay") {
      if (!value(cl.platform.replay_path)) return std::nullopt;
    } else if (arg == "--home") {
      if (!value(cl.home)) return std::nullopt;
      if (cl.home.empty()) {
        error = "--home needs a folder, not an empty name";
        return std::nullopt;
      }
    } else if (arg == "--renderer") {
      if (!value(v)) return std::nullopt;
      if (v == "auto") cl.platform.renderer = renderer_choice::automatic;
      else if (v == "gpu") cl.platform.renderer = renderer_choice::gpu;
      else if (v == "software") cl.platform.renderer = renderer_choice::software;
      else {
        error = "--renderer needs auto, gpu or software, not \"" + v + "\"";
        return std::nullopt;
      }
    } else if (arg == "--shot") {
      if (!value(v)) return std::nullopt;
      const auto colon = v.find(':');
      long frame = 0;
      if (colon == std::string::npos || !parse_number(v.substr(0, colon), frame) || frame < 0 ||
          colon + 1 == v.size()) {
        error = "--shot needs FRAME:FILE, not \"" + v + "\"";
        return std::nullopt;
      }
      cl.platform.shots.push_back({frame, v.substr(colon + 1)});
    } else {
      error = "unknown option \"" + arg + "\"";
      return std::nullopt;
    }
  }
  const bool replay = !cl.platform.replay_path.empty();
  if (replay && (!cl.record.empty() || cl.seed || !cl.platform.script_path.empty())) {
    error = "--replay takes its input and seed from the recording: no --record, --seed or --script";
    return std::nullopt;
  }
  if (cl.platform.headless && !frames_given && !replay && !cl.help && !cl.version) {
    error = "--headless needs --frames N";
    return std::nullopt;
  }
  if (!cl.platform.headless && (!cl.platform.script_path.empty() || !cl.platform.shots.empty())) {
    error = "--script and --shot work only with --headless";
    return std::nullopt;
  }
  return cl;
}
