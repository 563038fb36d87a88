#include "platform/raster/prefault.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void populate_for_writing(void* data, std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
  // Small blocks mostly share pages already in use.
  constexpr std::size_t smallest = 64 * 1024;
  if (!data || bytes < smallest) return;
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // The pages holding the block's first and last bytes are mapped, and the
  // call changes no byte, so the rounding out may take in a neighbour's.
  const std::size_t before = reinterpret_cast<std::uintptr_t>(data) % page;  // into its first page
  const std::size_t length = (before + bytes + page - 1) / page * page;
  madvise(static_cast<char*>(data) - before, length, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}
