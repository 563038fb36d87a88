/*
 * Turns the text of a recording into a recording struct, and supplies the words and hashes such
 * text is made of. Each line is checked for length and characters, stripped of its # comment,
 * split into words and passed to a handler that fills in rec. The first refused line stops the
 * parse, and its reason travels back as a string with the line's number. The keys must come before
 * any digest, whose length is checked against them. A text that stops in mid-line can still be
 * accepted, less its last frame.
 */
#include "platform/backends/replay/recording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "platform/calendar_date.h"
#include "platform/startup.h"

namespace {

// The whole word must be a number that fits T: "12x", "+5" and an empty word are refused, and so
// is "-1" for an unsigned T. Don't use out after a failure: "12x" leaves 12 in it.
template <class T>
bool to_number(const std::string& word, T& out, int base = 10) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out, base);
  return !word.empty() && ec == std::errc() && ptr == end;
}

bool to_flag(const std::string& word, int& out) { return to_number(word, out) && (out == 0 || out == 1); }

// Compares with the words file_reading_word() gives, so both directions agree. A new kind must be
// added to this list as well, or its lines are refused.
bool file_reading_from(const std::string& word, file_reading& out) {
  for (auto what : {file_reading::type, file_reading::opened, file_reading::integer, file_reading::writable,
                    file_reading::folder})
    if (word == file_reading_word(what)) {
      out = what;
      return true;
    }
  return false;
}

// Text only: a recording is small printable lines.
bool printable(const std::string& line) {
  for (unsigned char c : line)
    if ((c < 32 && c != '\t' && c != '\r') || c > 126) return false;
  return true;
}

class parser {
 public:
  explicit parser(options_check options_ok) : options_ok_(options_ok) {}

