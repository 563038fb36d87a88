// The SQLite store: entries kept and found, each job handed out once, the
// day's best one game a name, ties to the earlier game.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "board/store.h"
#include "board/top_cache.h"
#include "tests/support/program_run.h"

namespace {

verdict verified(int score, int rounds) { return verdict{true, score, rounds, ""}; }

class board_store_test : public ::testing::Test {
 protected:
  // The order of these two fields matters: the folder must exist before the store is opened in it,
  // and the store is closed before the folder goes.
  program_run::scratch_folder folder_;
  std::unique_ptr<entry_store> store_ = open_store("sqlite:" + (folder_ / "board.db").string());
};

TEST_F(board_store_test, an_entry_is_queued_then_judged) {
  const long id = store_->add("Ann", "2027-01-02", "recording bytes");
  auto found = store_->find(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "Ann");
  EXPECT_EQ(found->date, "2027-01-02");
  EXPECT_EQ(found->status, entry_status::queued);
  EXPECT_EQ(store_->recording(id), "recording bytes");
  const auto job = store_->claim();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->id, id);
  EXPECT_EQ(job->recording, "recording bytes");
  EXPECT_EQ(store_->find(id)->status, entry_status::queued) << "a job being verified still shows as queued";
  store_->finish(id, verdict{false, 0, 0, "the replay differs"});
  found = store_->find(id);
  EXPECT_EQ(found->status, entry_status::rejected);
  EXPECT_EQ(found->reason, "the replay differs");
  // An unknown id gives an empty result from both lookups, not an exception.
  EXPECT_FALSE(store_->find(id + 1));
  EXPECT_FALSE(store_->recording(id + 1));
}

TEST_F(board_store_test, names_with_quotes_are_kept_as_they_are) {
  const std::string name = "x'); DROP TABLE entries;--";
  const long id = store_->add(name, "2027-01-02", "r");
  EXPECT_EQ(store_->find(id)->name, name);
  // Handing out the job shows that the table is still there and in use after the name was stored.
  EXPECT_TRUE(store_->claim());
}

TEST_F(board_store_test, each_job_goes_to_one_worker) {
  // All jobs are added before the workers start, so an empty claim means that none are left and a
  // worker may stop.
  constexpr int entries = 60;
  for (int i = 0; i < entries; ++i) store_->add("n" + std::to_string(i), "2027-01-02", "r");
  // Guards the set alone. claim() is called outside it, so that the six workers really compete for
  // jobs.
  std::mutex lock;
  // A multiset keeps an id claimed twice. Copying it to a set drops repeats, so equal sizes prove
  // that each id came once.
  std::multiset<long> claimed;
  std::vector<std::thread> workers;
  for (int w = 0; w < 6; ++w)
    workers.emplace_back([&] {
      while (const auto job = store_->claim()) {
        const std::lock_guard hold(lock);
        claimed.insert(job->id);
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(claimed.size(), static_cast<std::size_t>(entries));
  EXPECT_EQ(std::set<long>(claimed.begin(), claimed.end()).size(), claimed.size());
}

TEST_F(board_store_test, the_days_best_is_one_game_a_name_ties_to_the_earlier) {
  // Rows 2 and 6 are both Ann with 90, and Bob and Cy tie on 80. Dee has the day's highest score
  // but is rejected, and Eve played another day, so three names remain.
  const struct {
    const char* name;
    const char* date;
    int score;
    bool verified;
  } games[] = {
      {"Ann", "2027-01-02", 50, true}, {"Bob", "2027-01-02", 80, true},   {"Ann", "2027-01-02", 90, true},
      {"Cy", "2027-01-02", 80, true},  {"Dee", "2027-01-02", 500, false}, {"Eve", "2027-01-03", 999, true},
      {"Ann", "2027-01-02", 90, true},
  };
  std::vector<long> ids;
  for (const auto& g : games) ids.push_back(store_->add(g.name, g.date, "r"));
  while (const auto job = store_->claim()) {
    // Finds the row from the job's id, as ids[i] belongs to games[i]. The result does not depend
    // on the order in which jobs are handed out.
    const auto& g = games[std::distance(ids.begin(), std::find(ids.begin(), ids.end(), job->id))];
    store_->finish(job->id, g.verified ? verified(g.score, 2) : verdict{false, 0, 0, "no"});
  }
  const auto best = store_->top("2027-01-02", 10);
  ASSERT_EQ(best.size(), 3U);
  EXPECT_EQ(best[0].id, ids[2]) << "Ann's first 90";
  EXPECT_EQ(best[1].id, ids[1]) << "Bob's 80 came before Cy's";
  EXPECT_EQ(best[2].id, ids[3]);
  EXPECT_EQ(best[0].score, 90);
  EXPECT_EQ(best[0].rounds, 2);
  EXPECT_EQ(store_->top("2027-01-02", 1).size(), 1U);
  EXPECT_TRUE(store_->top("2027-01-04", 10).empty());
}

TEST_F(board_store_test, a_job_left_mid_verification_waits_again_when_the_board_restarts) {
  const long id = store_->add("Ann", "2027-01-02", "r");
  ASSERT_TRUE(store_->claim());
  // The one job is already out, so a second claim finds nothing while this store stays open.
  EXPECT_FALSE(store_->claim());
  // Closes the first store before the file is opened again, as a restart would. The claimed job
  // was never finished and must be handed out anew.
  store_.reset();
  store_ = open_store("sqlite:" + (folder_ / "board.db").string());
  const auto job = store_->claim();
  ASSERT_TRUE(job);
  EXPECT_EQ(job->id, id);
}

TEST_F(board_store_test, the_remembered_best_is_forgotten_when_a_game_is_judged) {
  // The cache takes over the store and store_ is null from here on, so the rest goes through
  // cached.
  top_cache cached(std::move(store_));
  // Asking before any game is there gives the cache an empty list to remember. Without this call
  // the later check could pass even if finish() forgot nothing.
  EXPECT_TRUE(cached.top("2027-01-02", 10).empty());
  const long id = cached.add("Ann", "2027-01-02", "r");
  ASSERT_TRUE(cached.claim());
  cached.finish(id, verified(30, 1));
  const auto best = cached.top("2027-01-02", 10);
  ASSERT_EQ(best.size(), 1U);
  EXPECT_EQ(best[0].score, 30);
  EXPECT_EQ(cached.top("2027-01-02", 10).size(), 1U);
}

// Covers another kind of database, a missing path and a folder that does not exist. Each must
// throw when opened, not at first use.
TEST(board_store_open, bad_databases_are_named) {
  EXPECT_THROW(open_store("mysql://x"), std::runtime_error);
  EXPECT_THROW(open_store("sqlite:"), std::runtime_error);
  EXPECT_THROW(open_store("sqlite:/no/such/folder/board.db"), std::runtime_error);
}

}  // namespace
