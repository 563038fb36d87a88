// Runs the real game binary headless in a scratch home folder and reads back
// what it left: exit status, standard output and error, the state file.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace program_run {

namespace fs = std::filesystem;

struct result {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> read_bytes(const fs::path& path) {
  const std::string text = read_text(path);
  return std::vector<unsigned char>(text.begin(), text.end());
}

inline std::string quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A scratch folder that disappears with the test.
class scratch_folder {
 public:
  scratch_folder() {
    std::string pattern = (fs::temp_directory_path() / "glyphfall-shell-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  ~scratch_folder() {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A home folder for the game: data/ with the build's sounds in it.
inline void fill_home(const fs::path& home) {
  fs::create_directories(home / "data");
  for (const auto& entry : fs::directory_iterator(fs::path(GLYPHFALL_BUILD_DIR) / "data"))
    if (entry.path().extension() == ".ogg")
      fs::copy_file(entry.path(), home / "data" / entry.path().filename());
}

// Runs the binary with args; prefix goes in front of it (e.g. to change user).
inline result run(const std::vector<std::string>& args, const std::string& prefix = "") {
  scratch_folder io;
  std::string command = prefix + quoted(GLYPHFALL_BINARY);
  for (const auto& a : args) command += " " + quoted(a);
  command += " >" + quoted((io / "out").string()) + " 2>" + quoted((io / "err").string()) + " </dev/null";
  const int raw = std::system(command.c_str());
  result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_text(io / "out");
  r.err = read_text(io / "err");
  return r;
}

// A headless run of frames frames in home with a script; the final state comes back in state.
inline result run_headless(const fs::path& home, long frames, const std::string& script_text,
                           nlohmann::json& state, const std::vector<std::string>& more = {}) {
  scratch_folder io;
  std::ofstream(io / "script.txt") << script_text;
  std::vector<std::string> args = {
      "--headless",        "--frames", std::to_string(frames), "--seed", "7",          "--script",
      (io / "script.txt"), "--state",  (io / "state.json"),    "--home", home.string()};
  args.insert(args.end(), more.begin(), more.end());
  result r = run(args);
  const std::string text = read_text(io / "state.json");
  state = text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
  return r;
}

inline int count_lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace program_run
