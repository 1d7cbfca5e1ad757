// The strict MPEG probe: real frame runs pass, random data does not.

#include <gtest/gtest.h>

#include <random>

#include "audio/lib/decoders/MpegProbe.h"
#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audiolib/Fixtures.h"

namespace tonaro::audiolib {
namespace {

// One row per four-byte header: whether it must parse and, if so, the fields it must report;
// refused rows leave the fields at zero.
struct HeaderCase {
  std::uint8_t bytes[4];
  bool valid;
  int version, layer, rate, kbps;
  std::size_t frameBytes;
};

TEST(MpegProbeTest, ParsesFrameHeaders) {
  // The expected frame sizes follow the Layer III rule 144 × bit rate ÷ sample rate, truncated,
  // plus one when padded: 144 × 128000 ÷ 44100 = 417.96 gives 417, and the padded row 418.
  const HeaderCase cases[] = {
      {{0xFF, 0xFB, 0x90, 0x64}, true, 1, 3, 44100, 128, 417},
      {{0xFF, 0xFB, 0x92, 0x64}, true, 1, 3, 44100, 128, 418},  // padded
      {{0xFF, 0xFB, 0xE4, 0x00}, true, 1, 3, 48000, 320, 960},
      {{0xFF, 0xF3, 0x90, 0x00}, true, 2, 3, 22050, 80, 261},
      {{0xFF, 0xE3, 0x40, 0x00}, true, 25, 3, 11025, 32, 208},
      {{0xFF, 0xFD, 0x80, 0x00}, true, 1, 2, 44100, 128, 417},
      {{0xFF, 0xFF, 0x40, 0x00}, true, 1, 1, 44100, 128, 136},
      {{0xFF, 0xFF, 0xC0, 0x00}, true, 1, 1, 44100, 384, 416},
      {{0xFF, 0xFD, 0xA4, 0x00}, true, 1, 2, 48000, 192, 576},
      {{0xFF, 0xF3, 0x80, 0x00}, true, 2, 3, 22050, 64, 208},
      {{0xFF, 0xFB, 0xF0, 0x00}, false, 0, 0, 0, 0, 0},  // bit-rate index 15
      {{0xFF, 0xFB, 0x00, 0x00}, false, 0, 0, 0, 0, 0},  // free format
      {{0xFF, 0xFB, 0x9C, 0x00}, false, 0, 0, 0, 0, 0},  // reserved rate
      {{0xFF, 0xEB, 0x90, 0x00}, false, 0, 0, 0, 0, 0},  // reserved version
      {{0xFF, 0xF9, 0x90, 0x00}, false, 0, 0, 0, 0, 0},  // reserved layer
      {{0xFF, 0xFB, 0x90, 0x02}, false, 0, 0, 0, 0, 0},  // reserved emphasis
      {{0xFE, 0xFB, 0x90, 0x00}, false, 0, 0, 0, 0, 0},  // no sync
  };
  for (const auto& c : cases) {
    const auto header = ParseMpegFrameHeader(c.bytes);
    // ASSERT, so a row with the wrong validity stops before its fields are compared; the message
    // prints two header bytes in hex to name the row.
    ASSERT_EQ(header.has_value(), c.valid) << std::hex << int(c.bytes[1]) << " " << int(c.bytes[2]);
    if (header) {
      EXPECT_EQ(header->version, c.version);
      EXPECT_EQ(header->layer, c.layer);
      EXPECT_EQ(header->sampleRate, c.rate);
      EXPECT_EQ(header->bitRateKbps, c.kbps);
      EXPECT_EQ(header->frameBytes, c.frameBytes);
    }
  }
}

TEST(MpegProbeTest, MeasuresId3v2Tags) {
  const std::uint8_t tag[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x02, 0x01};
  // The four size bytes are syncsafe, seven bits each, so 0x02, 0x01 gives 2 × 128 + 1 = 257,
  // added to the 10-byte header.
  EXPECT_EQ(Id3v2TagSize(tag, sizeof tag), 10u + 257u);
  const std::uint8_t withFooter[] = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 5};
  // The flag 0x10 marks a footer, which adds another 10 bytes: 10 + 5 + 10 = 25.
  EXPECT_EQ(Id3v2TagSize(withFooter, sizeof withFooter), 25u);
  const std::uint8_t notSyncsafe[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x80, 0};
  // A size byte with its top bit set is not syncsafe and is reported as 0, no tag.
  EXPECT_EQ(Id3v2TagSize(notSyncsafe, sizeof notSyncsafe), 0u);
  const std::uint8_t noTag[] = {'I', 'D', '4', 4, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Id3v2TagSize(noTag, sizeof noTag), 0u);
}

TEST(MpegProbeTest, RandomDataIsNotMpeg) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(64 * 1024);
    for (auto& b : bytes) {
      b = static_cast<std::uint8_t>(random());
    }
    // Passed false, the mode that, as the three-frame case below shows, refuses a short run ending
    // at the data's end.
    EXPECT_FALSE(FindMpegFrames(bytes.data(), bytes.size(), false).has_value()) << seed;
  }
}

