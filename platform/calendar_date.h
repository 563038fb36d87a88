// Calendar days written YYYY-MM-DD, as the daily challenge names them.
#pragma once

#include <optional>
#include <string>

// Days since 1970-01-01 of a real date from 1970-01-01 to 9999-12-31 written
// exactly YYYY-MM-DD; nothing for anything else.
std::optional<long> days_since_1970(const std::string& text);
// The day's date on the UTC calendar now.
std::string utc_today();
