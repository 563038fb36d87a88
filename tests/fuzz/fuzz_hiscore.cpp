// The best-score file with any contents: read as the little-endian value of
// its first four bytes (missing high bytes zero), then written back as
// exactly those four bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "play/state.h"
#include "shell/hiscore.h"

namespace fs = std::filesystem;

namespace {
// Runs its body once per process. The game's relative path data/hiscore.dat then resolves inside
// this private folder.
void enter_scratch_folder() {
  static bool done = false;
  if (done) return;
  done = true;
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  // mkdtemp overwrites the XXXXXX in place, so pattern holds the real folder name afterwards.
  std::string pattern = (base / "glyphfall-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  fs::create_directory(fs::path(pattern) / "data");
  fs::current_path(pattern);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_scratch_folder();
  {
    // The enclosing block closes the stream, so the bytes are on file before hiscore_file reads
    // them.
    std::ofstream out("data/hiscore.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::uint32_t expected = 0;
  // Bytes 2C 01 give 0x2C + 0x100 = 300; an empty input gives 0.
  for (std::size_t i = 0; i < size && i < 4; ++i) expected |= static_cast<std::uint32_t>(data[i]) << (8 * i);

  // A starting value other than 0 shows up a read that leaves best_sc untouched, as for an empty
  // file.
  the_player.best_sc = 99;
  hiscore_file(false);
  if (the_player.best_sc != static_cast<int>(expected)) std::abort();

  hiscore_file(true);
  std::ifstream in("data/hiscore.dat", std::ios::binary);
  const std::vector<char> back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (back.size() != 4) std::abort();
  for (int i = 0; i < 4; ++i)
    if (static_cast<std::uint8_t>(back[i]) != static_cast<std::uint8_t>(expected >> (8 * i))) std::abort();
  return 0;
}
