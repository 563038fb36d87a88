/*
 * Starts the game as a child process with its output on two pipes, reads them under a deadline and
 * a size cap, then reaps the child and reports how it ended. The recording lies in a temporary
 * replay_home that lasts until the child has been reaped. Whatever must allocate memory is done
 * before fork, so the child only redirects, limits itself and calls exec.
 */
#include "board/replay_child.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t longest_errors = 4096;

// A home for one replay: data/ linked to the game's, the recording beside
// it, then all of it made read-only. Removed with the object.
class replay_home {
 public:
  replay_home(const std::string& game, const std::string& recording) {
    // mkdtemp writes the real name over the X's, so it needs a string it may change. If it fails,
    // path_ stays empty, which is what made() reports.
    std::string pattern = (fs::temp_directory_path() / "glyphfall-board-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    std::error_code ec;
    fs::create_directory_symlink(fs::absolute(fs::path(game)).parent_path() / "data", path_ / "data", ec);
    std::ofstream(path_ / "game.rec", std::ios::binary) << recording;
    // The folder is locked last, since nothing could be created in it afterwards.
    fs::permissions(path_ / "game.rec", fs::perms::owner_read, ec);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec, ec);
  }
  ~replay_home() {
    if (path_.empty()) return;
    std::error_code ec;
    // Entries cannot be removed from a folder without write permission, so it is given back first.
    // remove_all deletes the data link itself and not the folder it points to.
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  replay_home(const replay_home&) = delete;
  replay_home& operator=(const replay_home&) = delete;
  bool made() const { return !path_.empty(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Sets the soft and hard limit alike, so an unprivileged replay cannot raise its own.
void limit(int resource, long amount) {
  const rlimit value{static_cast<rlim_t>(amount), static_cast<rlim_t>(amount)};
  setrlimit(resource, &value);
}

// In the child, between fork and exec: only calls safe there.
[[noreturn]] void become_replay(const std::vector<char*>& argv, int out, int err,
                                const replay_limits& limits) {
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  const int nothing = open("/dev/null", O_RDONLY);
  dup2(nothing, STDIN_FILENO);
  limit(RLIMIT_CPU, limits.cpu_seconds);
  limit(RLIMIT_AS, limits.memory_bytes);
  // Applies to regular files only; the pipes on standard output and error still take data.
  limit(RLIMIT_FSIZE, 0);
  limit(RLIMIT_CORE, 0);
  signal(SIGXFSZ, SIG_IGN);  // a write to a file fails rather than ends the run
  // A group of its own lets the board kill the replay together with any processes it starts.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // the board gone, its replays go too
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and buffers copied from the
  // board.
  _exit(127);
}

// One read from a pipe into into, kept to room bytes; false at the pipe's end.
bool read_some(int fd, std::string& into, std::size_t room) {
  std::array<char, 65536> buffer{};
  const ssize_t got = read(fd, buffer.data(), buffer.size());
  if (got <= 0) return false;
  // What exceeds room is read and dropped, so a child that writes many errors does not block on a
  // full pipe.
  if (into.size() < room)
    into.append(buffer.data(), std::min(static_cast<std::size_t>(got), room - into.size()));
  return true;
}

// Reads both pipes until they close, the time is up or the state is too long; true when they closed.
bool read_outputs(int out, int err, replay_run& run, const replay_limits& limits) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wall_seconds);
  std::array<pollfd, 2> pipes{pollfd{out, POLLIN, 0}, pollfd{err, POLLIN, 0}};
  const std::array<std::string*, 2> into{&run.state, &run.errors};
  const std::array<std::size_t, 2> room{limits.longest_output, longest_errors};
  int open_pipes = 2;
  while (open_pipes > 0 && run.state.size() < limits.longest_output) {
    // Worked out anew each round, so a child that trickles output cannot stretch its time.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (poll(pipes.data(), pipes.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    for (std::size_t i = 0; i < pipes.size(); ++i) {
      // poll reports a hang-up even though only POLLIN was asked for; the read then returns 0 and
      // the pipe counts as closed. poll ignores an entry whose fd is -1.
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      if (!read_some(pipes[i].fd, *into[i], room[i])) {
        pipes[i].fd = -1;
        --open_pipes;
      }
    }
  }
  return open_pipes == 0;
}

}  // namespace

replay_run replay_in_child(const std::string& game, const std::string& recording,
                           const replay_limits& limits) {
  replay_run run;
  const replay_home home(game, recording);
  if (!home.made()) {
    run.failure = "no temporary folder for the replay";
    return run;
  }
  std::vector<std::string> args = {game,         "--replay",          (home.path() / "game.rec").string(),
                                   "--headless", "--state",           "/dev/stdout",
                                   "--home",     home.path().string()};
  // Built before fork: another thread may hold the allocator's lock at that moment, and in the
  // child nobody would release it. The pointers lead into args, which must stay unchanged until
  // exec.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::array<int, 2> out{-1, -1}, err{-1, -1};
  // O_CLOEXEC keeps these descriptors out of the game, and out of replays other threads start
  // meanwhile. The copies dup2 makes do not inherit the flag.
  if (pipe2(out.data(), O_CLOEXEC) != 0 || pipe2(err.data(), O_CLOEXEC) != 0) {
    run.failure = "no pipes for the replay";
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    return run;
  }
  const pid_t child = fork();
  if (child == 0) become_replay(argv, out[1], err[1], limits);
  // While the board held a write end itself, reading would never see the end of the pipe.
  close(out[1]);
  close(err[1]);
  if (child < 0) {
    close(out[0]);
    close(err[0]);
    run.failure = "the replay could not be started";
    return run;
  }
  const bool finished = read_outputs(out[0], err[0], run, limits);
  if (!finished) {
    kill(-child, SIGKILL);
    // The group may not exist yet if the child has not reached setpgid, so the child is also
    // killed by its own id.
    kill(child, SIGKILL);
    if (run.state.size() >= limits.longest_output) run.failure = "the replay wrote too much";
    else run.timed_out = true;
  }
  close(out[0]);
  close(err[0]);
  int status = 0;
  // Without this wait a dead child would stay as a zombie; a wait broken off by a signal is taken
  // up again.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}
