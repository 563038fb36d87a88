// The PostgreSQL store on a private server this test starts (a temporary
// cluster on a Unix socket of its own, no TCP): board processes sharing it
// never verify a game twice, and a game whose process died mid-job is taken
// again once its lease runs out.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "board/store.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

// The folder of initdb and pg_ctl, or empty when PostgreSQL is not installed.
fs::path postgres_binaries() {
  std::error_code ec;
  // With ec given, a missing folder makes the loop run zero times instead of throwing, and the
  // empty path is returned.
  for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (fs::exists(version.path() / "bin" / "initdb")) return version.path() / "bin";
  return {};
}

// A port number no one listens on now.
int free_port() {
  // The port is left at 0, so bind lets the system choose a free one and getsockname reads back
  // which. The server below has TCP turned off, so there the number only serves to name its Unix
  // socket.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

// A cluster of its own in a scratch folder, stopped with the object.
class private_postgres {
 public:
  // Each early return leaves running_ false, which tells the fixture to skip or fail and the
  // destructor that there is nothing to stop.
  private_postgres() {
    bin_ = postgres_binaries();
    if (bin_.empty()) return;
    // The server will not run as root: then it runs as the postgres user.
    as_ = getuid() == 0 ? "runuser -u postgres -- " : "";
    fs::create_directories(folder_ / "cluster");
    // initdb runs as postgres in this case and has to create data inside the folder, so that user
    // must own it first.
    if (getuid() == 0 &&
        std::system(("chown postgres " + program_run::quoted((folder_ / "cluster").string())).c_str()) != 0)
      return;
    const fs::path cluster = folder_ / "cluster";
    port_ = free_port();
    const std::string data = program_run::quoted((cluster / "data").string());
    const std::string initdb = as_ + program_run::quoted((bin_ / "initdb").string()) + " -D " + data +
                               " -A trust -U board --no-sync >/dev/null 2>&1";
    // -w makes pg_ctl wait until the server is ready, so a test can connect as soon as the
    // constructor returns. The -o text is one quoted argument passed on to the server: -k puts the
    // socket in the cluster folder.
    const std::string start = as_ + program_run::quoted((bin_ / "pg_ctl").string()) + " -D " + data +
                              " -w -l " + program_run::quoted((cluster / "log").string()) + " -o \"-k " +
                              cluster.string() + " -p " + std::to_string(port_) +
                              " -c listen_addresses='' -c fsync=off\" start >/dev/null 2>&1";
    // The server is started only if initdb succeeded.
    running_ = std::system(initdb.c_str()) == 0 && std::system(start.c_str()) == 0;
    // A host that begins with a slash is taken by libpq as the folder of a Unix socket; user
    // matches the -U given to initdb.
    url_ =
        "postgresql:///postgres?host=" + cluster.string() + "&port=" + std::to_string(port_) + "&user=board";
  }
  // Members are destroyed after this body, so the server is stopped while folder_ still exists. An
  // immediate stop skips the closing checkpoint, which a throwaway cluster does not need.
  ~private_postgres() {
    if (!running_) return;
    const std::string stop = as_ + program_run::quoted((bin_ / "pg_ctl").string()) + " -D " +
                             program_run::quoted((folder_ / "cluster" / "data").string()) +
                             " -m immediate stop >/dev/null 2>&1";
    (void)std::system(stop.c_str());
  }
  // A copy would stop the same server a second time.
  private_postgres(const private_postgres&) = delete;
  private_postgres& operator=(const private_postgres&) = delete;
  bool installed() const { return !bin_.empty(); }
  bool running() const { return running_; }
  const std::string& url() const { return url_; }
  // Runs sql straight on the server (what a test does behind the board's back).
  bool run(const std::string& sql) const {
    PGconn* db = PQconnectdb(url_.c_str());
    PGresult* r = PQexec(db, sql.c_str());
    // True only for commands that return no rows, such as UPDATE; a SELECT gives false, as does a
    // failed connection.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(db);
    return ok;
  }

 private:
  program_run::scratch_folder folder_;
  fs::path bin_;
  std::string as_;
  std::string url_;
  int port_ = 0;
  bool running_ = false;
};

// GoogleTest builds a new fixture for each test, so each one starts with a fresh cluster and an
// empty store.
class board_postgres_test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.installed())
      GTEST_SKIP() << "PostgreSQL is not installed (tools/setup-debian test installs it)";
    ASSERT_TRUE(server_.running()) << "the private PostgreSQL did not start";
  }
  private_postgres server_;
};

