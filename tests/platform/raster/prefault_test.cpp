#include "platform/raster/prefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Giving memory its pages ahead changes no byte, in the block or in the
// pages it shares with its neighbours; blocks of every alignment and size,
// too small to bother with or not, are all left alone.
TEST(prefault, populating_memory_leaves_every_byte_as_it_was) {
  std::vector<std::uint8_t> memory(3 << 20);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 131 + 7);
  const std::vector<std::uint8_t> before = memory;
  const struct {
    std::size_t offset, bytes;
  } blocks[] = {{0, memory.size()}, {1, (1 << 20) + 3}, {4097, 65536}, {12345, 100}, {0, 0}};
  for (const auto& b : blocks) populate_for_writing(memory.data() + b.offset, b.bytes);
  populate_for_writing(nullptr, 1 << 20);
  EXPECT_TRUE(memory == before);
}

}  // namespace
