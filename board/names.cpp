/*
 * Checks a name and a day, and escapes text for HTML.
 */
#include "board/names.h"

#include "platform/calendar_date.h"

namespace {
// Compared with fixed ASCII ranges, so no byte of an accented UTF-8 letter passes, whatever the
// locale.
bool allowed_in_name(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
         c == '_' || c == '-';
}
}  // namespace

std::string name_problem(const std::string& name) {
  if (name.empty() || name.size() > longest_name) return "a name has 1 to 16 characters";
  for (char c : name)
    if (!allowed_in_name(c)) return "a name has only letters, digits, spaces and . _ -";
  return "";
}

bool is_day(const std::string& text) { return days_since_1970(text).has_value(); }

std::string html_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Each source character is looked at once, so the ampersands added here are not escaped again.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}
