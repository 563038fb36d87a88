// The program's command line.
#pragma once

#include <optional>
#include <string>

#include "platform/startup.h"

struct command_line {
  bool help = false;
  bool version = false;
  platform_options platform;
  std::optional<std::uint32_t> seed;
  std::string state_path;
  std::string trace_path;
  std::string home;
  std::string record;                // --record: a file, "none", or "" for the default
  std::optional<std::string> daily;  // --daily: a date YYYY-MM-DD, or "" for today's (UTC)
};

// Reads argv; on a bad option or value, error says why in one line and
// nothing is returned.
std::optional<command_line> parse_command_line(int argc, const char* const* argv, std::string& error);
// The "usage:" lines, shown after the error of a bad command line.
extern const std::string synopsis_text;
// Everything --help prints: the synopsis, every option and the controls.
extern const std::string usage_text;
