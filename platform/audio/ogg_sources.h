// Where libvorbisfile reads an Ogg stream's bytes from: a file, shown only up
// to the end of its pages, or bytes already in memory.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// No sound of ours comes near this; past it a file is read no further.
constexpr std::int64_t LONGEST_FILE_BYTES = 64LL << 20;

// libvorbisfile looks for the last page by searching backwards from the end
// of what it is shown, which takes time growing with the square of any junk
// after it: a file is shown only up to where its last whole run of pages ends.
struct paged_file {
  std::FILE* file = nullptr;
  std::int64_t end = 0;
};

// Only a regular file is opened (a pipe or a device could stall us); its
// file is null when it cannot be. The caller closes it.
paged_file open_paged_file(const std::string& path);
extern const ov_callbacks paged_file_callbacks;

// The bytes stay the caller's and must outlive the reading.
struct memory_bytes {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};
extern const ov_callbacks memory_bytes_callbacks;
