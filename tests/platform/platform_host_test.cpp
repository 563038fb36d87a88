// The host the services hand their backends: it reads the platform's own
// running state, and reads the game's state as a report.
#include <gtest/gtest.h>

#include "platform/backends/backend_host.h"
#include "platform/context.h"

namespace {

// Both globals record what the source saw while it was being called, and they start at values the
// test does not accept (it wants true and 120). A source that is never called therefore fails the
// checks instead of passing by luck.
bool reporting_while_read = false;
long sounds_from_asked = -1;

state_fields menu_state(long sounds_from) {
  reporting_while_read = platform().reporting;
  sounds_from_asked = sounds_from;
  return {{"mode", "menu"}, {"score", "12"}};
}

TEST(platform_host, reads_the_games_state_as_a_report_and_nothing_without_a_source) {
  platform_context& p = platform();
  const auto saved = p.state_source;
  p.state_source = nullptr;
  EXPECT_FALSE(platform_host().game_state(0).has_value());

  p.state_source = menu_state;
  const std::optional<state_fields> fields = platform_host().game_state(120);
  // Put back before the ASSERT below, which leaves the test at once when it fails; otherwise
  // menu_state would stay installed for later tests.
  p.state_source = saved;
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(*fields, (state_fields{{"mode", "menu"}, {"score", "12"}}));
  EXPECT_EQ(sounds_from_asked, 120);
  EXPECT_TRUE(reporting_while_read);
  // The flag is up only for the length of the call: menu_state saw it set, and here it is down
  // again.
  EXPECT_FALSE(p.reporting);
}

TEST(platform_host, tells_a_backend_the_platforms_running_state) {
  platform_context& p = platform();
  struct running_state {
    long presented, frame_limit;
    bool pace_closely, limit_reached;
  };
  const running_state saved{p.presented, p.frame_limit, p.pace_closely, p.limit_reached};
  // Each field takes at least two values over the three rows, so a host that answered with a
  // constant would fail in one of them.
  const running_state cases[] = {{0, -1, true, false}, {59, 60, false, false}, {60, 60, true, true}};
  const backend_host& host = platform_host();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presented);
    p.presented = c.presented;
    p.frame_limit = c.frame_limit;
    p.pace_closely = c.pace_closely;
    p.limit_reached = c.limit_reached;
    EXPECT_EQ(host.presented(), c.presented);
    EXPECT_EQ(host.frame_limit(), c.frame_limit);
    EXPECT_EQ(host.pace_closely(), c.pace_closely);
    EXPECT_EQ(host.limit_reached(), c.limit_reached);
  }
  // Addresses are compared because the host must hand out the context's own frame; a copy with
  // equal contents would not do.
  EXPECT_EQ(&platform_host().frame(), &p.frame);
  p.presented = saved.presented;
  p.frame_limit = saved.frame_limit;
  p.pace_closely = saved.pace_closely;
  p.limit_reached = saved.limit_reached;
}

}  // namespace
