// The one decoder behind the game's sounds and every whole decoding: read
// from a file or from memory it gives the same packets, and read again from
// its start the same packets again.
#include "platform/audio/ogg_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/decode_ogg.h"
#include "tests/support/program_run.h"

namespace {

std::string fixture(const std::string& name) {
  return std::string(GLYPHFALL_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

// Anything but a regular file gives no bytes. Without this check, reading /dev/zero, one of the
// cases below, would never end.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every packet to the stream's end, each as its shape and samples.
struct packet_read {
  int frames, channels;
  long rate;
  std::vector<std::int16_t> samples;
  // Compares the shape as well as the samples, so two readings are equal only if they also split
  // into packets at the same places.
  bool operator==(const packet_read&) const = default;
};

std::vector<packet_read> all_packets(ogg_stream& stream) {
  std::vector<packet_read> packets;
  std::int16_t buffer[4096];
  // The limit keeps a stream that never reports its end from hanging the test.
  for (int reads = 0; reads < 100000; ++reads) {
    const ogg_stream::packet p = stream.read(buffer);
    // Tested before the frame count, so that a gap in the data is passed over and not taken for
    // the end.
    if (p.hole) continue;
    if (p.frames == 0) break;
    // The samples are copied out, frames times channels of them, because the next read overwrites
    // the buffer.
    packets.push_back({p.frames, p.channels, p.rate, {buffer, buffer + p.frames * p.channels}});
  }
  return packets;
}

// Frames are counted at the file's own rate, not the mixer's: 11025 frames at 22050 Hz last half a
// second, as do 22050 at 44100.
const struct {
  const char* file;
  int rate;
  int channels;
  std::int64_t frames;
} decodable[] = {
    {"stereo44.ogg", 44100, 2, 22050},    {"mono44.ogg", 44100, 1, 22050},
    {"stereo22050.ogg", 22050, 2, 11025}, {"six.ogg", 44100, 6, 11025},
    {"long.ogg", 44100, 2, 5 * 44100},
};

TEST(OggStream, a_file_and_its_bytes_in_memory_read_alike_and_again_from_the_start) {
  for (const auto& c : decodable) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> bytes = file_bytes(fixture(c.file));
    const auto from_file = ogg_stream::from_file(fixture(c.file));
    const auto from_memory = ogg_stream::from_memory(bytes);
    for (ogg_stream* stream : {from_file.get(), from_memory.get()}) {
      ASSERT_TRUE(stream->is_open());
      EXPECT_EQ(stream->rate(), c.rate);
      EXPECT_EQ(stream->channels(), c.channels);
      EXPECT_EQ(stream->source_frames(), c.frames);
    }
    // This first reading is the reference for all the others: from memory, again from the file,
    // and decoded whole.
    const std::vector<packet_read> first = all_packets(*from_file);
    ASSERT_FALSE(first.empty());
    std::int64_t frames = 0;
    for (const packet_read& p : first) {
      EXPECT_EQ(p.channels, c.channels);
      EXPECT_EQ(p.rate, c.rate);
      frames += p.frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(all_packets(*from_memory), first);
    // The reading above left the stream at its end, so without going back it would give no
    // packets.
    ASSERT_TRUE(from_file->open_from_start());
    EXPECT_EQ(all_packets(*from_file), first);

    // A whole decoding is those packets end to end.
    std::vector<std::int16_t> joined;
    for (const packet_read& p : first) joined.insert(joined.end(), p.samples.begin(), p.samples.end());
    const auto whole = decode_ogg(bytes);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->samples, joined);
  }
}

// What holds no sound reads none; only a file of headers opens at all.
TEST(OggStream, what_holds_no_sound_reads_nothing) {
  program_run::scratch_folder folder;
  std::filesystem::create_directories(folder / "folder.ogg");
  // The missing file, the folder and /dev/zero all give empty bytes, so their memory streams are
  // opened on nothing at all.
  const struct {
    std::string path;
    bool opens;
  } cases[] = {
      {fixture("no_such_file.ogg"), false},
      {(folder / "folder.ogg").string(), false},
      {"/dev/zero", false},
      {fixture("empty.ogg"), false},
      {fixture("garbage.ogg"), false},
      {fixture("truncated.ogg"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::vector<std::uint8_t> bytes = file_bytes(c.path);
    const auto from_file = ogg_stream::from_file(c.path);
    const auto from_memory = ogg_stream::from_memory(bytes);
    for (ogg_stream* stream : {from_file.get(), from_memory.get()}) {
      EXPECT_EQ(stream->is_open(), c.opens);
      // The file that opens reports the rate and channels from its headers although no sound
      // follows; a stream that didn't open reports 0 for both.
      EXPECT_EQ(stream->rate(), c.opens ? 44100 : 0);
      EXPECT_EQ(stream->channels(), c.opens ? 2 : 0);
      // With no sound there is no length to tell, and both zero and a negative count are accepted
      // for that.
      EXPECT_LE(stream->source_frames(), 0);
      if (c.opens) {
        EXPECT_TRUE(all_packets(*stream).empty());
      }
    }
    // Whole decoding refuses even the file that opens, since no samples come out of it.
    EXPECT_FALSE(decode_ogg(bytes).has_value());
  }
}

// Junk after the last page is not shown to the decoder: the file reads as
// the pages alone.
TEST(OggStream, a_file_reads_as_its_pages_whatever_follows_them) {
  program_run::scratch_folder folder;
  const std::vector<std::uint8_t> pages = file_bytes(fixture("stereo44.ogg"));
  const std::vector<packet_read> want = all_packets(*ogg_stream::from_memory(pages));
  // The third tail takes 200 bytes from within the file's last 300, so it holds real page data
  // that breaks off early.
  const struct {
    const char* name;
    std::vector<std::uint8_t> tail;
  } cases[] = {
      {"zeros", std::vector<std::uint8_t>(5000, 0)},
      {"a page's capture pattern and no more", {'O', 'g', 'g', 'S', 0, 2}},
      {"its own last page again, cut short", {pages.end() - 300, pages.end() - 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = folder / "tail.ogg";
    {
      // The inner block closes the file, which writes out what is still buffered before the stream
      // below opens it. Truncating removes the previous case's tail.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(pages.data()), static_cast<std::streamsize>(pages.size()));
      out.write(reinterpret_cast<const char*>(c.tail.data()), static_cast<std::streamsize>(c.tail.size()));
    }
    const auto stream = ogg_stream::from_file(path.string());
    ASSERT_TRUE(stream->is_open());
    // The length must still come from the last true page, whatever the tail holds.
    EXPECT_EQ(stream->source_frames(), 22050);
    EXPECT_EQ(all_packets(*stream), want);
  }
}

}  // namespace
