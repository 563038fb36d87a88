/*
 * Turns the command line into a board_options. The parser writes most options straight into the
 * struct, while --listen is held as text and split afterwards. Then the web folder is checked, and
 * a game path or worker count left unset is worked out from the running program and the machine.
 */
#include "board/board_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <thread>

namespace {

// "HOST:PORT" into its parts; false when it is not that.
bool split_listen(const std::string& text, board_options& options) {
  // The last colon divides, so ::1:8090 gives host ::1 and port 8090, while :8090 has no host and
  // is refused.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  int port = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data() + colon + 1, end, port);
  // The number has to fill the rest of the text: 80x stops early, and an empty port is an error.
  // Port 0 passes.
  if (error != std::errc() || at != end || port < 0 || port > 65535) return false;
  options.host = text.substr(0, colon);
  options.port = port;
  return true;
}

}  // namespace

std::optional<board_options> parse_board_options(int argc, char** argv, std::string& error,
                                                 std::string& usage) {
  board_options options;
  CLI::App app("glyphfall-board: the daily challenge's leaderboard, every game verified by its replay",
               "glyphfall-board");
  std::string listen = options.host + ":" + std::to_string(options.port);
  app.add_option("--listen", listen, "HOST:PORT to listen on (default 127.0.0.1:8090)");
  app.add_option("--database", options.database, "sqlite:FILE or postgresql://... (default sqlite:board.db)");
  app.add_option("--game", options.game,
                 "the glyphfall program replaying the games (default: the one beside this)");
  app.add_option("--web", options.web, "a folder whose files the board also serves (the browser build)");
  app.add_option("--workers", options.workers, "replays at once (default: one per core)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--submissions-per-minute", options.submissions_per_minute,
                 "games taken from one address a minute (default 10)")
      ->check(CLI::Range(1, 100000));
  app.add_option("--replay-seconds", options.replay_seconds,
                 "CPU seconds one replay may take, twice that on the clock (default 600)")
      ->check(CLI::Range(1, 86400));
  // Made before parsing, because --help leaves parse by an exception.
  usage = app.help();
  // CallForHelp is itself a ParseError, so it has to be caught first.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return std::nullopt;
  }
  if (!split_listen(listen, options)) {
    error = "--listen: expected HOST:PORT, got \"" + listen + "\"";
    return std::nullopt;
  }
  if (options.game.empty())
    options.game = (std::filesystem::canonical("/proc/self/exe").parent_path() / "glyphfall").string();
  if (!options.web.empty() && !std::filesystem::is_directory(options.web)) {
    error = "--web: " + options.web + " is not a folder";
    return std::nullopt;
  }
  // The range check refuses a given 0, so 0 here means not set. hardware_concurrency may return 0
  // when it cannot tell, hence the floor of 1.
  if (options.workers == 0)
    options.workers = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  return options;
}
