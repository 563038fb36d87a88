// Calendar dates as the daily challenge names them: the days they stand for,
// and every malformed or impossible date refused.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/calendar_date.h"

TEST(calendar_date, counts_the_days_of_real_dates_and_refuses_the_rest) {
  const struct {
    const char* text;
    long days;  // -1: refused
  } cases[] = {
      {"1970-01-01", 0},
      {"1970-01-02", 1},
      {"1970-12-31", 364},
      {"1971-01-01", 365},
      {"2000-02-29", 11016},
      {"2000-03-01", 11017},
      {"2024-02-29", 19782},
      {"2025-03-14", 20161},
      {"9999-12-31", 2932896},
      {"1969-12-31", -1},
      {"2023-02-29", -1},
      {"1900-02-29", -1},
      {"2024-04-31", -1},
      {"2024-13-01", -1},
      {"2024-00-10", -1},
      {"2024-01-00", -1},
      {"2024-1-05", -1},
      {"2024-01-5", -1},
      {"20240105", -1},
      {"2024/01/05", -1},
      {"2024-01-05 ", -1},
      {"+024-01-05", -1},
      {"", -1},
      {"today", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto days = days_since_1970(c.text);
    if (c.days < 0) {
      EXPECT_FALSE(days);
    } else {
      ASSERT_TRUE(days);
      EXPECT_EQ(*days, c.days);
    }
  }
}

TEST(calendar_date, today_is_the_utc_calendars_day) {
  const std::time_t before = std::time(nullptr);
  const std::string today = utc_today();
  const std::time_t after = std::time(nullptr);
  const auto days = days_since_1970(today);
  ASSERT_TRUE(days) << today;
  // The day may turn between the readings: it is one of theirs.
  EXPECT_GE(*days, before / 86400);
  EXPECT_LE(*days, after / 86400);
}
