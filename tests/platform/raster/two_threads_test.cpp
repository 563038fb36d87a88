// Parts shared between the caller and the helper thread: each part runs
// exactly once, and finishing returns only when every part is done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/raster/two_threads.h"

namespace {

// Enough work per part that the helper and the caller overlap.
void busy(std::atomic<int>& counter) {
  volatile int sink = 0;
  for (int i = 0; i < 2000; ++i) sink = sink + i;
  counter.fetch_add(1);
}

TEST(shared_parts, every_part_runs_once_and_finishing_waits_for_all) {
  constexpr int parts_per_round = 24, rounds = 300;
  std::vector<std::atomic<int>> runs(parts_per_round);
  shared_parts parts;
  for (int round = 0; round < rounds; ++round) {
    parts.start(parts_per_round, [&](int k) { busy(runs[static_cast<std::size_t>(k)]); });
    if (round % 3 == 0) {
      parts.finish();
      for (const auto& r : runs) ASSERT_EQ(r.load(), round + 1) << "round " << round;
    }
    // Otherwise the next start finishes these first.
  }
  parts.finish();
  EXPECT_FALSE(parts.busy());
  for (const auto& r : runs) EXPECT_EQ(r.load(), rounds);
}

TEST(shared_parts, a_second_caller_while_the_helper_is_busy_runs_its_own_parts) {
  std::vector<std::atomic<int>> first(40), second(40);
  for (int round = 0; round < 50; ++round) {
    shared_parts a, b;
    a.start(40, [&](int k) { busy(first[static_cast<std::size_t>(k)]); });
    b.start(40, [&](int k) { busy(second[static_cast<std::size_t>(k)]); });
    b.finish();
    for (const auto& r : second) ASSERT_EQ(r.load(), round + 1);
    a.finish();
    for (const auto& r : first) ASSERT_EQ(r.load(), round + 1);
  }
}

// Work a helper can only begin at once: refused while every helper holds
// another caller's parts, and once taken, done when every part has run.
TEST(shared_parts, trying_to_start_is_refused_while_every_helper_is_busy) {
  if (shared_parts::helpers() == 0) GTEST_SKIP() << "no helper thread on a single processor";
  std::atomic<bool> release{false};
  std::atomic<int> held{0}, tried{0};
  std::vector<shared_parts> holders(static_cast<std::size_t>(shared_parts::helpers()));
  for (shared_parts& holder : holders)
    ASSERT_TRUE(holder.try_start(1, [&](int) {
      held.fetch_add(1);
      while (!release.load()) {
      }
    }));
  while (held.load() < shared_parts::helpers()) {
  }
  shared_parts other;
  EXPECT_FALSE(other.try_start(3, [&](int) { tried.fetch_add(1); }));
  EXPECT_FALSE(other.busy());
  EXPECT_FALSE(holders.front().done());
  release.store(true);
  holders.front().finish();
  EXPECT_TRUE(other.try_start(3, [&](int) { tried.fetch_add(1); }));
  while (!other.done()) {
  }
  EXPECT_EQ(tried.load(), 3);
  other.finish();
  EXPECT_FALSE(other.busy());
  for (shared_parts& holder : holders) holder.finish();
}

// Each helper takes a part of its own: as many parts as threads all run at
// once, each waiting (up to a generous limit) until every one has begun.
TEST(shared_parts, every_helper_works_on_the_parts_beside_the_caller) {
  const int threads = shared_parts::helpers() + 1;
  if (threads < 3) GTEST_SKIP() << "fewer than two helper threads";
  std::atomic<int> begun{0}, met{0};
  shared_parts parts;
  parts.start(threads, [&](int) {
    begun.fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (begun.load() < threads && std::chrono::steady_clock::now() < until) {
    }
    if (begun.load() == threads) met.fetch_add(1);
  });
  parts.finish();
  EXPECT_EQ(met.load(), threads);
}

// A light job asks for one helper at most: the other helpers stay free for
// other callers while it runs.
TEST(shared_parts, a_job_given_fewer_helpers_leaves_the_rest_free) {
  if (shared_parts::helpers() < 2) GTEST_SKIP() << "fewer than two helper threads";
  std::atomic<bool> release{false};
  std::atomic<int> held{0}, other_ran{0};
  shared_parts light, other;
  light.start(
      3,
      [&](int) {
        held.fetch_add(1);
        while (!release.load()) {
        }
      },
      1);
  while (held.load() == 0) {
  }
  EXPECT_TRUE(other.try_start(1, [&](int) { other_ran.fetch_add(1); }));
  other.finish();
  EXPECT_EQ(other_ran.load(), 1);
  EXPECT_EQ(held.load(), 1);  // the other parts wait for the caller
  release.store(true);
  light.finish();
  EXPECT_EQ(held.load(), 3);
}

TEST(shared_parts, no_parts_is_nothing_to_wait_for) {
  shared_parts parts;
  int calls = 0;
  parts.start(0, [&](int) { ++calls; });
  EXPECT_FALSE(parts.busy());
  parts.finish();
  EXPECT_EQ(calls, 0);
}

}  // namespace
