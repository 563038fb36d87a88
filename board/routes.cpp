/*
 * Turns HTTP requests into calls on the store and its results into JSON or a page. add_routes
 * binds each path to a handler, which checks its input, calls the store and ends in answer, refuse
 * or content of its own. A submission passes the day, name, rate, body and recording checks before
 * it is stored and a worker is woken. Errors that arise outside the handlers' own checks get their
 * JSON body from the error and exception handlers.
 */
#include "board/routes.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "board/board_page.h"
#include "board/names.h"
#include "board/recording_check.h"

using nlohmann::json;

namespace {

// The page asks for longest_top entries; the JSON list gives default_top unless a limit is sent.
constexpr int default_top = 10, longest_top = 100;

void refuse(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(json{{"error", reason}}.dump() + "\n", "application/json");
}

void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump() + "\n", "application/json");
}

// A whole decimal number of at most 9 digits, or -1.
long small_number(const std::string& text) {
  // Nine digits reach at most 999999999, which fits a 32-bit long or int, so the later cast of
  // limit to int loses nothing. "12a" gives -1 because the parse must end at the last character.
  long value = -1;
  if (text.empty() || text.size() > 9) return -1;
  const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && at == text.data() + text.size() ? value : -1;
}

// Score and rounds are null until the entry is verified, and reason is null unless it was
// rejected, so a client does not take the stored default 0 for a real score.
json entry_json(const entry& e) {
  const bool verified = e.status == entry_status::verified;
  return {{"id", e.id},
          {"name", e.name},
          {"date", e.date},
          {"status", status_name(e.status)},
          {"score", verified ? json(e.score) : json()},
          {"rounds", verified ? json(e.rounds) : json()},
          {"reason", e.status == entry_status::rejected ? json(e.reason) : json()}};
}

// too_long becomes status 413 and broken becomes 400.
enum class body_read { whole, too_long, broken };

