/*
 * Keeps entries in one SQLite file over a single connection guarded by a mutex. Each method takes
 * the lock, prepares a statement, binds its values, steps through the rows and lets the statement
 * finalize itself. An entry moves from queued to verifying in claim and to verified or rejected in
 * finish. There is no lease: opening the store puts unfinished jobs back in the queue, so a file
 * should serve one board process at a time.
 */
#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

namespace {

// Run at each opening. WAL lets readers go on while another connection writes. The last statement
// would also requeue jobs that a second process on the same file is still verifying.
const char* const schema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS entries ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL, date TEXT NOT NULL, recording BLOB NOT NULL,"
    " status TEXT NOT NULL DEFAULT 'queued',"
    " score INTEGER NOT NULL DEFAULT 0, rounds INTEGER NOT NULL DEFAULT 0,"
    " reason TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS entries_by_day ON entries (date, status, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS entries_waiting ON entries (status, id);"
    // A job a process was verifying when it ended waits again.
    "UPDATE entries SET status='queued' WHERE status='verifying';";

// One prepared statement, finalized when it goes.
class statement {
 public:
  statement(sqlite3* db, const char* sql) {
    // On failure stmt_ stays null, so there is nothing to finalize although the destructor does
    // not run.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~statement() { sqlite3_finalize(stmt_); }
  statement(const statement&) = delete;
  statement& operator=(const statement&) = delete;

  // Parameters count from 1, while the columns read by number and text count from 0.
  // SQLITE_TRANSIENT makes SQLite copy the bytes, because a bound string may be gone before step,
  // as the temporary status text in finish is.
  statement& bind(int at, const std::string& text) {
    sqlite3_bind_text(stmt_, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  statement& bind_blob(int at, const std::string& bytes) {
    sqlite3_bind_blob(stmt_, at, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  statement& bind(int at, long number) {
    sqlite3_bind_int64(stmt_, at, number);
    return *this;
  }
  // Another row; false when there is none.
  bool step() {
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
  }
  // Valid only after step has returned true, and until the next step.
  long number(int column) const { return static_cast<long>(sqlite3_column_int64(stmt_, column)); }
  std::string text(int column) const {
    // Reads text and blob columns alike, with the length taken from SQLite, so zero bytes survive.
    // The pointer is null for NULL and for an empty blob, and both become empty text.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// A row in 'verifying' is reported as queued too.
entry_status status_of(const std::string& text) {
  if (text == "verified") return entry_status::verified;
  if (text == "rejected") return entry_status::rejected;
  return entry_status::queued;
}

class sqlite_store final : public entry_store {
 public:
  explicit sqlite_store(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open usually still leaves a handle that holds the message and must be closed; it
      // is null only when memory ran out, and closing null does nothing. The message is copied
      // first because it goes with the handle.
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("sqlite: cannot open " + file + ": " + why);
    }
    // Waits up to 5 seconds for another connection's lock instead of failing at once. Set before
    // the schema, which itself needs to write.
    sqlite3_busy_timeout(db_, 5000);
    char* error = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      sqlite3_close(db_);
      throw std::runtime_error("sqlite: " + file + ": " + why);
    }
  }
  // sqlite3_close refuses while statements are open; each one here is local to a method, so none
  // is left by now.
  ~sqlite_store() override { sqlite3_close(db_); }
  sqlite_store(const sqlite_store&) = delete;
  sqlite_store& operator=(const sqlite_store&) = delete;

  long add(const std::string& name, const std::string& date, const std::string& recording) override {
    // Declared before the statement, so the statement is finalized before the lock is released.
    // The lock also keeps another thread from replacing the connection's error message before step
    // reads it.
    const std::lock_guard hold(lock_);
    statement insert(db_, "INSERT INTO entries (name, date, recording) VALUES (?, ?, ?) RETURNING id");
    insert.bind(1, name).bind(2, date).bind_blob(3, recording);
    // SQLite makes the whole change in the first step and then gives the RETURNING row, so one
    // step is enough.
    insert.step();
    return insert.number(0);
  }

  // Choosing and marking happen in one statement, so a job cannot be given out twice between them.
  // The lowest queued id goes first; with none queued no row comes back and the result is empty.
  std::optional<verification_job> claim() override {
    const std::lock_guard hold(lock_);
    statement take(db_,
                   "UPDATE entries SET status='verifying' WHERE id = (SELECT id FROM entries WHERE "
                   "status='queued' ORDER BY id LIMIT 1) RETURNING id, date, recording");
    if (!take.step()) return std::nullopt;
    return verification_job{take.number(0), take.text(1), take.text(2)};
  }

  // An id that is not in the table matches no row and passes without an error.
  void finish(long id, const verdict& found) override {
    const std::lock_guard hold(lock_);
    statement done(db_, "UPDATE entries SET status=?, score=?, rounds=?, reason=? WHERE id=?");
    done.bind(1, std::string(found.verified ? "verified" : "rejected"))
        .bind(2, static_cast<long>(found.score))
        .bind(3, static_cast<long>(found.rounds))
        .bind(4, found.reason)
        .bind(5, id);
    done.step();
  }

  std::optional<entry> find(long id) override {
    const std::lock_guard hold(lock_);
    statement get(db_, "SELECT id, name, date, status, score, rounds, reason FROM entries WHERE id=?");
    get.bind(1, id);
    if (!get.step()) return std::nullopt;
    return entry{get.number(0),
                 get.text(1),
                 get.text(2),
                 status_of(get.text(3)),
                 static_cast<int>(get.number(4)),
                 static_cast<int>(get.number(5)),
                 get.text(6)};
  }

  std::optional<std::string> recording(long id) override {
    const std::lock_guard hold(lock_);
    statement get(db_, "SELECT recording FROM entries WHERE id=?");
    get.bind(1, id);
    if (!get.step()) return std::nullopt;
    return get.text(0);
  }

  // Numbers each name's verified games of the day from the best down and keeps the first. If a
  // name has 700 (id 3), 700 (id 9) and 400, only id 3 is listed, and between names an equal score
  // also puts the lower id first.
  std::vector<entry> top(const std::string& date, int limit) override {
    const std::lock_guard hold(lock_);
    statement best(db_,
                   "SELECT id, name, score, rounds FROM (SELECT id, name, score, rounds, ROW_NUMBER() OVER "
                   "(PARTITION BY name ORDER BY score DESC, id) AS place FROM entries WHERE date=? AND "
                   "status='verified') WHERE place=1 ORDER BY score DESC, id LIMIT ?");
    best.bind(1, date).bind(2, static_cast<long>(limit));
    std::vector<entry> entries;
    while (best.step()) {
      entry e;
      e.id = best.number(0);
      e.name = best.text(1);
      // Date and status are not selected, as the WHERE clause already fixes both.
      e.date = date;
      e.status = entry_status::verified;
      e.score = static_cast<int>(best.number(2));
      e.rounds = static_cast<int>(best.number(3));
      entries.push_back(e);
    }
    return entries;
  }

 private:
  sqlite3* db_ = nullptr;
  std::mutex lock_;
};

}  // namespace

std::unique_ptr<entry_store> open_sqlite_store(const std::string& file) {
  return std::make_unique<sqlite_store>(file);
}
