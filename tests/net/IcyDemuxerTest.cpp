/*
 * Tests IcyDemuxer, which takes bytes as they arrive from a station, passes the audio through to
 * an output string and keeps the text of the latest ICY metadata block. As the tests expect, feed
 * returns true when the call finished at least one block with text, and latestMetadata then holds
 * the last such text with its NUL padding removed. Streams are built by hand or by
 * WithIcyMetadata. FeedInPieces cuts them into reads of a fixed size, which shows that the result
 * does not depend on where the reads split.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/lib/net/IcyDemuxer.h"
#include "net/Fixtures.h"

namespace tonaro::audiolib {
namespace {

// Repeats 'a' to 'z', so any lost, doubled or reordered byte changes the string.
std::string Audio(std::size_t size) {
  std::string a(size, '\0');
  for (std::size_t i = 0; i < size; ++i) a[i] = static_cast<char>('a' + i % 26);
  return a;
}

struct Result {
  std::string audio;
  std::vector<std::string> titles;  // each new block, in order
};

// Feeds `stream` in pieces of `piece` bytes (the last one shorter).
Result FeedInPieces(std::size_t metaInt, const std::string& stream, std::size_t piece) {
  IcyDemuxer demuxer(metaInt);
  Result r;
  for (std::size_t pos = 0; pos < stream.size(); pos += piece) {
    const std::size_t n = std::min(piece, stream.size() - pos);
    // A title is recorded only when feed returns true, and it is read after the whole piece. A
    // piece that holds several blocks therefore records only its last one.
    if (demuxer.feed(stream.data() + pos, n, r.audio))
      r.titles.push_back(*demuxer.latestMetadata());
  }
  return r;
}

TEST(IcyDemuxer, WithoutMetaIntEverythingIsAudio) {
  // With metaInt 0 nothing is framed: the leading \x01 and the title pass through as audio.
  const std::string data = "\x01StreamTitle='x';" + Audio(100);
  const Result r = FeedInPieces(0, data, 7);
  EXPECT_EQ(r.audio, data);
  EXPECT_TRUE(r.titles.empty());
}

struct SplitCase {
  std::size_t metaInt;
  std::size_t piece;
};

class IcyDemuxerSplits : public ::testing::TestWithParam<SplitCase> {};

// Whatever the sizes of the reads, the audio comes out whole and in order and
// every block is seen once, including the largest one (255 × 16 bytes).
TEST_P(IcyDemuxerSplits, AudioAndBlocksSurviveAnySplit) {
  const auto [metaInt, piece] = GetParam();
  // Six and a half runs: each of the six full runs is followed by one of the six blocks, and the
  // half run at the end gets none.
  const std::string audio = Audio(metaInt * 6 + metaInt / 2);
  // 255 blocks of 16 bytes (4080) is the most a single length byte can state.
  const std::string big =
      "StreamTitle='" + std::string(4080 - 16, 'B') + "';";  // 4079 bytes: 255 blocks
  const std::vector<std::string> blocks = {
      "StreamTitle='One';", "", big, "", "StreamTitle='Three';StreamUrl='u';", ""};
  const std::string stream =
      nettest::WithIcyMetadata(audio, metaInt, [&](std::size_t i) { return blocks[i]; });
  const Result r = FeedInPieces(metaInt, stream, piece);
  EXPECT_EQ(r.audio, audio);
  ASSERT_EQ(r.titles.size(), 3u);
  EXPECT_EQ(r.titles[0], "StreamTitle='One';");
  EXPECT_EQ(r.titles[1], big);
  EXPECT_EQ(r.titles[2], "StreamTitle='Three';StreamUrl='u';");
}

// The piece sizes fall below, near and above the interval and the largest block (4081 is that
// block plus its length byte). This makes the cuts land inside the audio, on a length byte and
// inside block text.
INSTANTIATE_TEST_SUITE_P(Pieces, IcyDemuxerSplits,
                         ::testing::Values(SplitCase{16, 1}, SplitCase{100, 3},
                                           SplitCase{8192, 1000}, SplitCase{8192, 4081},
                                           SplitCase{8192, 8193}, SplitCase{8192, 16384},
                                           SplitCase{1, 1}, SplitCase{5000, 5001}));

TEST(IcyDemuxer, LatestBlockWinsAndZeroLengthKeepsIt) {
  IcyDemuxer demuxer(4);
  std::string audio;
  EXPECT_FALSE(demuxer.latestMetadata().has_value());
  std::string stream = "abcd";
  stream += '\x01';
  // 16 bytes fill exactly one unit, so the length byte is 1.
  stream += std::string("StreamTitle='A';");  // exactly 16 bytes
  stream += "efgh";
  // A zero length byte keeps 'A'. The call still returns true because of the earlier block in the
  // same read.
  stream += '\0';
  EXPECT_TRUE(demuxer.feed(stream.data(), stream.size(), audio));
  EXPECT_EQ(audio, "abcdefgh");
  EXPECT_EQ(demuxer.latestMetadata(), "StreamTitle='A';");
  std::string next = "ijkl";
  next += '\x01';
  // Fifteen characters and one NUL of padding: the padding is cut off, so the stored text has no
  // NUL.
  next += std::string("StreamTitle='B'\0", 16);
  EXPECT_TRUE(demuxer.feed(next.data(), next.size(), audio));
  EXPECT_EQ(demuxer.latestMetadata(), "StreamTitle='B'");
}

TEST(IcyDemuxer, OneReadWithSeveralBlocksKeepsTheLast) {
  const std::string audio = Audio(300);
  // 300 bytes at metaInt 100 give blocks 0, 1 and 2, the last one right after the audio.
  const std::string stream = nettest::WithIcyMetadata(
      audio, 100, [](std::size_t i) { return "StreamTitle='" + std::to_string(i) + "';"; });
  IcyDemuxer demuxer(100);
  std::string out;
  EXPECT_TRUE(demuxer.feed(stream.data(), stream.size(), out));
  EXPECT_EQ(out, audio);
  EXPECT_EQ(demuxer.latestMetadata(), "StreamTitle='2';");
}

TEST(IcyDemuxer, KnowsWhenTheFirstBlockHasGoneBy) {
  // With no interval there is never a block to wait for.
  EXPECT_TRUE(IcyDemuxer(0).pastFirstBlock());
  std::string audio;
  IcyDemuxer empty(3);
  empty.feed("abc", 3, audio);
  EXPECT_FALSE(empty.pastFirstBlock());
  empty.feed("\0", 1, audio);
  EXPECT_TRUE(empty.pastFirstBlock());  // a zero length byte: no title, but nothing to wait for

  IcyDemuxer titled(3);
  const std::string stream = "abc\x01StreamTitle='T';";
  // Everything except the last byte of the block's text: the block is not complete yet.
  titled.feed(stream.data(), stream.size() - 1, audio);
  EXPECT_FALSE(titled.pastFirstBlock());
  titled.feed(stream.data() + stream.size() - 1, 1, audio);
  EXPECT_TRUE(titled.pastFirstBlock());
}

TEST(IcyDemuxer, BlockOfOnlyPaddingChangesNothing) {
  IcyDemuxer demuxer(2);
  std::string stream = "ab";
  stream += '\x01';
  // A length byte of 1 followed only by NULs is empty once the padding is removed. It is treated
  // like a zero length byte, so feed returns false.
  stream += std::string(16, '\0');
  stream += "cd";
  std::string audio;
  EXPECT_FALSE(demuxer.feed(stream.data(), stream.size(), audio));
  EXPECT_EQ(audio, "abcd");
  EXPECT_FALSE(demuxer.latestMetadata().has_value());
}

TEST(IcyDemuxer, BytesThatAreNotUtf8AreKeptAsSent) {
  IcyDemuxer demuxer(1);
  // 13 + 5 + 2 = 20 bytes, padded to 32, which is two units. The invalid UTF-8 bytes come back
  // unchanged.
  const std::string text = "StreamTitle='\xff\xfe\xc3(\x80';";
  std::string stream = "x";
  stream += static_cast<char>(2);
  stream += text + std::string(32 - text.size(), '\0');
  std::string audio;
  EXPECT_TRUE(demuxer.feed(stream.data(), stream.size(), audio));
  EXPECT_EQ(demuxer.latestMetadata(), text);
}

}  // namespace
}  // namespace tonaro::audiolib
