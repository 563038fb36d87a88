/*
 * Reads script text into events. Each line loses its comment, is split into words and goes to
 * parse_event_words, which reads the frame number and hands the rest to the parser for its verb.
 * The first malformed line ends the parse with an error and no events, so a script is taken whole
 * or not at all.
 */
#include "platform/input/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

// The whole word must be the number: "12x" stops short of the end and fails, as do an empty word
// and a value too big for long.
bool to_long(const std::string& word, long& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool to_int(const std::string& word, int& out) {
  long value = 0;
  // The limits keep the cast to int lossless, and out is left untouched on failure.
  if (!to_long(word, value) || value < -1000000 || value > 1000000) return false;
  out = static_cast<int>(value);
  return true;
}

bool to_axis(const std::string& word, float& out) {
  if (word.empty()) return false;
  // std::stof throws when there is no number or it is out of range; both become a plain false.
  try {
    std::size_t used = 0;
    const float value = std::stof(word, &used);
    if (used != word.size() || !std::isfinite(value) || value < -1.0f || value > 1.0f) return false;
    out = value;
    return true;
  } catch (...) {
    return false;
  }
}

// Takes a name or a number from 1 to 255. A number out of that range may already be in vk when
// this returns false, so use vk only on success.
bool key_code(const std::string& word, int& vk) {
  if (word == "escape") vk = 27;
  else if (word == "space") vk = 32;
  else if (word == "lctrl") vk = 162;
  else if (!to_int(word, vk) || vk < 1 || vk > 255) return false;
  return true;
}

// Events only a recording writes: the middle button, a gamepad plugged in or out.
bool recorded_kind(const std::vector<std::string>& w, script_event& e) {
  // Safe to index because parse_event_words has checked for at least two words.
  const std::string& verb = w[1];
  if (verb == "click" && w.size() == 3 && w[2] == "middle") {
    e.kind = script_event::click;
    e.a = 3;
    return true;
  }
  if (verb == "joy" && w.size() == 3 && (w[2] == "attach" || w[2] == "remove")) {
    e.kind = w[2] == "attach" ? script_event::joy_attach : script_event::joy_remove;
    return true;
  }
  return false;
}

bool click_button(const std::string& word, int& button) {
  if (word == "left") button = 1;
  else if (word == "right") button = 2;
  else return false;
  return true;
}

bool joy_event(const std::vector<std::string>& w, script_event& e) {
  if (w.size() == 4 && w[2] == "button") {
    e.kind = script_event::joy_button;
    // The limit of 16 matches the size of joy_hits in input_state.
    return to_int(w[3], e.a) && e.a >= 0 && e.a < 16;
  }
  if (w.size() == 5 && w[2] == "axis") {
    e.kind = script_event::joy_axis;
    return to_axis(w[3], e.fx) && to_axis(w[4], e.fy);
  }
  return false;
}

// Each form asks for an exact word count, so a line with extra words is malformed.
bool player_event(const std::vector<std::string>& w, script_event& e) {
  const std::string& verb = w[1];
  if (verb == "move" && w.size() == 4) {
    e.kind = script_event::move;
    return to_int(w[2], e.a) && to_int(w[3], e.b);
  }
  if (verb == "click" && w.size() == 3) {
    e.kind = script_event::click;
    return click_button(w[2], e.a);
  }
  if (verb == "key" && w.size() == 3) {
    e.kind = script_event::key;
    return key_code(w[2], e.a);
  }
  if (verb == "joy") return joy_event(w, e);
  if (verb == "close" && w.size() == 2) {
    e.kind = script_event::close_window;
    return true;
  }
  if (verb == "suspend" && w.size() == 3) {
    e.kind = script_event::suspend;
    return to_int(w[2], e.a) && e.a >= 0;
  }
  return false;
}

}  // namespace

bool parse_event_words(const std::vector<std::string>& w, script_event& e, bool with_recorded_kinds) {
  // The frame is stored before the verb is read, so e may be partly filled when this returns
  // false.
  if (w.size() < 2 || !to_long(w[0], e.frame) || e.frame < 0) return false;
  if (with_recorded_kinds && recorded_kind(w, e)) return true;
  return player_event(w, e);
}

namespace {

// The line as it can be shown on a terminal: control and other bytes as '?',
// and no more than a glance of a very long line.
std::string shown(const std::string& line) {
  constexpr std::size_t longest = 40;
  std::string out;
  for (std::size_t i = 0; i < line.size() && i < longest; ++i)
    out += line[i] >= 0x20 && line[i] < 0x7F ? line[i] : '?';
  return line.size() > longest ? out + "..." : out;
}

}  // namespace

parsed_script parse_script(const std::string& text) {
  parsed_script result;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number in an error matches the text.
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    script_event event{};
    // Recorded kinds are left off here, so "5 click middle" is an error in a script.
    if (!parse_event_words(w, event)) {
      result.error = "script line " + std::to_string(number) + ": cannot read \"" + shown(line) + "\"";
      result.events.clear();
      return result;
    }
    result.events.push_back(event);
  }
  return result;
}
