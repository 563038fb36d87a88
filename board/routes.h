// The board's HTTP interface (docs/board.md): submissions, entries, the
// day's best, recordings, the board page and, with a folder, the browser build.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "board/rate_limit.h"
#include "board/store.h"

constexpr std::size_t longest_recording = 2U << 20;

struct board_services {
  entry_store& store;
  rate_limit& submissions;
  std::function<void()> entry_queued;  // wakes a worker
};

void add_routes(httplib::Server& server, board_services& services);
