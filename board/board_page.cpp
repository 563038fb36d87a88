/*
 * Builds the page as one string: a heading for the day, then a table row per entry, or a single
 * row saying there are none.
 */
#include "board/board_page.h"

#include "board/names.h"

std::string board_page(const std::string& date, const std::vector<entry>& best) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Glyphfall daily " + date +
      "</title></head>\n<body><h1>Glyphfall daily challenge " + date +
      "</h1>\n<table>\n<tr><th>#</th><th>Name</th><th>Score</th><th>Rounds</th><th></th></tr>\n";
  // Places follow the order of best, which is not sorted here; equal scores still get different
  // numbers.
  int place = 0;
  for (const auto& e : best) {
    const std::string id = std::to_string(e.id);
    page += "<tr><td>" + std::to_string(++place) + "</td><td>" + html_escaped(e.name) + "</td><td>" +
            std::to_string(e.score) + "</td><td>" + std::to_string(e.rounds) +
            "</td><td><a href=\"/index.html?replay=/api/entries/" + id + "/recording\">Watch</a></td></tr>\n";
  }
  if (best.empty()) page += "<tr><td colspan=\"5\">No verified games yet.</td></tr>\n";
  return page + "</table>\n</body></html>\n";
}
