/*
 * Turns argv into a command_line, or into one line of error text. Each option's reader runs as the
 * parser meets it and either stores into the result or throws bad_value, which stops the parse
 * with its own message. A refusal by the parser itself is reworded by looking through argv again.
 * Only a line that parses is then checked for unknown arguments and, after those, for options that
 * exclude or need one another. The help texts stand apart from the option declarations, so a new
 * option has to be added in both.
 */
#include "shell/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "platform/calendar_date.h"

// Must stay above usage_text, which copies it while the program's globals are being built; within
// one source file they are built in the order written.
const std::string synopsis_text =
    "usage: glyphfall [--windowed] [--seed S] [--state FILE] [--trace FILE] [--home DIR]\n"
    "       glyphfall --headless --frames N [--seed S] [--script FILE] [--state FILE]\n"
    "                 [--trace FILE] [--shot F:FILE]... [--home DIR]\n"
    "       glyphfall --replay FILE [--headless] [--frames N] [--state FILE] [--trace FILE]\n"
    "                 [--shot F:FILE]... [--home DIR]\n"
    "       glyphfall [...] --record FILE|none\n"
    "       glyphfall [...] --daily [YYYY-MM-DD]\n"
    "       glyphfall [...] --renderer auto|gpu|software\n"
    "       glyphfall [...] --pacing-report\n"
    "       glyphfall -h | --help | --version\n";

const std::string usage_text =
    synopsis_text +
    "  -h, --help       print this help\n"
    "  --version        print the game's version\n"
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
    "  --daily [DATE]   play the daily challenge of DATE (YYYY-MM-DD), by default\n"
    "                   today's on the UTC calendar: the same words and options for\n"
    "                   everyone\n"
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

// Thrown from an option's reader so that our own words reach the player.
struct bad_value : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
bool parse_number(const std::string& text, T& out) {
  // from_chars skips no spaces and takes no plus sign, and the end test refuses trailing text, so
  // 12x fails though its 12 was read. A value too large for T sets ec, and a minus sign is refused
  // when T is unsigned, so 4294967296 and -1 both fail as seeds.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void read_frames(const std::string& v, command_line& cl) {
  long frames = 0;
  // Zero is accepted. A negative count is refused because mismatch reads negative frames as
  // --frames not given.
  if (!parse_number(v, frames) || frames < 0)
    throw bad_value("--frames needs a whole number of frames, not " + quoted(v));
  cl.platform.frames = frames;
}

void read_seed(const std::string& v, command_line& cl) {
  std::uint32_t seed = 0;
  if (!parse_number(v, seed)) throw bad_value("--seed needs a number from 0 to 4294967295, not " + quoted(v));
  cl.seed = seed;
}

void read_home(const std::string& v, command_line& cl) {
  if (v.empty()) throw bad_value("--home needs a folder, not an empty name");
  cl.home = v;
}

void read_renderer(const std::string& v, command_line& cl) {
  if (v == "auto") cl.platform.renderer = renderer_choice::automatic;
  else if (v == "gpu") cl.platform.renderer = renderer_choice::gpu;
  else if (v == "software") cl.platform.renderer = renderer_choice::software;
  else throw bad_value("--renderer needs auto, gpu or software, not " + quoted(v));
}

void read_shot(const std::string& v, command_line& cl) {
  const auto colon = v.find(':');
  long frame = 0;
  // The first colon splits the value, so the file name may hold more of them: 12:a:b.png is frame
  // 12 and file a:b.png. A missing colon is tested first, because the later tests use its
  // position.
  if (colon == std::string::npos || !parse_number(v.substr(0, colon), frame) || frame < 0 ||
      colon + 1 == v.size())
    throw bad_value("--shot needs FRAME:FILE, not " + quoted(v));
  cl.platform.shots.push_back({frame, v.substr(colon + 1)});
}

void read_daily(const std::vector<std::string>& v, command_line& cl) {
  // A missing value and an empty one both become the empty string. cl.daily is set either way,
  // which is how mismatch knows the option was given.
  const std::string date = v.empty() ? "" : v.front();
  if (!date.empty() && !days_since_1970(date))
    throw bad_value("--daily needs a date from 1970-01-01 to 9999-12-31 written YYYY-MM-DD, not " +
                    quoted(date.substr(0, 40)));
  cl.daily = date;
}

struct value_option {
  const char* name;
  void (*read)(const std::string& value, command_line& cl);
};