  std::string read(std::string_view text) {
    if (!text.empty() && text.back() != '\n') {
      cut_line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
      // Keeps everything up to the last newline. With no newline at all, npos + 1 wraps to 0 and
      // the whole text goes, which ends in the "empty" error below.
      text.remove_suffix(text.size() - (text.rfind('\n') + 1));
    }
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      ++number_;
      if (std::string e = take_line(text.substr(0, end)); !e.empty()) return at(number_, e);
      text.remove_prefix(end + 1);
    }
    if (number_ == 0) return at(1, "empty, not a recording");
    if (rec.keys.empty()) return at(number_, "the recording names no state keys");
    if (cut_line > 0) drop_last_frame();
    return "";
  }

  recording rec;
  int cut_line = 0;  // the line cut off in its middle; 0 when none was

 private:
  std::string take_line(std::string_view text) {
    // Checked before the line is copied and split, so an overlong one costs little.
    if (text.size() > MAX_RECORDING_LINE)
      return "longer than " + std::to_string(MAX_RECORDING_LINE) + " characters, not a recording's line";
    std::string line(text);
    // Runs before the comment is removed, so comments must be plain text too. Tabs and carriage
    // returns pass and are then skipped as white space by the word split.
    if (!printable(line)) return "not text";
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    // The header must be the very first line; a blank or comment line, harmless further down, is
    // refused here.
    if (number_ == 1) return first_line(w);
    return w.empty() ? "" : one_line(w);
  }

  // The lines of the last frame named may have gone with the cut: the
  // frames before it are whole.
  void drop_last_frame() {
    // Once the end line has been read no frame can be incomplete, so nothing is dropped.
    if (rec.end_frame >= 0) return;
    // If the last whole line names frame 120, frame 120 goes and last_frame becomes 119, even if
    // the cut line belonged to frame 121. With no frames yet, last_frame stays -1.
    rec.frames.erase(rec.frames.lower_bound(rec.last_frame), rec.frames.end());
    rec.last_frame = std::max(-1L, rec.last_frame - 1);
  }

  static std::string at(int line, const std::string& why) {
    return "line " + std::to_string(line) + ": " + why;
  }

  static std::string first_line(const std::vector<std::string>& w) {
    int format = 0;
    if (w.size() != 2 || w[0] != "glyphfall-recording" || !to_number(w[1], format))
      return "not a recording (it should begin \"glyphfall-recording " + std::to_string(RECORDING_FORMAT) +
             "\")";
    if (format != RECORDING_FORMAT)
      return "a recording of format " + w[1] + ", which this game cannot read (it reads format " +
             std::to_string(RECORDING_FORMAT) + ")";
    return "";
  }

  std::string one_line(const std::vector<std::string>& w) {
    // A second version or keys line fails its condition, falls through to the frame number test
    // and is refused as unreadable.
    if (w[0] == "version" && w.size() == 2 && rec.version.empty()) {
      rec.version = w[1];
      return "";
    }
    if (w[0] == "daily") {
      if (w.size() != 2 || !days_since_1970(w[1])) return "a daily line needs one date, YYYY-MM-DD";
      if (!rec.daily.empty()) return "a second daily line";
      rec.daily = w[1];
      return "";
    }
    if (w[0] == "speed") return speed_line(w);
    if (w[0] == "keys" && w.size() >= 2 && rec.keys.empty()) {
      rec.keys.assign(w.begin() + 1, w.end());
      return "";
    }
    long frame = 0;
    if (w.size() < 2 || !to_number(w[0], frame) || frame < 0) return "cannot read \"" + joined(w) + "\"";
    if (rec.end_frame >= 0) return "a line after the end";
    if (frame > MAX_RECORDED_FRAMES)
      return "frame " + w[0] + " is past the longest run a recording holds (" +
             std::to_string(MAX_RECORDED_FRAMES) + " frames)";
    // An equal number is fine, as a frame usually needs several lines.
    if (frame < rec.last_frame)
      return "frame " + w[0] + " comes after frame " + std::to_string(rec.last_frame) + " (out of order)";
    rec.last_frame = frame;
    if (!frame_line(frame, w)) return refusal_.empty() ? "cannot read \"" + joined(w) + "\"" : refusal_;
    return "";
  }

  using words = std::vector<std::string>;

  std::string speed_line(const words& w) {
    int speed = 0;
    // seen_speed_ is needed because rec.speed starts at 100, which a speed line may also give.
    if (w.size() != 2 || !to_number(w[1], speed) || speed < slowest_speed || speed > 100 || seen_speed_)
      return "a speed line needs one percent, " + std::to_string(slowest_speed) + " to 100, once";
    seen_speed_ = true;
    rec.speed = speed;
    return "";
  }

  bool frame_line(long frame, const words& w) {
    // Creates the entry even for seed, options and end lines. An entry with empty lists replays
    // like a missing one.
    recorded_frame& f = rec.frames[frame];
    const std::string& verb = w[1];
    if (verb == "seed") return seed_line(w);
    if (verb == "options") return options_line(w);
    if (verb == "clock") return numbers_line(w, f.clock, [](int) { return true; });
    if (verb == "suspended") return suspended_line(w, f);
    if (verb == "playing") return playing_line(w, f);
    if (verb == "read") return read_line(w, f);
    if (verb == "digest") return digest_line(w, f);
    if (verb == "end" && w.size() == 2) {
      // This is a count, not an index: "3600 end" follows frames 0 to 3599.
      rec.end_frame = frame;
      return true;
    }
    return event_line(w, f);
  }

  bool seed_line(const words& w) {
    std::uint32_t seed = 0;
    if (w.size() != 3 || !to_number(w[2], seed) || rec.seed) return false;
    rec.seed = seed;
    return true;
  }

  // The numbers after the verb, each one good; at least one.
  template <class Good>
  static bool numbers_line(const words& w, std::vector<int>& out, Good good) {
    // Counts the frame number and the verb, so three words mean one value. Values are appended, so
    // several lines for one frame add up.
    if (w.size() < 3) return false;
    for (std::size_t i = 2; i < w.size(); ++i) {
      int v = 0;
      if (!to_number(w[i], v) || !good(v)) return false;
      out.push_back(v);
    }
    return true;
  }

  bool options_line(const words& w) {
    if (rec.options) return false;
    std::vector<int> values;
    // A bare "0 options" is valid and stores an empty list, which differs from having no options
    // line; numbers_line() alone would refuse it.
    if (w.size() > 2 && !numbers_line(w, values, [](int) { return true; })) return false;
    // Without a checker, any list of numbers passes.
    if (options_ok_ && !options_ok_(values)) {
      refusal_ = "the options \"" + joined(w) + "\" are not the game's (a count or a value out of range)";
      return false;
    }
    rec.options = values;
    return true;
  }

  bool suspended_line(const words& w, recorded_frame& f) {
    if (!numbers_line(w, f.suspended_runs, [](int n) { return n >= 0; })) return false;
    // Adds only this line's runs, as the frame may hold earlier ones. With 2 runs stored, "300
    // suspended 37 4" makes 4, so the sum starts at index 4 - 2 = 2 and grows by 41. The total
    // spans the whole recording, in a long long so that large runs don't overflow it.
    for (std::size_t i = f.suspended_runs.size() - (w.size() - 2); i < f.suspended_runs.size(); ++i)
      suspended_checks_ += f.suspended_runs[i];
    if (suspended_checks_ <= MAX_SUSPENDED_CHECKS) return true;
    refusal_ = "suspended for longer than a recording holds (" + std::to_string(MAX_SUSPENDED_CHECKS) +
               " checks in all)";
    return false;
  }

  static bool playing_line(const words& w, recorded_frame& f) {
    int on = 0;
    if (w.size() != 3 || !to_flag(w[2], on)) return false;
    f.playing.push_back(on == 1);
    return true;
  }

  static bool read_line(const words& w, recorded_frame& f) {
    file_reading what{};
    int value = 0;
    if (w.size() != 4 || !file_reading_from(w[2], what) || !to_number(w[3], value)) return false;
    f.reads.emplace_back(what, value);
    return true;
  }

  bool digest_line(const words& w, recorded_frame& f) const {
    // Three keys need five words: frame, verb and three hashes. A frame takes one digest only.
    if (w.size() != rec.keys.size() + 2 || rec.keys.empty() || !f.digest.empty()) return false;
    for (std::size_t i = 2; i < w.size(); ++i) {
      std::uint32_t h = 0;
      // Each hash is exactly eight hex digits, with leading zeros and no 0x.
      if (w[i].size() != 8 || !to_number(w[i], h, 16)) return false;
      f.digest.push_back(h);
    }
    return true;
  }

  // Input as in a headless script, at the frame's start, during or after it.
  static bool event_line(const words& w, recorded_frame& f) {
    script_event e{};
    const std::string& verb = w[1];
    if (verb == "after" || verb == "during") {
      // Takes the timing word out, so "41 during move 20 30" is parsed as "41 move 20 30", the
      // same form as an event at the frame's start.
      std::vector<std::string> rest = {w[0]};
      rest.insert(rest.end(), w.begin() + 2, w.end());
      // Suspensions have a line of their own, so they are refused as events, here and below.
      if (!parse_event_words(rest, e, true) || e.kind == script_event::suspend) return false;
      (verb == "after" ? f.after : f.during).push_back(e);
      return true;
    }
    if (!parse_event_words(w, e, true) || e.kind == script_event::suspend) return false;
    f.at_start.push_back(e);
    return true;
  }

  static std::string joined(const std::vector<std::string>& w) {
    std::string s;
    for (const auto& word : w) s += (s.empty() ? "" : " ") + word;
    // Keeps error messages short: 60 characters of the line at most, then dots.
    return s.size() > 60 ? s.substr(0, 60) + "..." : s;
  }

  int number_ = 0;
  bool seen_speed_ = false;
  options_check options_ok_;
  long long suspended_checks_ = 0;
  std::string refusal_;  // why frame_line refused a line, when "cannot read" would not say
};

}  // namespace

