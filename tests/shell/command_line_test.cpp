// The command line: what parses, what is refused, and how the real program
// answers each (status, standard output and error, nothing written).
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/version.h"
#include "tests/support/program_run.h"
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Hands args to the parser as a C argc and argv, with a program name in the argv[0] slot. args is
// taken by value because the pointers in argv point into its strings; the copy lives until this
// function returns, so they stay good for the whole call.
std::optional<command_line> parse(std::vector<std::string> args, std::string& error) {
  // Has to come before the loop that takes the pointers: inserting at the front moves every
  // string, and pointers taken earlier would no longer be valid.
  args.insert(args.begin(), "glyphfall");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return parse_command_line(static_cast<int>(argv.size()), argv.data(), error);
}

// Quotes each argument so that an empty one or one with spaces can be told apart in a failure
// message: --trace followed by an empty value shows as "--trace" "". No arguments at all give an
// empty string.
std::string joined(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) line += (line.empty() ? "" : " ") + ("\"" + a + "\"");
  return line;
}

// Every field, so that a case compares them all at once.
std::string described(const command_line& cl) {
  std::ostringstream out;
  const auto& p = cl.platform;
  // A field left out of this text is not compared by the test that uses it, so a new field of
  // command_line has to be added here as well. Paths stand in brackets so that an empty one shows
  // as []. For the optional fields "none" means not given, which keeps a seed of 0 apart from no
  // seed, and a bare --daily, shown as [], apart from no daily game.
  out << "help " << cl.help << " version " << cl.version << " windowed " << p.windowed << " headless "
      << p.headless << " pacing " << p.pacing_report << " frames " << p.frames << " seed "
      << (cl.seed ? std::to_string(*cl.seed) : "none") << " script [" << p.script_path << "] state ["
      << cl.state_path << "] trace [" << cl.trace_path << "] home [" << cl.home << "] record [" << cl.record
      << "] replay [" << p.replay_path << "] renderer " << static_cast<int>(p.renderer) << " daily "
      << (cl.daily ? "[" + *cl.daily + "]" : "none");
  // Shots are written in the order they are stored, so a wrong order fails the comparison just as
  // a wrong frame or path does.
  for (const auto& shot : p.shots) out << " shot " << shot.frame << " [" << shot.path << "]";
  return out.str();
}

// The forms of a synopsis, each on one line with single spaces.
std::vector<std::string> forms_of(const std::vector<std::string>& lines) {
  std::vector<std::string> forms;
  // A line that begins with the program's name opens a new form, and any other line carries on the
  // form before it. So "usage: glyphfall [--a]", "   [--b]" and "glyphfall -h" make two forms:
  // "glyphfall [--a] [--b]" and "glyphfall -h".
  for (const auto& line : lines) {
    std::istringstream words(line);
    // Reading word by word drops indentation and runs of spaces, so where a synopsis is wrapped or
    // how it is aligned makes no difference to the comparison.
    std::string word, form;
    while (words >> word) form += (form.empty() ? "" : " ") + word;
    // "usage: " is 7 characters long. It has to go before the next test, or the first form would
    // not begin with the program's name.
    if (form.rfind("usage: ", 0) == 0) form.erase(0, 7);
    // The forms.empty() part lets the first line open a form whatever its text is; without it the
    // else branch could call back() on an empty vector.
    if (form.rfind("glyphfall", 0) == 0 || forms.empty()) forms.push_back(form);
    else forms.back() += " " + form;
  }
  return forms;
}

