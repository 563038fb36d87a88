// glyphfall-board: takes daily recordings over HTTP, replays each with the
// game to find its score, and shows the day's best.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>

#include "board/board_options.h"
#include "board/rate_limit.h"
#include "board/routes.h"
#include "board/store.h"
#include "board/top_cache.h"
#include "board/worker_pool.h"

namespace {

// Connections served at once: each keeps a thread while it is open.
constexpr std::size_t serving_threads = 256;
constexpr time_t read_seconds = 5, write_seconds = 5;

httplib::Server* running = nullptr;

void stop_serving(int) {
  if (running) running->stop();
}

int serve(const board_options& options) {
  const auto store = std::make_unique<top_cache>(open_store(options.database));
  rate_limit submissions(options.submissions_per_minute);
  replay_limits limits;
  limits.cpu_seconds = options.replay_seconds;
  limits.wall_seconds = 2L * options.replay_seconds;
  worker_pool workers(*store, options.game, options.workers, limits);
  board_services services{*store, submissions, [&] { workers.wake(); }};
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(serving_threads); };
  // Room for a body sent whole; its size after any gzip is held to the limit by the route.
  server.set_payload_max_length(2 * longest_recording);
  server.set_read_timeout(read_seconds);
  server.set_write_timeout(write_seconds);
  server.set_keep_alive_max_count(1000);
  server.set_tcp_nodelay(true);  // small answers go at once, not after the client's delayed ACK
  add_routes(server, services);
  if (!options.web.empty() && !server.set_mount_point("/", options.web)) {
    std::cerr << "glyphfall-board: --web: cannot serve " << options.web << '\n';
    return 2;
  }
  const int port = options.port == 0 ? server.bind_to_any_port(options.host) : options.port;
  if (port < 0 || (options.port != 0 && !server.bind_to_port(options.host, port))) {
    std::cerr << "glyphfall-board: cannot listen on " << options.host << ':' << options.port << '\n';
    return 1;
  }
  // The port in use, for whoever started the board with port 0.
  std::cout << "glyphfall-board: listening on " << options.host << ':' << port << std::endl;
  running = &server;
  std::signal(SIGTERM, stop_serving);
  std::signal(SIGINT, stop_serving);
  std::signal(SIGPIPE, SIG_IGN);
  server.listen_after_bind();
  running = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error, usage;
  const auto options = parse_board_options(argc, argv, error, usage);
  if (!options) {
    if (error.empty()) {
      std::cout << usage;
      return 0;
    }
    std::cerr << "glyphfall-board: " << error << '\n';
    return 2;
  }
  try {
    return serve(*options);
  } catch (const std::exception& e) {
    std::cerr << "glyphfall-board: " << e.what() << '\n';
    return 1;
  }
}
