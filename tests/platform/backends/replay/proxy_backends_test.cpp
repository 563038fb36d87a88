// Recording and replaying around a backend that reads what a test tells it:
// the recorder writes the net change each call makes, however the events
// came; the replayer hands the recording's input back at the frame's start,
// while it is presented and after it, and drops the player's own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backends/backend.h"
#include "platform/backends/backend_host.h"
#include "platform/context.h"
#include "platform/input/input_changes.h"

namespace {

namespace fs = std::filesystem;

// Hands back, from every call that reads input, what the test put in next.
class told_backend : public backend {
 public:
  // The pointer is borrowed: it leads to the fixture's next_, which has to outlive the backend.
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
  // The return value is the count, so input read on the way is appended to the caller's
  // frame_input instead.
  int joystick_count(frame_input& read) override {
    read.append(taken());
    return 0;
  }
  void shutdown() override {}
  display_settings display() const override { return {}; }

 private:
  // The exchange empties the slot, so one input reaches just one call and later calls read nothing
  // until the test fills it again.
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

// A host the test sets up: the frames presented, the frame limit, the
// game's state; it keeps the status the run is to end with, and ending the
// run throws it.
struct run_ended {
  // Thrown in place of leaving the process, so the ending status travels up through the replayer
  // to the catch in the test.
  int status;
};

// The public fields are set by a test before the call it checks. exit_status_ stays empty until
// set_exit_status() is called, which keeps "no status set" apart from a status of 0.
class told_host : public backend_host {
 public:
  raster& frame() override { return frame_; }
  long presented() const override { return presented_; }
  bool pace_closely() const override { return true; }
  long frame_limit() const override { return frame_limit_; }
  bool limit_reached() const override { return false; }
  std::optional<state_fields> game_state(long) override { return state_; }
  void set_exit_status(int status) override { exit_status_ = status; }
  bool exit_signal_taken() const override { return false; }
  void mix_sound(std::int16_t*, int) override {}
  void pump_music() override {}
  void decode_short_sounds_in_background(bool) override {}

  long presented_ = 0;
  long frame_limit_ = -1;
  std::optional<state_fields> state_;
  std::optional<int> exit_status_;

 private:
  void end_the_run(int status) override { throw run_ended{status}; }
  void lose_the_display() override { throw run_ended{1}; }
  void end_the_session() override { throw run_ended{0}; }
  raster frame_{4, 4};
};

state_fields game_mode(const std::string& mode) { return {{"game_mode", mode}}; }

// Eight digits, padded with zeros, and the terminator fill the nine characters: 0x1a becomes
// 0000001a.
std::string hex8(std::uint32_t h) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", h);
  return text;
}

class proxy_backends : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose into this array, so it has to be a writable copy and not a
    // pointer to the literal.
    char pattern[] = "/tmp/glyphfall-proxy-XXXXXX";
    folder_ = mkdtemp(pattern);
    // platform() outlives a single test and the replay test moves its frame count to 1, so the
    // count is put back to 0 on both sides of each test.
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
    // This gives the recorder the position that later moves are compared with; the backend beneath
    // ignores it.
    rec->move_pointer(pointer_x, pointer_y);
    next_ = read;
    (void)rec->pump_events();
    // The recorder is shut down and destroyed before the file is opened for reading, so that the
    // lines it wrote are all there.
    rec->shutdown();
    rec.reset();
    std::ifstream in(options.record_path);
    std::vector<std::string> lines;
    // rfind with position 0 matches only at the start of the line. This keeps what belongs to
    // frame 0 and drops the head and the closing "0 end".
    for (std::string line; std::getline(in, line);)
      if (line.rfind("0 ", 0) == 0 && line != "0 end") lines.push_back(line);
    return lines;
  }

  fs::path folder_;
  frame_input next_;
};

TEST_F(proxy_backends, a_recording_writes_the_net_change_of_a_call_in_one_order) {
  // Each row gets a new recorder with the pointer at (10, 20). Going to (50, 50) and back to (10,
  // 20) is therefore no change and writes nothing, while ending at (30, 40) writes a single move.
  // In the row of presses, the events arrive as button, click, 32, 27 and are written as 27, 32,
  // click, button: keys come first, in rising code, whatever the order of arrival.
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
  // Frame 0 has input for three moments: plain lines for its start, "during" for present() and
  // "after" for frame_presented(). Key 77 belongs to frame 1, so it must not show up before that
  // frame starts.
  const parsed_recording parsed = parse_recording(
      "glyphfall-recording 1\nversion 1\nkeys game_mode\n"
      "0 joy attach\n0 key space\n0 during move 7 8\n0 after click right\n0 after close\n1 key 77\n2 end\n");
  ASSERT_EQ(parsed.error, "");
  platform_options options;
  auto replay =
      make_replaying_backend(std::make_unique<told_backend>(&next_), parsed.rec, options, platform_host());
  const raster frame(4, 4);
  // Turns the events into the words a recording uses, and checks on each read that the platform's
  // own keys are left off.
  const auto words = [](const frame_input& read) {
    EXPECT_FALSE(read.platform_keys_act);  // its keys worked the platform's when recorded
    std::vector<std::string> out;
    for (const auto& e : read.events) out.push_back(event_words(e));
    return out;
  };
  // Put in before several of the calls below. It is missing from each expected result, which shows
  // that the replayer discards what the real backend read.
  const frame_input players_click = events({ev(script_event::click, 1)});

  next_ = players_click;
  EXPECT_EQ(words(replay->frame_started()), (std::vector<std::string>{"joy attach", "key space"}));
  frame_input bound;
  // The backend beneath reports 0 joysticks, so the 1 can only come from the recording's "joy
  // attach".
  EXPECT_EQ(replay->joystick_count(bound), 1);
  next_ = players_click;
  EXPECT_EQ(words(replay->present(frame, -1)), (std::vector<std::string>{"move 7 8"}));
  // Nothing here counts frames by itself, so the test moves the count on between present() and
  // frame_presented(), before the "after" input is due.
  platform().presented = 1;
  EXPECT_FALSE(replay->take_terminate());  // the close came after the frame's reports
  EXPECT_EQ(words(replay->frame_presented()), (std::vector<std::string>{"click right"}));
  next_ = players_click;
  // Key 77 is still waiting at this point, but pumping between frames must not bring it forward;
  // frame_started() hands it out below.
  EXPECT_TRUE(words(replay->pump_events()).empty());
  EXPECT_TRUE(replay->take_terminate());
  EXPECT_EQ(words(replay->frame_started()), (std::vector<std::string>{"key 77"}));
}

