/*
 * Keeps entries in one PostgreSQL table through a single connection, which the store owns and
 * shares among threads. The public methods send their SQL through run, which takes the lock, turns
 * a failed statement into an exception and hands back a result that frees itself. An entry goes in
 * as queued, claim marks it verifying with a lease, and finish writes the verdict; top reads only
 * verified rows.
 */
#include "board/postgres_store.h"

#include <libpq-fe.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// Run at each start, so every statement must do no harm on a database that already has the tables.
// The first line quiets the notices that IF NOT EXISTS would give.
const char* const schema =
    "SET client_min_messages = warning;"
    "CREATE TABLE IF NOT EXISTS entries ("
    " id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL, date TEXT NOT NULL, recording TEXT NOT NULL,"
    " status TEXT NOT NULL DEFAULT 'queued',"
    " score INTEGER NOT NULL DEFAULT 0, rounds INTEGER NOT NULL DEFAULT 0,"
    " reason TEXT NOT NULL DEFAULT '', lease_until TIMESTAMPTZ);"
    "CREATE INDEX IF NOT EXISTS entries_by_day ON entries (date, status, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS entries_waiting ON entries (status, id);";

// A claimed job left this long unfinished (its process gone) is claimed again:
// longer than a replay may take on the clock.
const char* const lease = "1 hour";

// One query's result, cleared when it goes.
class result {
 public:
  explicit result(PGresult* r) : r_(r) {}
  ~result() { PQclear(r_); }
  // A copy would clear the same PGresult twice.
  result(const result&) = delete;
  result& operator=(const result&) = delete;
  int rows() const { return PQntuples(r_); }
  // Copies the value, since libpq's pointer dies with the result. SQL NULL reads as empty text
  // here, whereas number would throw on it.
  std::string text(int row, int column) const { return PQgetvalue(r_, row, column); }
  long number(int row, int column) const { return std::stol(PQgetvalue(r_, row, column)); }

 private:
  PGresult* r_;
};

// A row being verified also reads as queued, as does any text not named here.
entry_status status_of(const std::string& text) {
  if (text == "verified") return entry_status::verified;
  if (text == "rejected") return entry_status::rejected;
  return entry_status::queued;
}

class postgres_store final : public entry_store {
 public:
  explicit postgres_store(const std::string& url) : db_(PQconnectdb(url.c_str())) {
    if (PQstatus(db_) != CONNECTION_OK) {
      // The message belongs to the connection, so it is copied before PQfinish. libpq gives a
      // connection object even when connecting fails, and as the destructor does not run after a
      // throw here, it must be freed by hand.
      const std::string why = first_line(PQerrorMessage(db_));
      PQfinish(db_);
      throw std::runtime_error("postgresql: cannot connect: " + why);
    }
    // PQexec takes several statements in one string, stops at the first that fails and returns
    // only the last result, so one status check covers the whole schema.
    PGresult* made = PQexec(db_, schema);
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    if (!ok) {
      const std::string why = first_line(PQerrorMessage(db_));
      PQfinish(db_);
      throw std::runtime_error("postgresql: " + why);
    }
  }
  ~postgres_store() override { PQfinish(db_); }
  postgres_store(const postgres_store&) = delete;
  postgres_store& operator=(const postgres_store&) = delete;

  long add(const std::string& name, const std::string& date, const std::string& recording) override {
    const result r = run("INSERT INTO entries (name, date, recording) VALUES ($1, $2, $3) RETURNING id",
                         {name, date, recording});
    return r.number(0, 0);
  }

  // Takes the lowest id that is queued or whose lease has run out. FOR UPDATE SKIP LOCKED makes
  // two boards claiming at once pass over each other's row instead of taking the same one. A job
  // claimed at 12:00 and never finished can be claimed again after 13:00.
  std::optional<verification_job> claim() override {
    const result r =
        run(std::string("UPDATE entries SET status='verifying', lease_until=now() + interval '") + lease +
                "' WHERE id = (SELECT id FROM entries WHERE status='queued' OR (status='verifying' "
                "AND lease_until < now()) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) "
                "RETURNING id, date, recording",
            {});
    if (r.rows() == 0) return std::nullopt;
    return verification_job{r.number(0, 0), r.text(0, 1), r.text(0, 2)};
  }

  // The status test drops a late verdict: if one board stalls past its lease and another claims
  // and finishes the job, the first board's update matches no row and changes nothing.
  void finish(long id, const verdict& found) override {
    run("UPDATE entries SET status=$1, score=$2, rounds=$3, reason=$4, lease_until=NULL WHERE id=$5 AND "
        "status='verifying'",
        {found.verified ? "verified" : "rejected", std::to_string(found.score), std::to_string(found.rounds),
         found.reason, std::to_string(id)});
  }

  std::optional<entry> find(long id) override {
    const result r = run("SELECT id, name, date, status, score, rounds, reason FROM entries WHERE id=$1",
                         {std::to_string(id)});
    if (r.rows() == 0) return std::nullopt;
    return entry{r.number(0, 0),
                 r.text(0, 1),
                 r.text(0, 2),
                 status_of(r.text(0, 3)),
                 static_cast<int>(r.number(0, 4)),
                 static_cast<int>(r.number(0, 5)),
                 r.text(0, 6)};
  }

  std::optional<std::string> recording(long id) override {
    const result r = run("SELECT recording FROM entries WHERE id=$1", {std::to_string(id)});
    if (r.rows() == 0) return std::nullopt;
    return r.text(0, 0);
  }

  // Ranks each name's games of the day and keeps place 1, so a name appears once. With scores 900
  // (id 4), 900 (id 7) and 500, id 4 stays: on a tie the earlier entry wins, within a name and
  // between names.
  std::vector<entry> top(const std::string& date, int limit) override {
    const result r =
        run("SELECT id, name, score, rounds FROM (SELECT id, name, score, rounds, ROW_NUMBER() OVER "
            "(PARTITION BY "
            "name ORDER BY score DESC, id) AS place FROM entries WHERE date=$1 AND status='verified') AS "
            "best WHERE "
            "place=1 ORDER BY score DESC, id LIMIT $2",
            {date, std::to_string(limit)});
    std::vector<entry> entries;
    entries.reserve(static_cast<std::size_t>(r.rows()));
    for (int row = 0; row < r.rows(); ++row)
      entries.push_back(entry{r.number(row, 0), r.text(row, 1), date, entry_status::verified,
                              static_cast<int>(r.number(row, 2)), static_cast<int>(r.number(row, 3)), ""});
    return entries;
  }

 private:
  static std::string first_line(const char* message) {
    const std::string text = message;
    return text.substr(0, text.find('\n'));
  }

  // One statement with its parameters sent apart from it.
  result run(const std::string& sql, const std::vector<std::string>& params) {
    // A libpq connection carries one command at a time, and its error message is that of the
    // latest one, so the lock covers both the call and the reading of the message.
    const std::lock_guard hold(lock_);
    std::vector<const char*> values;
    values.reserve(params.size());
    // Pointers into params, which outlives the call below.
    for (const auto& p : params) values.push_back(p.c_str());
    // With no types given the server infers them from the statement, so numbers can be sent as
    // text. The final 0 asks for text results, which result::number parses.
    PGresult* r = PQexecParams(db_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      PQclear(r);
      throw std::runtime_error("postgresql: " + first_line(PQerrorMessage(db_)));
    }
    return result(r);
  }

  PGconn* db_;
  std::mutex lock_;
};

}  // namespace

std::unique_ptr<entry_store> open_postgres_store(const std::string& url) {
  return std::make_unique<postgres_store>(url);
}