TEST(MpegProbeTest, FindsFramesAfterJunkAndNeedsSeveralOfThem) {
  auto frames = testsupport::MakeSilentMpeg(2, 10);
  // The 0x20 filler holds no 0xFF sync byte, so the first header can only be found where the
  // frames start, at offset 3000.
  std::vector<std::uint8_t> bytes(3000, 0x20);
  bytes.insert(bytes.end(), frames.begin(), frames.end());
  EXPECT_EQ(FindMpegFrames(bytes.data(), bytes.size(), true), std::optional<std::size_t>(3000));
  // A lone header in junk is no stream.
  std::vector<std::uint8_t> lone(5000, 0x20);
  // Only the first frame's four header bytes are copied, leaving a valid header with no following
  // frame to confirm it.
  std::copy(frames.begin(), frames.begin() + 4, lone.begin() + 100);
  EXPECT_FALSE(FindMpegFrames(lone.data(), lone.size(), true).has_value());
  // Three frames that run to the end of a small file are enough.
  auto three = testsupport::MakeSilentMpeg(2, 3);
  EXPECT_EQ(FindMpegFrames(three.data(), three.size(), true), std::optional<std::size_t>(0));
  // The same three frames are refused with false, so this argument decides whether a run that
  // reaches the end of the data counts.
  EXPECT_FALSE(FindMpegFrames(three.data(), three.size(), false).has_value());
}

TEST(MpegProbeTest, RealFilesBehindLargeTagsAndJunkStillOpen) {
  testsupport::TempFolder dir;
  auto frames = testsupport::MakeSilentMpeg(2, 40);
  // A 100 KiB ID3v2 tag: the probe window starts after it.
  std::vector<std::uint8_t> tagged = {'I', 'D', '3', 3, 0, 0, 0, 0x06, 0x20, 0};
  tagged.resize(10 + 100 * 1024, 0);
  tagged.insert(tagged.end(), frames.begin(), frames.end());
  // Junk before the first frame, as some rippers leave.
  std::vector<std::uint8_t> junk(20000, 0x00);
  junk.insert(junk.end(), frames.begin(), frames.end());
  for (const auto& bytes : {tagged, junk}) {
    const std::string path = dir.File("file.mp2");
    ASSERT_TRUE(testsupport::WriteBytes(path, bytes));
    auto decoder = OpenStreamDecoder(OpenFileSource(path, 0, 0));
    ASSERT_NE(decoder, nullptr);
    // Each of the 40 frames carries 1152 samples, whatever tag or junk precedes them.
    EXPECT_EQ(decoder->lengthFrames(), 40 * 1152);
    EXPECT_EQ(decoder->bitRateKbps(), 128u);  // tag and junk are no audio
  }
}

}  // namespace
}  // namespace tonaro::audiolib
