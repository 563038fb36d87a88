/*
 * Turns a written date into a count of days by checking its form, then its ranges, then adding up
 * whole years and months. It also writes the current UTC date in the same form.
 */
#include "platform/calendar_date.h"

#include <ctime>

namespace {
bool leap(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(long year, int month) {
  constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

// The number the digits from..from+count stand for, or -1.
long digits(const std::string& text, std::size_t from, std::size_t count) {
  long value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}
}  // namespace

std::optional<long> days_since_1970(const std::string& text) {
  // The length is checked first, so the fixed positions read below exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const long year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  // A -1 from digits fails these lower bounds, and the month is checked before it indexes the
  // table of days.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, static_cast<int>(month)))
    return std::nullopt;
  // 1970-03-01 gives 0 + 31 + 28 = 59.
  long days = day - 1;
  for (long y = 1970; y < year; ++y) days += leap(y) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += days_in_month(year, m);
  return days;
}

std::string utc_today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}