TEST_F(proxy_backends, a_recording_names_and_hashes_the_state_its_host_gives) {
  // Frames are numbered from 0, so with 60 presented the digest made in the run is labelled 59,
  // the last frame finished. The one written at shutdown carries the count itself, 60, as does the
  // end line. A host without a state leaves "keys" bare and gets no digest at all.
  const struct {
    const char* name;
    std::optional<state_fields> state;
    std::vector<std::string> lines;
  } cases[] = {
      {"a game that gives its state",
       state_fields{{"game_mode", "menu"}, {"score", "12"}},
       {"keys game_mode score", "59 digest " + hex8(digest_hash("menu")) + " " + hex8(digest_hash("12")),
        "60 digest " + hex8(digest_hash("menu")) + " " + hex8(digest_hash("12")), "60 end"}},
      {"a game that gives none", std::nullopt, {"keys", "60 end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    told_host host;
    host.state_ = c.state;
    platform_options options;
    options.record_path = (folder_ / "run.rec").string();
    std::string error;
    auto rec = make_recording_backend(std::make_unique<told_backend>(&next_), options, host, error);
    ASSERT_EQ(error, "");
    next_ =
        events({ev(script_event::key, 32)});  // a line before the digest, as a real recording always has one
    (void)rec->pump_events();
    // This host keeps its own count, so platform().presented plays no part in this test.
    host.presented_ = 60;
    (void)rec->frame_presented();
    rec->shutdown();
    rec.reset();
    std::ifstream in(options.record_path);
    std::vector<std::string> lines;
    // Leaves out the "0 key" line made by the press above, which is not under test here.
    for (std::string line; std::getline(in, line);)
      if (line.rfind("keys", 0) == 0 || line.rfind("59 ", 0) == 0 || line.rfind("60 ", 0) == 0)
        lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
  }
}

// A replay that differs from its recording ends with status 3 through its
// host: at once when a digest in the run differs, at its end when the game
// quit sooner than the recorded run or ended in another state.
TEST_F(proxy_backends, a_replay_ends_through_its_host_where_it_differs) {
  const std::string head = "glyphfall-recording 1\nversion 1\nkeys game_mode\n";
  const std::string menu = hex8(digest_hash("menu"));
  // A difference can show in two ways: ended is the status thrown by end_the_run(), exit_status
  // the one left through set_exit_status(). Frame_presented() with 60 presented compares the
  // digest labelled 59, and "play" against "menu" throws 3. At shutdown() the 3 is only set: for
  // another state at frame 5, or for stopping at 3 of 5 with the state unchanged. With a frame
  // limit of 3 and 3 presented, the early stop is expected, so even "play" passes.
  const struct {
    const char* name;
    std::string lines;
    long frame_limit, presented;
    std::string mode;
    bool at_frame_presented;
    std::optional<int> ended, exit_status;
  } cases[] = {
      {"a digest in the run the same", "59 digest " + menu + "\n61 end\n", 61, 60, "menu", true, {}, {}},
      {"a digest in the run differing", "59 digest " + menu + "\n61 end\n", 61, 60, "play", true, 3, {}},
      {"the end where the recording's is", "5 digest " + menu + "\n5 end\n", 5, 5, "menu", false, {}, {}},
      {"another state at the end", "5 digest " + menu + "\n5 end\n", 5, 5, "play", false, {}, 3},
      {"the game quitting sooner", "5 digest " + menu + "\n5 end\n", 5, 3, "menu", false, {}, 3},
      {"a run cut short by its frame limit", "5 digest " + menu + "\n5 end\n", 3, 3, "play", false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const parsed_recording parsed = parse_recording(head + c.lines);
    ASSERT_EQ(parsed.error, "");
    told_host host;
    host.frame_limit_ = c.frame_limit;
    host.presented_ = c.presented;
    host.state_ = game_mode(c.mode);
    auto replay = make_replaying_backend(std::make_unique<told_backend>(&next_), parsed.rec, {}, host);
    // Stays empty when the call returns normally, so a run ended with status 0 would still count
    // as a mismatch.
    std::optional<int> ended;
    try {
      if (c.at_frame_presented) (void)replay->frame_presented();
      else replay->shutdown();
    } catch (const run_ended& end) {
      ended = end.status;
    }
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(host.exit_status_, c.exit_status);
  }
}

}  // namespace