parsed_recording parse_recording(const std::string& text, options_check options_ok) {
  parser p(options_ok);
  parsed_recording result;
  result.error = p.read(text);
  // After an error the caller gets an empty recording, not the part read so far, and cut_line
  // stays 0.
  if (!result.error.empty()) return result;
  result.rec = std::move(p.rec);
  result.cut_line = p.cut_line;
  return result;
}

// Used for error messages and for parsing, so changing a word makes existing recordings
// unreadable.
const char* file_reading_word(file_reading what) {
  switch (what) {
    case file_reading::type: return "file";
    case file_reading::opened: return "open";
    case file_reading::integer: return "int";
    case file_reading::writable: return "writable";
    case file_reading::folder: return "folder";
  }
  return "";
}

std::string event_words(const script_event& e) {
  char text[64];
  switch (e.kind) {
    case script_event::move: std::snprintf(text, sizeof text, "move %d %d", e.a, e.b); break;
    case script_event::click:
      std::snprintf(text, sizeof text, "click %s", e.a == 1 ? "left" : e.a == 2 ? "right" : "middle");
      break;
    case script_event::key:
      if (e.a == 27) return "key escape";
      if (e.a == 32) return "key space";
      if (e.a == 162) return "key lctrl";
      std::snprintf(text, sizeof text, "key %d", e.a);
      break;
    case script_event::joy_button: std::snprintf(text, sizeof text, "joy button %d", e.a); break;
    // Nine significant digits are enough to restore a 32-bit float exactly.
    case script_event::joy_axis: std::snprintf(text, sizeof text, "joy axis %.9g %.9g", e.fx, e.fy); break;
    case script_event::close_window: return "close";
    case script_event::suspend: std::snprintf(text, sizeof text, "suspend %d", e.a); break;
    case script_event::joy_attach: return "joy attach";
    case script_event::joy_remove: return "joy remove";
  }
  return text;
}

// Unsigned bytes give the same hash whether or not char is signed, and the multiplication wraps at
// 32 bits by design. An empty text hashes to the starting value, not to 0.
std::uint32_t digest_hash(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}
