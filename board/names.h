// What a client may send as a player's name and a day, and names made safe for a page.
#pragma once

#include <string>

constexpr std::size_t longest_name = 16;

// Why name cannot be a player's name (1-16 letters, digits, spaces and ._-), or empty.
std::string name_problem(const std::string& name);
// Whether text is a real day written YYYY-MM-DD.
bool is_day(const std::string& text);
// text with & < > " ' written as HTML entities.
std::string html_escaped(const std::string& text);