// The body, at most longest_recording bytes after any gzip is undone.
body_read read_recording(const httplib::Request& req, const httplib::ContentReader& reader,
                         std::string& body) {
  bool too_long = false;
  // Called once for each piece of the body; returning false stops the reading. The size is tested
  // before appending, so body never grows past longest_recording, though exactly 2097152 bytes
  // still pass.
  const bool whole = reader([&](const char* data, std::size_t length) {
    if (body.size() + length > longest_recording) {
      too_long = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  // A body far too long is refused by the server before it reaches us.
  if (too_long || (!whole && std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) >
                                 longest_recording))
    return body_read::too_long;
  return whole ? body_read::whole : body_read::broken;
}

void submit(board_services& services, const httplib::Request& req, httplib::Response& res,
            const httplib::ContentReader& reader) {
  const std::string date = req.matches[1];
  if (!is_day(date)) return refuse(res, 400, "a day is written YYYY-MM-DD");
  const std::string name = req.get_param_value("name");
  if (const std::string problem = name_problem(name); !problem.empty()) return refuse(res, 400, problem);
  // Asked after the cheap checks, so a mistyped day or name uses up none of the address's
  // allowance, but before the body is read, so a bad recording does.
  if (!services.submissions.allow(req.remote_addr))
    return refuse(res, 429, "too many games sent from this address; wait a minute");
  std::string recording;
  const body_read read = read_recording(req, reader, recording);
  if (read == body_read::too_long) return refuse(res, 413, "a recording is at most 2 MB");
  if (read == body_read::broken) return refuse(res, 400, "the body could not be read");
  if (const std::string problem = recording_problem(recording, date); !problem.empty())
    return refuse(res, 400, problem);
  // Stored before the worker is woken, or the worker could look and find nothing. The 202 answer
  // says the game is accepted but not yet verified; the client follows it by id.
  const long id = services.store.add(name, date, recording);
  services.entry_queued();
  answer(res, 202, {{"id", id}, {"status", "queued"}});
}

void show_entry(board_services& services, const httplib::Request& req, httplib::Response& res) {
  const long id = small_number(req.matches[1]);
  // A malformed id gets the same 404 as an unknown one and never reaches the store.
  const auto found = id < 0 ? std::nullopt : services.store.find(id);
  if (!found) return refuse(res, 404, "no such entry");
  answer(res, 200, entry_json(*found));
}

void send_recording(board_services& services, const httplib::Request& req, httplib::Response& res) {
  const long id = small_number(req.matches[1]);
  const auto found = id < 0 ? std::nullopt : services.store.recording(id);
  if (!found) return refuse(res, 404, "no such entry");
  res.set_content(*found, "text/plain; charset=us-ascii");
  // The file name is built from the parsed number, not from the text in the address, so it cannot
  // break the header.
  res.set_header("Content-Disposition", "attachment; filename=\"glyphfall-" + std::to_string(id) + ".rec\"");
}

void show_top(board_services& services, const httplib::Request& req, httplib::Response& res) {
  const std::string date = req.matches[1];
  if (!is_day(date)) return refuse(res, 400, "a day is written YYYY-MM-DD");
  long limit = default_top;
  // Text that is no number gives -1 and fails the range test below, just as 0 and 101 do.
  if (req.has_param("limit")) limit = small_number(req.get_param_value("limit"));
  if (limit < 1 || limit > longest_top) return refuse(res, 400, "limit is a number from 1 to 100");
  json entries = json::array();
  for (const auto& e : services.store.top(date, static_cast<int>(limit)))
    entries.push_back({{"id", e.id}, {"name", e.name}, {"score", e.score}, {"rounds", e.rounds}});
  answer(res, 200, {{"date", date}, {"entries", entries}});
}

void show_page(board_services& services, const httplib::Request& req, httplib::Response& res) {
  const std::string date = req.matches[1];
  if (!is_day(date)) return refuse(res, 400, "a day is written YYYY-MM-DD");
  res.set_content(board_page(date, services.store.top(date, longest_top)), "text/html; charset=utf-8");
  // The browser then loads scripts, styles and images only from the board's own origin and runs no
  // inline script, so the page must keep these in separate files.
  res.set_header("Content-Security-Policy", "default-src 'self'");
}

// Cross-origin reading only for the board's own pages.
void allow_own_origin(const httplib::Request& req, httplib::Response& res) {
  const std::string origin = req.get_header_value("Origin");
  if (!origin.empty() && origin == "http://" + req.get_header_value("Host")) {
    res.set_header("Access-Control-Allow-Origin", origin);
    // Tells caches that the answer depends on Origin, so one origin's copy is not served to
    // another.
    res.set_header("Vary", "Origin");
  }
}

// Texts for errors the server raises itself, such as an unknown path.
std::string reason_for(int status) {
  switch (status) {
    case 400: return "a malformed request";
    case 404: return "nothing here";
    case 405: return "that method is not taken here";
    case 413: return "a recording is at most 2 MB";
    case 414: return "the address is too long";
    case 415: return "the body is sent plain or with gzip";
    default: return "the request was refused";
  }
}

}  // namespace

// The handlers keep a reference to services, so it must outlive the server. [^/]+ stops at a
// slash, which keeps /api/entries/5/recording from matching the plain entry route.
void add_routes(httplib::Server& server, board_services& services) {
  server.Post(R"(/api/daily/([^/]+)/entries)",
              [&](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                submit(services, req, res, reader);
              });
  server.Get(R"(/api/entries/([^/]+))",
             [&](const httplib::Request& req, httplib::Response& res) { show_entry(services, req, res); });
  server.Get(R"(/api/entries/([^/]+)/recording)", [&](const httplib::Request& req, httplib::Response& res) {
    send_recording(services, req, res);
  });
  server.Get(R"(/api/daily/([^/]+)/top)",
             [&](const httplib::Request& req, httplib::Response& res) { show_top(services, req, res); });
  server.Get(R"(/daily/([^/]+))",
             [&](const httplib::Request& req, httplib::Response& res) { show_page(services, req, res); });
  server.set_post_routing_handler(allow_own_origin);
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A body already there came from refuse and holds a more exact reason, so it is kept.
    if (res.body.empty()) refuse(res, res.status, reason_for(res.status));
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, const std::exception_ptr&) {
        // Exceptions such as those the stores throw end here; the client gets a general text
        // without the database's message.
        refuse(res, 500, "the board could not answer");
      });
}