// getline drops the newline, and a newline at the very end adds no empty line: "a\nb\n" gives two
// lines, not three.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The man page's synopsis as plain text, one form a line: its forms are
// parted by .br, and its fonts and hyphens are troff's.
std::vector<std::string> man_page_synopsis() {
  // A file that cannot be opened makes the loop below end at once and the result empty, which the
  // caller checks for before it compares.
  std::ifstream in(std::string(GLYPHFALL_SOURCE_DIR) + "/desktop/deb/glyphfall.6");
  std::vector<std::string> forms;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // Any section heading ends the synopsis, and only the exact line ".SH SYNOPSIS" starts it.
    // Starting it also adds the first, still empty form, so forms.back() below has something to
    // append to.
    if (line.rfind(".SH", 0) == 0) {
      inside = line == ".SH SYNOPSIS";
      if (inside) forms.emplace_back();
    } else if (inside && line == ".br") {
      // The new form starts empty, and the text lines that follow are added to it until the next
      // break or heading.
      forms.emplace_back();
    } else if (inside) {
      // ".B " is the macro that sets its line in bold. Its three characters go and the text after
      // them stays.
      if (line.rfind(".B ", 0) == 0) line.erase(0, 3);
      // The inner replacement removes the font switches \fB, \fI, \fR and \fP, and the outer one
      // turns the escaped hyphen \- into a plain one, so \fB\-\-seed\fR becomes --seed.
      forms.back() += " " + std::regex_replace(std::regex_replace(line, std::regex(R"(\\f[BIRP])"), ""),
                                               std::regex(R"(\\-)"), "-");
    }
  }
  // The help's synopsis goes through the same function, so both sides are brought to one shape
  // before they are compared.
  return forms_of(forms);
}

}  // namespace

TEST(command_line_parse, reads_every_option) {
  std::string error;
  const auto cl =
      parse({"--headless", "--frames", "120", "--seed", "4294967295", "--script", "in.txt", "--state",
             "s.json", "--trace", "t.jsonl", "--shot", "5:a.png", "--shot", "7:dir:b.png", "--home", "h"},
            error);
  // An ASSERT, because the checks below dereference cl and must not run when the line was refused.
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->platform.headless);
  EXPECT_EQ(cl->platform.frames, 120);
  // The largest seed accepted, 2^32 - 1; 4294967296 is among the refused values further down.
  EXPECT_EQ(cl->seed, 4294967295u);
  EXPECT_EQ(cl->platform.script_path, "in.txt");
  EXPECT_EQ(cl->state_path, "s.json");
  EXPECT_EQ(cl->trace_path, "t.jsonl");
  ASSERT_EQ(cl->platform.shots.size(), 2u);
  EXPECT_EQ(cl->platform.shots[1].frame, 7);
  // Only the first colon parts the frame from the file, so "7:dir:b.png" is frame 7 and the file
  // "dir:b.png".
  EXPECT_EQ(cl->platform.shots[1].path, "dir:b.png");
  EXPECT_EQ(cl->home, "h");

  const auto plain = parse({}, error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->platform.headless);
  EXPECT_FALSE(plain->platform.windowed);
  EXPECT_FALSE(plain->seed);
  // -1 means that no frame count was given. 0 could not mean that, since --frames 0 is a count of
  // its own.
  EXPECT_EQ(plain->platform.frames, -1);

  const auto windowed =
      parse({"--windowed", "--seed", "0", "--state", "s", "--trace", "t", "--home", "h"}, error);
  ASSERT_TRUE(windowed) << error;
  EXPECT_TRUE(windowed->platform.windowed);
  // Compares an optional with a number, which is false when the optional is empty, so this also
  // shows that a seed of 0 counts as given.
  EXPECT_EQ(windowed->seed, 0u);
}

TEST(command_line_parse, reads_the_renderer_choice) {
  std::string error;
  EXPECT_EQ(parse({}, error)->platform.renderer, renderer_choice::automatic);
  // These three words are the whole choice; the match is exact, and "GPU" in capitals is refused
  // in a later test.
  for (const auto& [word, choice] :
       {std::pair{"auto", renderer_choice::automatic}, std::pair{"gpu", renderer_choice::gpu},
        std::pair{"software", renderer_choice::software}}) {
    const auto cl = parse({"--windowed", "--renderer", word}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->platform.renderer, choice) << word;
  }
}

