// One game sent to the board, and what its replay found.
#pragma once

#include <string>

// What the board says of an entry: waiting for its replay, or its verdict.
enum class entry_status { queued, verified, rejected };

const char* status_name(entry_status status);

struct entry {
  long id = 0;
  std::string name;
  std::string date;  // the daily game's day, YYYY-MM-DD
  entry_status status = entry_status::queued;
  int score = 0;
  int rounds = 0;
  std::string reason;  // why it was rejected; empty otherwise
};

// The replay's finding for one entry.
struct verdict {
  bool verified = false;
  int score = 0;
  int rounds = 0;
  std::string reason;
};

// A queued entry handed to a worker: what its replay needs.
struct verification_job {
  long id = 0;
  std::string date;
  std::string recording;
};