// Options that take exactly one value; a row here is all the parser needs for a new one. The
// lambdas capture nothing, which lets them convert to the plain function pointer.
const value_option value_options[] = {
    {"--frames", read_frames},
    {"--seed", read_seed},
    {"--script", [](const std::string& v, command_line& cl) { cl.platform.script_path = v; }},
    {"--state", [](const std::string& v, command_line& cl) { cl.state_path = v; }},
    {"--trace", [](const std::string& v, command_line& cl) { cl.trace_path = v; }},
    {"--record", [](const std::string& v, command_line& cl) { cl.record = v; }},
    {"--replay", [](const std::string& v, command_line& cl) { cl.platform.replay_path = v; }},
    {"--home", read_home},
    {"--renderer", read_renderer},
    {"--shot", read_shot},
};

// The options, each read as it comes, so that the first bad one in the line
// is the one told.
void declare_options(CLI::App& app, command_line& cl) {
  // CLI11's built-in help flag has to go before -h and --help are added below, since two options
  // may not share a name.
  app.set_help_flag();  // --help prints our own text, from main
  app.allow_extras();   // anything unknown is told in our words, below
  // Without the override ban, --windowed=false would be taken as a value for the switch; with it
  // the parse fails and refusal words the error.
  for (auto [name, flag] :
       {std::pair{"-h,--help", &cl.help}, std::pair{"--version", &cl.version},
        std::pair{"--windowed", &cl.platform.windowed}, std::pair{"--headless", &cl.platform.headless},
        std::pair{"--pacing-report", &cl.platform.pacing_report}})
    app.add_flag(name, *flag)->disable_flag_override();
  // trigger_on_parse runs the reader at each occurrence instead of after the whole line, so every
  // --shot adds its own entry and a repeated --seed leaves the last one. The lambdas hold cl by
  // reference, so cl must outlive the parse.
  for (const auto& [name, read] : value_options)
    app.add_option_function<std::string>(name, [&cl, read = read](const std::string& v) { read(v, cl); })
        ->trigger_on_parse();
  app.add_option_function<std::vector<std::string>>(
         "--daily", [&cl](const std::vector<std::string>& v) { read_daily(v, cl); })
      ->expected(0, 1)
      ->trigger_on_parse();
}

// What the parser refused, in our words: the first switch given a value, or
// the last option left without one.
std::string refusal(const CLI::App& app, int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const CLI::Option* option = app.get_option_no_throw(name);
    if (!option) continue;
    const bool is_switch = option->get_items_expected_max() == 0;
    if (is_switch && equals != std::string::npos)
      return name + " takes no value, not " + quoted(arg.substr(equals + 1));
    // A missing value is looked for only at the end of the line: --windowed --frames ends here
    // with "--frames needs a value".
    if (!is_switch && i == argc - 1) return name + " needs a value";
  }
  return "cannot read the command line";
}

// The options that cannot go together; empty when they can.
std::string mismatch(const command_line& cl) {
  const bool replay = !cl.platform.replay_path.empty();
  if (replay && (!cl.record.empty() || cl.seed || !cl.platform.script_path.empty()))
    return "--replay takes its input and seed from the recording: no --record, --seed or --script";
  // cl.daily is tested for being set, not for its text, so a bare --daily is caught too.
  if (replay && cl.daily) return "--replay plays the day the recording names: no --daily";
  // Frames below zero means no --frames was given. A replay may go without it, and so may --help
  // and --version.
  if (cl.platform.headless && cl.platform.frames < 0 && !replay && !cl.help && !cl.version)
    return "--headless needs --frames N";
  if (!cl.platform.headless && (!cl.platform.script_path.empty() || !cl.platform.shots.empty()))
    return "--script and --shot work only with --headless";
  return "";
}

}  // namespace

std::optional<command_line> parse_command_line(int argc, const char* const* argv, std::string& error) {
  command_line cl;
  CLI::App app;
  declare_options(app, cl);
  try {
    app.parse(argc, argv);
  } catch (const bad_value& e) {
    // bad_value is no CLI::ParseError, so the reader's message arrives here as thrown and is not
    // replaced by refusal's.
    error = e.what();
    return std::nullopt;
  } catch (const CLI::ParseError&) {
    error = refusal(app, argc, argv);
    return std::nullopt;
  }
  // Unknown arguments are told before mismatches. When there are neither, mismatch returns an
  // empty string, which also clears any text the caller left in error.
  if (const auto unknown = app.remaining(); !unknown.empty())
    error = "unknown option " + quoted(unknown.front());
  else error = mismatch(cl);
  if (!error.empty()) return std::nullopt;
  return cl;
}
