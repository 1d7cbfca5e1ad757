#include "audio/lib/net/CodecSniff.h"

#include <gtest/gtest.h>

#include "net/Fixtures.h"

namespace tonaro::audiolib {
namespace {

struct TypeCase {
  const char* type;
  StreamCodec codec;
};

class ContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, NamesTheCodecOrRefusesOrLeavesItToTheBytes) {
  EXPECT_EQ(CodecFromContentType(GetParam().type), GetParam().codec) << GetParam().type;
}

INSTANTIATE_TEST_SUITE_P(
    Types, ContentType,
    ::testing::Values(TypeCase{"audio/mpeg", StreamCodec::Mpeg}, TypeCase{"audio/mp3", StreamCodec::Mpeg},
                      TypeCase{"application/ogg", StreamCodec::Vorbis}, TypeCase{"audio/ogg", StreamCodec::Vorbis},
                      TypeCase{"text/html", StreamCodec::Refused}, TypeCase{"text/plain", StreamCodec::Refused},
                      TypeCase{"audio/aacp", StreamCodec::Refused}, TypeCase{"video/mp4", StreamCodec::Refused},
                      TypeCase{"", StreamCodec::Unknown},
                      TypeCase{"application/octet-stream", StreamCodec::Unknown}));

TEST(Sniff, RecognisesRealStreamsFromTheirFirstBytes) {
  EXPECT_EQ(SniffCodec(nettest::OggSine().substr(0, 4096)), StreamCodec::Vorbis);
  const std::string& mp3 = nettest::Mp3Sine();
  EXPECT_EQ(SniffCodec(mp3.substr(0, 4096)), StreamCodec::Mpeg);
  // A live stream joined in the middle of a frame.
  EXPECT_EQ(SniffCodec(mp3.substr(1001, 4096)), StreamCodec::Mpeg);
  EXPECT_EQ(SniffCodec("ID3\x04" + std::string(100, '\0')), StreamCodec::Mpeg);
}

TEST(Sniff, RefusesPagesNoiseAndLoneSyncWords) {
  EXPECT_EQ(SniffCodec("<!DOCTYPE html><html><body>Not found</body></html>"), StreamCodec::Unknown);
  EXPECT_EQ(SniffCodec(""), StreamCodec::Unknown);
  std::string noise(8192, '\0');
  unsigned x = 12345;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  EXPECT_EQ(SniffCodec(noise), StreamCodec::Unknown);
  // One valid-looking header followed by junk is no MPEG stream.
  std::string lone = "\xff\xfb\x90\x64" + std::string(2000, 'j');
  EXPECT_EQ(SniffCodec(lone), StreamCodec::Unknown);
}

TEST(MpegFrameLength, MatchesKnownFrames) {
  const unsigned char v1l3_128k[] = {0xFF, 0xFB, 0x90, 0x00};       // 44.1 kHz, no padding
  const unsigned char v1l3_128k_pad[] = {0xFF, 0xFB, 0x92, 0x00};   // padded
  const unsigned char v2l3_64k_22k[] = {0xFF, 0xF3, 0x80, 0x00};    // MPEG-2, 22.05 kHz
  const unsigned char v1l2_192k_48k[] = {0xFF, 0xFD, 0xA4, 0x00};   // layer II
  const unsigned char v1l1_384k_44k[] = {0xFF, 0xFF, 0xC0, 0x00};   // layer I
  const unsigned char badRate[] = {0xFF, 0xFB, 0x9C, 0x00};
  const unsigned char freeFormat[] = {0xFF, 0xFB, 0x00, 0x00};
  EXPECT_EQ(MpegFrameLength(v1l3_128k), 417u);
  EXPECT_EQ(MpegFrameLength(v1l3_128k_pad), 418u);
  EXPECT_EQ(MpegFrameLength(v2l3_64k_22k), 208u);
  EXPECT_EQ(MpegFrameLength(v1l2_192k_48k), 576u);
  EXPECT_EQ(MpegFrameLength(v1l1_384k_44k), 416u);
  EXPECT_EQ(MpegFrameLength(badRate), 0u);
  EXPECT_EQ(MpegFrameLength(freeFormat), 0u);
}

}  // namespace
}  // namespace tonaro::audiolib
