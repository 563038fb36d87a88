// Recording and replaying around a backend that reads what a test tells it:
// the recorder writes the net change each call makes, however the events
// came; the replayer hands the recording's input back at the frame's start,
// while it is presented and after it, and drops the player's own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backends/backend.h"
#include "platform/context.h"
#include "platform/input/input_changes.h"

namespace {

namespace fs = std::filesystem;

// Hands back, from every call that reads input, what the test put in next.
class told_backend : public backend {
 public:
  explicit told_backend(frame_input* next) : next_(next) {}
  bool open_display(int, int, bool) override { return true; }
  frame_input present(const raster&, int) override { return taken(); }
  frame_input frame_started() override { return taken(); }
  frame_input pump_events() override { return taken(); }
  int millisecs() override { return 0; }
  void delay(int) override {}
  bool suspended() override { return false; }
  bool take_terminate() override { return false; }
  void move_pointer(int, int) override {}
  void hide_pointer() override {}
  void set_title(const std::string&) override {}
  int joystick_count(frame_input& read) override {
    read.append(taken());
    return 0;
  }
  void shutdown() override {}
  display_settings display() const override { return {}; }

 private:
  frame_input taken() { return std::exchange(*next_, {}); }
  frame_input* next_;
};

frame_input events(const std::vector<script_event>& list) {
  frame_input read;
  read.events = list;
  return read;
}

script_event ev(script_event::kind_t kind, int a = 0, int b = 0) {
  script_event e{};
  e.kind = kind;
  e.a = a;
  e.b = b;
  return e;
}

class proxy_backends : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/glyphfall-proxy-XXXXXX";
    folder_ = mkdtemp(pattern);
    platform().presented = 0;
  }
  void TearDown() override {
    platform().presented = 0;
    fs::remove_all(folder_);
  }

  // The lines a recording of one pumping writes after its head, the game
  // having put the pointer at (pointer_x, pointer_y) first.
  std::vector<std::string> recorded(int pointer_x, int pointer_y, const frame_input& read) {
    platform_options options;
    options.record_path = (folder_ / "run.rec").string();
    std::string error;
    auto rec =
        make_recording_backend(std::make_unique<told_backend>(&next_), options, platform_host(), error);
    EXPECT_EQ(error, "");
    rec->move_pointer(pointer_x, pointer_y);
    next_ = read;
    (void)rec->pump_events();
    rec->shutdown();
    rec.reset();
    std::ifstream in(options.record_path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("0 ", 0) == 0 && line != "0 end") lines.push_back(line);
    return lines;
  }

  fs::path folder_;
  frame_input next_;
};

TEST_F(proxy_backends, a_recording_writes_the_net_change_of_a_call_in_one_order) {
  const struct {
    const char* name;
    frame_input read;
    std::vector<std::string> lines;
  } cases[] = {
      {"moves in a row",
       events({ev(script_event::move, 5, 6), ev(script_event::move, 30, 40)}),
       {"0 move 30 40"}},
      {"a move back to where the game put the pointer",
       events({ev(script_event::move, 50, 50), ev(script_event::move, 10, 20)}),
       {}},
      {"presses as keys, clicks and buttons",
       events({ev(script_event::joy_button, 1), ev(script_event::click, 1), ev(script_event::key, 32),
               ev(script_event::key, 27)}),
       {"0 key escape", "0 key space", "0 click left", "0 joy button 1"}},
      {"a button no port has", events({ev(script_event::joy_button, 20)}), {}},
      {"a press before the joystick went",
       events({ev(script_event::joy_attach), ev(script_event::joy_button, 0), ev(script_event::joy_remove)}),
       {"0 joy remove"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(recorded(10, 20, c.read), c.lines);
  }
}

TEST_F(proxy_backends, a_replay_hands_back_each_frames_input_at_its_time_and_drops_the_players) {
  const parsed_recording parsed = parse_recording(
      "glyphfall-recording 1\nversion 1\nkeys game_mode\n"
      "0 joy attach\n0 key space\n0 during move 7 8\n0 after click right\n0 after close\n1 key 77\n2 end\n");
  ASSERT_EQ(parsed.error, "");
  platform_options options;
  auto replay =
      make_replaying_backend(std::make_unique<told_backend>(&next_), parsed.rec, options, platform_host());
  const raster frame(4, 4);
  const auto words = [](const frame_input& read) {
    EXPECT_FALSE(read.platform_keys_act);  // its keys worked the platform's when recorded
    std::vector<std::string> out;
    for (const auto& e : read.events) out.push_back(event_words(e));
    return out;
  };
  const frame_input players_click = events({ev(script_event::click, 1)});

  next_ = players_click;
  EXPECT_EQ(words(replay->frame_started()), (std::vector<std::string>{"joy attach", "key space"}));
  frame_input bound;
  EXPECT_EQ(replay->joystick_count(bound), 1);
  next_ = players_click;
  EXPECT_EQ(words(replay->present(frame, -1)), (std::vector<std::string>{"move 7 8"}));
  platform().presented = 1;
  EXPECT_FALSE(replay->take_terminate());  // the close came after the frame's reports
  EXPECT_EQ(words(replay->frame_presented()), (std::vector<std::string>{"click right"}));
  next_ = players_click;
  EXPECT_TRUE(words(replay->pump_events()).empty());
  EXPECT_TRUE(replay->take_terminate());
  EXPECT_EQ(words(replay->frame_started()), (std::vector<std::string>{"key 77"}));
}

}  // namespace
