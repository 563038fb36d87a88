// Where the board keeps its entries: one small interface, a store for each
// database behind it (SQLite in a file, PostgreSQL on a server).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/entry.h"

class entry_store {
 public:
  virtual ~entry_store() = default;
  // A new queued entry; its id.
  virtual long add(const std::string& name, const std::string& date, const std::string& recording) = 0;
  // The oldest queued entry, taken so that no other worker gets it; nothing when none waits.
  virtual std::optional<verification_job> claim() = 0;
  virtual void finish(long id, const verdict& found) = 0;
  virtual std::optional<entry> find(long id) = 0;
  virtual std::optional<std::string> recording(long id) = 0;
  // Each name's best verified game of the day, best first; equal scores in
  // the order they were sent.
  virtual std::vector<entry> top(const std::string& date, int limit) = 0;
};

// "sqlite:FILE" or "postgresql://..." (a libpq connection URI); throws std::runtime_error with a one-line
// reason.
std::unique_ptr<entry_store> open_store(const std::string& database);
