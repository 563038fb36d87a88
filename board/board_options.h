// The board's command line.
#pragma once

#include <optional>
#include <string>

struct board_options {
  std::string host = "127.0.0.1";
  int port = 8090;
  std::string database = "sqlite:board.db";
  std::string game;  // by default the glyphfall program beside the board's
  std::string web;   // a folder served as the site's files; none by default
  int workers = 0;   // by default one per core
  int submissions_per_minute = 10;
  int replay_seconds = 600;  // CPU time one replay may use; twice that on the clock
};

// The options, or nothing with a one-line error in error (empty for --help, the usage in usage).
std::optional<board_options> parse_board_options(int argc, char** argv, std::string& error,
                                                 std::string& usage);