// Three stores, each with its own thread, drain 40 games from one server. Each worker stops when
// claim finds nothing more to take.
TEST_F(board_postgres_test, boards_sharing_one_server_take_each_game_once) {
  constexpr int entries = 40;
  std::vector<std::unique_ptr<entry_store>> boards;
  for (int b = 0; b < 3; ++b) boards.push_back(open_store(server_.url()));
  for (int i = 0; i < entries; ++i) boards[i % 3]->add("n" + std::to_string(i), "2027-01-02", "r");
  std::mutex lock;
  // A multiset keeps repeats, so a game claimed twice makes it larger than the set built from it
  // below.
  std::multiset<long> claimed;
  std::vector<std::thread> workers;
  for (auto& board : boards)
    workers.emplace_back([&, store = board.get()] {
      while (const auto job = store->claim()) {
        // Only seven different scores for 40 games, so there are many ties and the order among
        // equals is tested too.
        store->finish(job->id, verdict{true, static_cast<int>(job->id % 7), 1, ""});
        const std::lock_guard hold(lock);
        claimed.insert(job->id);
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(claimed.size(), static_cast<std::size_t>(entries));
  EXPECT_EQ(std::set<long>(claimed.begin(), claimed.end()).size(), claimed.size()) << "none verified twice";
  const auto best = boards[0]->top("2027-01-02", 100);
  ASSERT_EQ(best.size(), static_cast<std::size_t>(entries)) << "every name once";
  // Higher scores come first; among equal scores the lower id, the earlier entry, does.
  for (std::size_t i = 1; i < best.size(); ++i)
    EXPECT_TRUE(best[i - 1].score > best[i].score ||
                (best[i - 1].score == best[i].score && best[i - 1].id < best[i].id));
}

TEST_F(board_postgres_test, a_game_whose_board_died_mid_job_is_taken_again_after_its_lease) {
  auto dying = open_store(server_.url());
  const long id = dying->add("Ann", "2027-01-02", "the recording");
  ASSERT_TRUE(dying->claim());
  // Dropped without finish, so the claim stays on the entry with its lease.
  dying.reset();  // the process that held it is gone
  auto other = open_store(server_.url());
  EXPECT_FALSE(other->claim()) << "the lease still holds";
  // Moves the lease into the past instead of waiting for it to run out.
  ASSERT_TRUE(server_.run("UPDATE entries SET lease_until = now() - interval '1 second'"));
  const auto job = other->claim();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->id, id);
  EXPECT_EQ(job->recording, "the recording");
  other->finish(id, verdict{false, 0, 0, "the replay differs"});
  const auto found = other->find(id);
  EXPECT_EQ(found->status, entry_status::rejected);
  EXPECT_EQ(found->reason, "the replay differs");
  EXPECT_EQ(other->find(id)->name, "Ann");
  EXPECT_EQ(other->recording(id), "the recording");
  EXPECT_FALSE(other->find(id + 1));
}

// name_problem refuses such a name, but this test goes straight to the store, which must keep it
// unchanged by itself. Reading it back also shows the table is still there.
TEST_F(board_postgres_test, quotes_in_a_name_are_data) {
  auto store = open_store(server_.url());
  const std::string name = "x'); DROP TABLE entries;--";
  const long id = store->add(name, "2027-01-02", "r");
  EXPECT_EQ(store->find(id)->name, name);
}

// Needs no server, so it stands outside the fixture and runs even where PostgreSQL is not
// installed.
TEST(board_postgres_open, a_server_that_is_not_there_is_named) {
  try {
    open_store("postgresql:///none?host=/nonexistent&port=1");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // rfind from position 0 can match only at the start, so this checks the prefix. The message
    // must also stay on one line, though libpq's own error texts contain line breaks.
    EXPECT_EQ(std::string(e.what()).rfind("postgresql: cannot connect: ", 0), 0U) << e.what();
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
  }
}

}  // namespace
