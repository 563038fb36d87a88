// The day's board as an HTML page: every name escaped, each game with a
// link to watch its recording in the browser build.
#pragma once

#include <string>
#include <vector>

#include "board/entry.h"

std::string board_page(const std::string& date, const std::vector<entry>& best);
