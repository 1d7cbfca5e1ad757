#include <gtest/gtest.h>

#include <type_traits>

#include "audio/lib/decoders/ByteSource.h"
#include "audio/lib/net/CodecSniff.h"
#include "audio/lib/net/StreamCodec.h"
#include "net/Fixtures.h"

namespace tonaro::audiolib {
namespace {

// The network decoders' byte stream and the file decoders' byte source are two
// classes; with one name they broke the one-definition rule (this unit, which
// sees both, would not compile).
static_assert(!std::is_same_v<ByteStream, ByteSource>);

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
    ::testing::Values(
        TypeCase{"audio/mpeg", StreamCodec::Mpeg}, TypeCase{"audio/mp3", StreamCodec::Mpeg},
        TypeCase{"application/ogg", StreamCodec::Vorbis},
        TypeCase{"audio/ogg", StreamCodec::Vorbis}, TypeCase{"audio/opus", StreamCodec::Vorbis},
        TypeCase{"text/html", StreamCodec::Refused}, TypeCase{"text/plain", StreamCodec::Refused},
        TypeCase{"audio/aacp", StreamCodec::Aac}, TypeCase{"audio/aac", StreamCodec::Aac},
        TypeCase{"audio/x-aac", StreamCodec::Aac}, TypeCase{"audio/mp4", StreamCodec::Refused},
        TypeCase{"audio/flac", StreamCodec::NativeFlac},
        TypeCase{"audio/x-flac", StreamCodec::NativeFlac},
        TypeCase{"video/mp4", StreamCodec::Refused}, TypeCase{"", StreamCodec::Unknown},
        TypeCase{"application/octet-stream", StreamCodec::Unknown}));

TEST(Sniff, RecognisesRealStreamsFromTheirFirstBytes) {
  EXPECT_EQ(SniffCodec(nettest::OggSine().substr(0, 4096)), StreamCodec::Vorbis);
  EXPECT_EQ(SniffCodec(nettest::OpusSine().substr(0, 4096)), StreamCodec::Opus);
  // Only the first packet's start is needed to tell them apart.
  EXPECT_EQ(SniffCodec(nettest::OpusSine().substr(0, 36)), StreamCodec::Opus);
  EXPECT_EQ(SniffCodec(nettest::OpusSine().substr(0, 30)), StreamCodec::Vorbis);
  EXPECT_EQ(SniffCodec(nettest::OggFlacSine().substr(0, 4096)), StreamCodec::Flac);
  EXPECT_EQ(SniffCodec(nettest::FlacSine().substr(0, 4096)), StreamCodec::NativeFlac);
  const std::string& aac = nettest::AacSine();
  EXPECT_EQ(SniffCodec(aac.substr(0, 4096)), StreamCodec::Aac);
  // Joined in the middle of a frame.
  EXPECT_EQ(SniffCodec(aac.substr(1000, 4096)), StreamCodec::Aac);
  // One header alone is no proof.
  EXPECT_EQ(SniffCodec(aac.substr(0, 7)), StreamCodec::Unknown);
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
  // Headers that chain but change version, layer or rate are no one stream.
  const std::string v1 =
      std::string("\xff\xfb\x90\x00", 4) + std::string(413, '\0');  // 44.1 kHz, 417 bytes
  const std::string v2 =
      std::string("\xff\xf3\x80\x00", 4) + std::string(204, '\0');  // 22.05 kHz, 208 bytes
  const std::string l2 = std::string("\xff\xfd\x90\x00", 4) + std::string(413, '\0');  // layer II
  EXPECT_EQ(SniffCodec(v1 + v1 + v1 + "x"), StreamCodec::Mpeg);
  EXPECT_EQ(SniffCodec(v1 + v2 + v1 + "x"), StreamCodec::Unknown);
  EXPECT_EQ(SniffCodec(v1 + l2 + v1 + "x"), StreamCodec::Unknown);
}

}  // namespace
}  // namespace tonaro::audiolib