TEST(command_line_parse, reads_recording_and_replay) {
  std::string error;
  const auto record = parse({"--headless", "--frames", "9", "--record", "none"}, error);
  ASSERT_TRUE(record) << error;
  // The parser passes "none" on as plain text and does not turn it into an empty name, so telling
  // it from a file name is left to the code that uses the field.
  EXPECT_EQ(record->record, "none");
  // Without --replay, --headless is refused unless --frames comes with it. With --replay the count
  // may be left out, and --shot is still allowed.
  const auto replay =
      parse({"--replay", "r.rec", "--headless", "--trace", "t.jsonl", "--shot", "3:a.png"}, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->platform.replay_path, "r.rec");
  EXPECT_EQ(replay->platform.frames, -1);  // the recording's own length
}

TEST(command_line_parse, reads_each_good_line_into_every_field) {
  // Each case pairs a command line with the changes it should make to the defaults, so a case
  // lists only what differs. Options that repeat follow two rules seen here: for a single value
  // the last one wins, as with --seed and --daily, while each --shot adds to a list.
  const struct {
    std::vector<std::string> args;
    std::function<void(command_line&)> expect;  // applied to a command line of defaults
  } cases[] = {
      {{}, [](command_line&) {}},
      {{"--help"}, [](command_line& cl) { cl.help = true; }},
      {{"-h"}, [](command_line& cl) { cl.help = true; }},
      {{"-h", "--headless"}, [](command_line& cl) { cl.help = cl.platform.headless = true; }},
      {{"--version", "--headless"}, [](command_line& cl) { cl.version = cl.platform.headless = true; }},
      {{"--windowed", "--pacing-report", "--pacing-report"},
       [](command_line& cl) { cl.platform.windowed = cl.platform.pacing_report = true; }},
      {{"--windowed", "--record", "run.rec"},
       [](command_line& cl) { cl.platform.windowed = true, cl.record = "run.rec"; }},
      {{"--headless", "--frames", "0", "--record", "none", "--seed", "7", "--seed", "8"},
       [](command_line& cl) {
         // --seed is given as 7 and then as 8, and the later value replaces the earlier one.
         cl.platform.headless = true, cl.platform.frames = 0, cl.record = "none", cl.seed = 8;
       }},
      {{"--replay", "r.rec", "--headless", "--frames", "30", "--renderer", "software"},
       [](command_line& cl) {
         // A frame count is still accepted beside --replay and is kept as given, here 30 in place
         // of the -1 that stays when it is left out.
         cl.platform.replay_path = "r.rec", cl.platform.headless = true, cl.platform.frames = 30;
         cl.platform.renderer = renderer_choice::software;
       }},
      // A value is taken as it is, even one that looks like an option.
      {{"--state", "--trace", "--home", "-h"},
       [](command_line& cl) { cl.state_path = "--trace", cl.home = "-h"; }},
      {{"--trace", ""}, [](command_line&) {}},
      {{"--seed=12", "--state=a=b.json"}, [](command_line& cl) { cl.seed = 12, cl.state_path = "a=b.json"; }},
      // --daily takes a date or none (today's); an option after it is no date.
      {{"--daily"}, [](command_line& cl) { cl.daily = ""; }},
      {{"--daily", "--headless", "--frames", "3"},
       [](command_line& cl) { cl.daily = "", cl.platform.headless = true, cl.platform.frames = 3; }},
      {{"--daily", "2024-02-29", "--windowed"},
       [](command_line& cl) { cl.daily = "2024-02-29", cl.platform.windowed = true; }},
      {{"--daily=1970-01-01", "--record", "d.rec"},
       [](command_line& cl) { cl.daily = "1970-01-01", cl.record = "d.rec"; }},
      {{"--daily", "2030-01-01", "--daily", "9999-12-31"}, [](command_line& cl) { cl.daily = "9999-12-31"; }},
      {{"--headless", "--frames", "2", "--shot", "0:a.png", "--shot", "1:b:c.png"},
       [](command_line& cl) {
         cl.platform.headless = true, cl.platform.frames = 2;
         // "1:b:c.png" is cut at its first colon, and the list keeps the order of the command
         // line.
         cl.platform.shots = {{0, "a.png"}, {1, "b:c.png"}};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.args));
    std::string error;
    const auto cl = parse(c.args, error);
    ASSERT_TRUE(cl) << error;
    // Starts from the defaults and compares every described field, so an option that also changes
    // a field it should leave alone fails its case.
    command_line expected;
    c.expect(expected);
    EXPECT_EQ(described(*cl), described(expected));
  }
}

TEST(command_line_parse, refuses_unknown_options_and_malformed_values_in_one_line_of_ours) {
  // Besides plain mistakes the cases fix some finer rules. Short options may be run together, so
  // "-hx" is read as -h and then names "-x". A shortened name such as "--window" is not completed
  // to "--windowed". --help and --version do not excuse a mistake after them. "--frames=" counts
  // as having no value, while "--frames" followed by an empty argument has one, which is then
  // refused as no number.
  const struct {
    std::vector<std::string> args;
    // The exact text, without the "glyphfall: " that the program puts in front when it prints the
    // message. With two mistakes in one line the first is reported: "--seed x --bogus" names the
    // seed.
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"-hx"}, "unknown option \"-x\""},
      {{"--Windowed"}, "unknown option \"--Windowed\""},
      {{"--window"}, "unknown option \"--window\""},
      {{"play"}, "unknown option \"play\""},
      {{"--"}, "unknown option \"--\""},
      {{"--windowed", "--", "play"}, "unknown option \"--\""},
      {{"--help", "--bogus"}, "unknown option \"--bogus\""},
      {{"--windowed=yes"}, "--windowed takes no value, not \"yes\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames="}, "--frames needs a value"},
      {{"--headless"}, "--headless needs --frames N"},
      {{"--headless", "--frames", "ten"}, "--frames needs a whole number of frames, not \"ten\""},
      {{"--headless", "--frames", "-3"}, "--frames needs a whole number of frames, not \"-3\""},
      {{"--headless", "--frames", "12x"}, "--frames needs a whole number of frames, not \"12x\""},
      {{"--headless", "--frames", ""}, "--frames needs a whole number of frames, not \"\""},
      {{"--seed", "-1"}, "--seed needs a number from 0 to 4294967295, not \"-1\""},
      {{"--seed", "4294967296"}, "--seed needs a number from 0 to 4294967295, not \"4294967296\""},
      {{"--seed", "+5"}, "--seed needs a number from 0 to 4294967295, not \"+5\""},
      {{"--seed", "0x10"}, "--seed needs a number from 0 to 4294967295, not \"0x10\""},
      {{"--version", "--seed", "x"}, "--seed needs a number from 0 to 4294967295, not \"x\""},
      {{"--seed", "x", "--bogus"}, "--seed needs a number from 0 to 4294967295, not \"x\""},
      {{"--state"}, "--state needs a value"},
      {{"--trace"}, "--trace needs a value"},
      {{"--script"}, "--script needs a value"},
      {{"--shot"}, "--shot needs a value"},
      {{"--home"}, "--home needs a value"},
      {{"--home", ""}, "--home needs a folder, not an empty name"},
      {{"--headless", "--frames", "5", "--shot", "a.png"}, "--shot needs FRAME:FILE, not \"a.png\""},
      {{"--headless", "--frames", "5", "--shot", "3:"}, "--shot needs FRAME:FILE, not \"3:\""},
      {{"--headless", "--frames", "5", "--shot", "-1:a.png"}, "--shot needs FRAME:FILE, not \"-1:a.png\""},
      {{"--script", "in.txt"}, "--script and --shot work only with --headless"},
      {{"--shot", "1:a.png"}, "--script and --shot work only with --headless"},
      {{"--record"}, "--record needs a value"},
      {{"--replay"}, "--replay needs a value"},
      {{"--replay", "r.rec", "--record", "x.rec"},
       "--replay takes its input and seed from the recording: no --record, --seed or --script"},
      {{"--replay", "r.rec", "--seed", "3"},
       "--replay takes its input and seed from the recording: no --record, --seed or --script"},
      {{"--replay", "r.rec", "--headless", "--script", "in.txt"},
       "--replay takes its input and seed from the recording: no --record, --seed or --script"},
      {{"--daily", "2023-02-29"},
       "--daily needs a date from 1970-01-01 to 9999-12-31 written YYYY-MM-DD, not \"2023-02-29\""},
      {{"--daily", "2024-1-05"},
       "--daily needs a date from 1970-01-01 to 9999-12-31 written YYYY-MM-DD, not \"2024-1-05\""},
      {{"--daily", "1969-12-31"},
       "--daily needs a date from 1970-01-01 to 9999-12-31 written YYYY-MM-DD, not \"1969-12-31\""},
      {{"--daily", "2024-13-01"},
       "--daily needs a date from 1970-01-01 to 9999-12-31 written YYYY-MM-DD, not \"2024-13-01\""},
      {{"--daily", "2024-04-31"},
       "--daily needs a date from 1970-01-01 to 9999-12-31 written YYYY-MM-DD, not \"2024-04-31\""},
      {{"--daily", "today"},
       "--daily needs a date from 1970-01-01 to 9999-12-31 written YYYY-MM-DD, not \"today\""},
      {{"--replay", "r.rec", "--daily"}, "--replay plays the day the recording names: no --daily"},
      {{"--renderer"}, "--renderer needs a value"},
      {{"--renderer", "opengl"}, "--renderer needs auto, gpu or software, not \"opengl\""},
      {{"--renderer", "GPU"}, "--renderer needs auto, gpu or software, not \"GPU\""},
      {{"--renderer", ""}, "--renderer needs auto, gpu or software, not \"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.args));
    // Declared inside the loop, so a message left by one case cannot pass for the answer to the
    // next.
    std::string error;
    EXPECT_FALSE(parse(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(command_line_help, the_synopsis_opens_the_help_and_names_every_option_it_lists) {
  // rfind with position 0 can match only at the very start, so this asks whether the help begins
  // with the synopsis.
  ASSERT_EQ(usage_text.rfind(synopsis_text, 0), 0u);
  EXPECT_EQ(synopsis_text.rfind("usage: glyphfall", 0), 0u);
  // The options list: lines of "  -h, --help  ..." and "  --name ARG  ...".
  const std::regex listed(R"(^  (-h, )?(--[a-z-]+))");
  int options = 0;
  // The synopsis is cut off first, so the pattern meets only the text after it and an option
  // cannot be checked against itself.
  for (const auto& line : lines_of(usage_text.substr(synopsis_text.size()))) {
    std::smatch m;
    // Lines of prose and the wrapped rest of a description do not match the pattern and are passed
    // over.
    if (!std::regex_search(line, m, listed)) continue;
    ++options;
    // The characters asked for on both sides make this a match of the whole name: an option that
    // is only the beginning of a longer one in the synopsis does not count as named.
    const std::regex named(R"([ [])" + m[2].str() + R"([\] \n])");
    EXPECT_TRUE(std::regex_search(synopsis_text, named)) << m[2] << " is not in the synopsis";
    if (m[1].matched) {
      EXPECT_NE(synopsis_text.find(" -h | "), std::string::npos);
    }
  }
  // Also keeps the loop from passing with nothing checked, should the layout of the list change
  // and the pattern stop matching. A new option in the help needs this number raised.
  EXPECT_EQ(options, 16);  // the parser's 5 switches, 10 options with a value and --daily
}

TEST(command_line_help, the_man_page_synopsis_is_the_helps) {
  const auto man = man_page_synopsis();
  ASSERT_FALSE(man.empty());
  // Compares the forms in order, so the man page has to list them in the same sequence as the
  // help, with the same options in each.
  EXPECT_EQ(man, forms_of(lines_of(synopsis_text)));
}

namespace {

// Runs the real program with its files directed into the fixture's own folders. gtest builds a new
// fixture for each test, so no test sees the folders of another.
class command_line_run : public ::testing::Test {
 protected:
  void SetUp() override { program_run::fill_home(home_.path()); }
  // Nothing of a run may appear: no state file, no best-score file.
  void expect_nothing_written() const {
    EXPECT_FALSE(fs::exists(out_ / "state.json"));
    EXPECT_FALSE(fs::exists(out_ / "trace.jsonl"));
    EXPECT_FALSE(fs::exists(home_ / "data/hiscore.dat"));
  }
  // Adds the output options after the case's own. A case must not end in an option that still
  // waits for its value: "--seed" at the end would take "--state" as the value and fail for
  // another reason than the one meant.
  std::vector<std::string> with_outputs(std::vector<std::string> args) const {
    args.insert(args.end(), {"--state", (out_ / "state.json").string(), "--home", home_.path().string()});
    return args;
  }
  program_run::scratch_folder home_, out_;
};

}  // namespace

TEST_F(command_line_run, help_and_version_answer_on_standard_output) {
  for (const char* asked : {"--help", "-h"}) {
    SCOPED_TRACE(asked);
    const auto help = program_run::run(with_outputs({asked}));
    EXPECT_EQ(help.status, 0);
    // The whole help goes to standard output even though --state and --home are on the line too;
    // being asked for help is enough to keep the program from starting a run.
    EXPECT_EQ(help.out, usage_text);
    EXPECT_EQ(help.err, "");
  }
  const auto version = program_run::run(with_outputs({"--version"}));
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("glyphfall ") + glyphfall_version + "\n");
  EXPECT_EQ(version.err, "");
  // One check at the end covers all three runs, since they share the same folders.
  expect_nothing_written();
}

TEST_F(command_line_run, a_bad_command_line_exits_2_with_one_line_and_the_synopsis) {
  // Most of these are refused by the parser. The script that does not exist is different: its
  // command line is well formed and fails only when the file is to be read, yet the answer must
  // have the same form.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"-x"},
      {"--windowed=yes"},
      {"--replay", "r.rec", "--seed", "3"},
      {"--headless", "--frames", "many"},
      {"--headless"},
      {"--seed", "-1", "--headless", "--frames", "5"},
      {"--headless", "--frames", "5", "--shot", "nothing"},
      {"--headless", "--frames", "5", "--script", "/nonexistent/script.txt"},
      {"--headless", "--frames", "5", "--renderer", "vulkan"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const auto r = program_run::run(with_outputs(args));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const auto first_end = r.err.find('\n');
    // Needed before the substr below: npos + 1 wraps round to 0, and the whole text would be
    // compared with the synopsis.
    ASSERT_NE(first_end, std::string::npos) << r.err;
    // The first line is the program's name and the message; everything after that line's newline
    // must be the synopsis and nothing more.
    EXPECT_EQ(r.err.rfind("glyphfall: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.substr(first_end + 1), synopsis_text);
    expect_nothing_written();
  }
}

TEST_F(command_line_run, a_malformed_script_line_is_named_by_its_number) {
  const struct {
    const char* script;
    const char* line;
  } cases[] = {
      {"10 move 5 5\n\n# a comment\n12 jump\n", "line 4"},
      {"1 click middle\n", "line 1"},
      {"3 key space\n4 key 300\n", "line 2"},
      {"3 joy axis 1.5 0\n", "line 1"},
      {"x close\n", "line 1"},
      {"5 suspend\n", "line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The stream is a temporary, destroyed at the end of this statement, so the text is on disk
    // before the program starts. Truncating removes the script of the case before.
    std::ofstream(out_ / "script.txt", std::ios::trunc) << c.script;
    const auto r = program_run::run(
        with_outputs({"--headless", "--frames", "5", "--script", (out_ / "script.txt").string()}));
    // A bad script is answered like a bad command line: status 2, one line that tells the mistake,
    // then the synopsis.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), synopsis_text);
    expect_nothing_written();
  }
}
