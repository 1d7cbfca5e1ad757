// Damaged and hostile files: every open either fails or plays as far as the
// file is readable, and ends. Run under the sanitizers in CI.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <functional>
#include <random>

#include "audio/lib/OfflineRenderer.h"
#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audiolib/Fixtures.h"

namespace tonaro::audiolib {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Refused means neither opener may accept the file and Plays means at least one must. Either
// leaves opening open, but whatever does open must still play to an end.
enum class Expect { Refused, Plays, Either };

// One damaged file: a name for the test, a builder for its bytes, and what opening it must do.
struct BadCase {
  std::string name;
  // Builders get the test's temporary folder, so they can encode a real file there and read its
  // bytes back before damaging them.
  std::function<Bytes(const testsupport::TempFolder&)> make;
  Expect expect;
};

// The same seed always gives the same bytes, so a failing case can be repeated exactly.
Bytes Random(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) {
    // Only the low 8 bits of each 32-bit draw are kept.
    b = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros can only be used in functions
// returning void. A failed write still fails the test, and the bytes read back then feed the case
// as they are.
Bytes Wav(const testsupport::TempFolder& dir, int channels, double seconds, int format) {
  testsupport::SineSpec sine;
  sine.channels = channels;
  // The frame count is truncated, so 0.1 s at 44100 Hz gives 4410 frames.
  sine.frames = static_cast<std::int64_t>(seconds * sine.rate);
  const std::string path = dir.File("source.wav");
  // Each builder writes to a fixed name in the case's own folder, so a case that builds twice
  // overwrites its first file.
  EXPECT_TRUE(testsupport::WriteSineSndfile(path, sine, format));
  return testsupport::ReadBytes(path);
}

// Builds one Vorbis file of 44100 frames at the spec's default rate.
Bytes Ogg(const testsupport::TempFolder& dir) {
  testsupport::SineSpec sine;
  sine.frames = 44100;
  const std::string path = dir.File("source.ogg");
  EXPECT_TRUE(testsupport::WriteSineOgg(path, sine));
  return testsupport::ReadBytes(path);
}

// The kind selects the container (plain MP4, streamable MP4, ALAC or raw ADTS) that the damage
// cases below cut or scramble.
Bytes Aac(const testsupport::TempFolder& dir, testsupport::AacKind kind) {
  testsupport::SineSpec sine;
  sine.frames = 44100;
  const std::string path = dir.File("source.m4a");
  EXPECT_TRUE(testsupport::WriteSineAac(path, sine, kind));
  return testsupport::ReadBytes(path);
}

// Every ADTS header of `bytes` set to claim `frameBytes` bytes.
Bytes AdtsLengthsLie(Bytes bytes, std::size_t frameBytes) {
  // A header is only touched if all 7 of its bytes are present, so a header cut short at the end
  // is left alone.
  for (std::size_t at = 0; at + 7 <= bytes.size();) {
    // Checks for the twelve set sync bits with the layer bits zero; the mask leaves the version
    // and protection bits free. Any other byte moves the scan on by one.
    if (bytes[at] != 0xFF || (bytes[at + 1] & 0xF6) != 0xF0) {
      ++at;
      continue;
    }
    // The 13-bit frame length spans the low 2 bits of byte 3, all of byte 4 and the top 3 bits of
    // byte 5. It is read before it is overwritten, so the walk follows the true frames.
    const std::size_t real = (static_cast<std::size_t>(bytes[at + 3] & 3) << 11) |
                             (static_cast<std::size_t>(bytes[at + 4]) << 3) | (bytes[at + 5] >> 5);
    // For 8191 (0x1FFF): byte 3 gets 3 in its low bits, byte 4 gets 0xFF and byte 5 gets 7 in its
    // top bits. For 9: 0, then 1, then 1 in the top bits. The other bits of bytes 3 and 5 are
    // kept.
    bytes[at + 3] = static_cast<std::uint8_t>((bytes[at + 3] & 0xFC) | (frameBytes >> 11));
    bytes[at + 4] = static_cast<std::uint8_t>(frameBytes >> 3);
    bytes[at + 5] = static_cast<std::uint8_t>((bytes[at + 5] & 0x1F) | ((frameBytes & 7) << 5));
    // Advances by the real length, at least 7 bytes, so a header claiming zero still moves the
    // scan forward.
    at += std::max<std::size_t>(real, 7);
  }
  return bytes;
}

// Writes least significant byte first: 100000000 (0x05F5E100) becomes 00 E1 F5 05. The caller must
// leave room for 4 bytes at `at`.
void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}
// Same little-endian order for 16 bits: 1000 (0x03E8) becomes E8 03.
void PutLe16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A size beyond the end leaves the bytes whole, so a cut never pads.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

Bytes Scramble(Bytes bytes, std::size_t from, std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  // The range is clamped to the end of the bytes, so a start past the end changes nothing.
  for (std::size_t i = from; i < std::min(bytes.size(), from + count); ++i) {
    bytes[i] = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

// MPEG-1 layer III frames, 128 kbit/s at 44100 Hz, with empty side
// information (silence); the first carries a Xing header claiming
// `claimedFrames` frames.
Bytes XingMpeg(int frames, std::uint32_t claimedFrames) {
  // 144 × 128000 / 44100 is 417.96, and a frame without padding takes the whole part, 417 bytes.
  constexpr std::size_t kFrameBytes = 417;
  Bytes bytes;
  for (int i = 0; i < frames; ++i) {
    // The 4-byte header is the same for every frame, and the rest of each frame is zeros.
    const Bytes header = {0xFF, 0xFB, 0x90, 0x64};
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.resize(bytes.size() + kFrameBytes - 4, 0);
  }
  // After the 4-byte header and 32 bytes of stereo side information.
  const Bytes xing = {'X', 'i', 'n', 'g', 0, 0, 0, 1};  // flags: frame count present
  // Offset 36 is the 4-byte header plus 32 bytes of side information. The tag and its flags fill
  // bytes 36 to 43.
  std::copy(xing.begin(), xing.end(), bytes.begin() + 36);
  for (int i = 0; i < 4; ++i) {
    // The claimed count follows the flags, most significant byte first, in bytes 44 to 47.
    // 0xFFFFFFFF writes four 0xFF bytes and 0 writes four zeros.
    bytes[44 + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(claimedFrames >> (24 - 8 * i));
  }
  return bytes;
}

// A module whose only pattern ends in a jump back to its start: its order
// list loops for ever.
Bytes EndlessMod() {
  // Starts from a valid module and changes only one effect cell.
  Bytes b = testsupport::MakeMod(8);
  // Row 7, channel 1 holds the pattern break (effect D00); make it B00.
  const std::size_t patternAt = 20 + 31 * 30 + 2 + 128 + 4;
  // The offset assumes rows of four cells of four bytes each: (7 × 4 + 1) × 4 = 116, so the cell
  // is at 1200.
  const std::size_t cell = patternAt + (7 * 4 + 1) * 4;
  // Guards the layout: if the fixture no longer puts the break there, this fails instead of the
  // test silently changing some other byte.
  EXPECT_EQ(b[cell + 2], 0x0D);
  b[cell + 2] = 0x0B;
  b[cell + 3] = 0x00;
  return b;
}

// The canonical 16-bit PCM WAV that libsndfile writes: "fmt " at 12, data at 36.
constexpr std::size_t kChannelsAt = 22, kRateAt = 24, kDataSizeAt = 40;

std::vector<BadCase> Cases() {
  // 16-bit PCM WAV, the format that the offsets kChannelsAt, kRateAt and kDataSizeAt above
  // describe.
  const int pcm16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // Builders written as `auto&` ignore the folder and build their bytes in memory.
  return {
      {"empty", [](auto&) { return Bytes{}; }, Expect::Refused},
      {"one_byte", [](auto&) { return Bytes{0xFF}; }, Expect::Refused},
      {"text",
       [](auto&) {
         // Plain text in playlist form: no audio format may claim it.
         const char* t = "[playlist]\nFile1=a.mp3\n";
         return Bytes(t, t + std::strlen(t));
       },
       Expect::Refused},
      {"random_100k", [](auto&) { return Random(100000, 1); }, Expect::Refused},
      {"random_1m", [](auto&) { return Random(1 << 20, 2); }, Expect::Refused},
      {"zeros", [](auto&) { return Bytes(200000, 0); }, Expect::Refused},
      {"sync_bytes_only", [](auto&) { return Bytes(100000, 0xFF); }, Expect::Refused},
      {"wav_header_only", [](auto& d) { return Cut(Wav(d, 2, 0.1, pcm16), 44); }, Expect::Either},
      {"wav_claims_more_data",
       [](auto& d) {
         auto b = Wav(d, 2, 0.2, pcm16);
         // The data chunk claims about 100 MB while 0.2 s is present, so the decoder must stop
         // where the bytes really end.
         PutLe32(b, kDataSizeAt, 100000000);
         return b;
       },
       Expect::Plays},
      {"wav_claims_ffffffff_data_bytes",
       [](auto& d) {
         auto b = Wav(d, 2, 0.2, pcm16);
         // The largest value the 32-bit size field holds.
         PutLe32(b, kDataSizeAt, 0xFFFFFFFFu);
         return b;
       },
       Expect::Plays},
      {"wav_claims_ffffffff_riff_bytes",
       [](auto& d) {
         auto b = Wav(d, 2, 0.2, pcm16);
         // Offset 4 is the RIFF chunk size, so both the outer and the data sizes claim the
         // maximum.
         PutLe32(b, 4, 0xFFFFFFFFu);
         PutLe32(b, kDataSizeAt, 0xFFFFFFFFu);
         return b;
       },
       Expect::Plays},
      {"wav_cut_in_half",
       [](auto& d) {
         auto b = Wav(d, 2, 0.2, pcm16);
         // Cuts through the sample data, leaving a whole header.
         return Cut(b, b.size() / 2);
       },
       Expect::Plays},
      {"wav_zero_channels",
       [](auto& d) {
         auto b = Wav(d, 2, 0.1, pcm16);
         // The channel count is 16-bit, so 0, 1000 and 65535 below cover none, many and the
         // field's maximum.
         PutLe16(b, kChannelsAt, 0);
         return b;
       },
       Expect::Refused},
      {"wav_1000_channels",
       [](auto& d) {
         auto b = Wav(d, 2, 0.1, pcm16);
         PutLe16(b, kChannelsAt, 1000);
         return b;
       },
       Expect::Refused},
      {"wav_65535_channels",
       [](auto& d) {
         auto b = Wav(d, 2, 0.1, pcm16);
         PutLe16(b, kChannelsAt, 65535);
         return b;
       },
       Expect::Refused},
      {"wav_rate_zero",
       [](auto& d) {
         auto b = Wav(d, 2, 0.1, pcm16);
         // The 32-bit sample rate at offset 24 is set to 0, 4000000000 and 1 in turn; each must be
         // refused.
         PutLe32(b, kRateAt, 0);
         return b;
       },
       Expect::Refused},
      {"wav_rate_huge",
       [](auto& d) {
         auto b = Wav(d, 2, 0.1, pcm16);
         PutLe32(b, kRateAt, 4000000000u);
         return b;
       },
       Expect::Refused},
      {"wav_rate_one",
       [](auto& d) {
         auto b = Wav(d, 2, 0.1, pcm16);
         PutLe32(b, kRateAt, 1);
         return b;
       },
       Expect::Refused},
      {"wav_fmt_size_huge",
       [](auto& d) {
         auto b = Wav(d, 2, 0.1, pcm16);
         // Offset 16 is the size field of the "fmt " chunk that starts at 12.
         PutLe32(b, 16, 0xFFFFFFF0u);
         return b;
       },
       Expect::Either},
      {"adpcm_scrambled",
       [](auto& d) {
         // Bytes from 60 onward are replaced, leaving the header and the start of the ADPCM data
         // in place.
         return Scramble(Wav(d, 2, 0.3, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM), 60, 20000, 3);
       },
       Expect::Either},
      {"ogg_cut",
       [](auto& d) {
         auto b = Ogg(d);
         // Keeps the first third, so the headers and some audio pages survive.
         return Cut(b, b.size() / 3);
       },
       Expect::Either},
      {"ogg_headers_cut", [](auto& d) { return Cut(Ogg(d), 200); }, Expect::Refused},
      {"ogg_scrambled_middle",
       [](auto& d) {
         auto b = Ogg(d);
         // Replaces the middle third, so the start and the end are intact.
         return Scramble(b, b.size() / 3, b.size() / 3, 4);
       },
       Expect::Either},
      {"mpeg_cut", [](auto&) { return Cut(testsupport::MakeSilentMpeg(2, 40), 417 * 20 + 100); },
       Expect::Plays},
      {"mpeg_garbage_inside",
       [](auto&) { return Scramble(testsupport::MakeSilentMpeg(2, 40), 417 * 10, 417 * 10, 5); },
       Expect::Plays},
      {"mpeg_xing_claims_4g_frames", [](auto&) { return XingMpeg(40, 0xFFFFFFFFu); },
       Expect::Plays},
      {"mpeg_xing_claims_one_frame", [](auto&) { return XingMpeg(40, 1); }, Expect::Plays},
      {"mpeg_xing_claims_no_frames", [](auto&) { return XingMpeg(40, 0); }, Expect::Plays},
      {"id3_tag_claims_200mb",
       [](auto&) {
         // ID3 sizes are syncsafe, 7 bits per byte: 0x60 in the first size byte is 96 × 2^21 =
         // 201326592 bytes. The 5000 zero bytes that follow fall well short of that.
         Bytes b = {'I', 'D', '3', 3, 0, 0, 0x60, 0, 0, 0};
         b.resize(5000, 0);
         return b;
       },
       Expect::Refused},
      {"id3_tag_then_random",
       [](auto&) {
         // 0x10 in the third size byte claims 0x10 × 2^7 = 2048 bytes of tag, and random bytes
         // follow both inside and past it.
         Bytes b = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x10, 0};
         auto r = Random(50000, 6);
         b.insert(b.end(), r.begin(), r.end());
         return b;
       },
       Expect::Refused},
      {"m4a_cut_in_half_index_at_the_end",
       [](auto& d) {
         // Plain MP4 keeps its index after the audio, so half the file has no index and must be
         // refused.
         auto b = Aac(d, testsupport::AacKind::Mp4);
         return Cut(b, b.size() / 2);
       },
       Expect::Refused},
      {"m4a_cut_in_half_index_first",
       [](auto& d) {
         // The streamable layout puts the index first, so half the file still plays.
         auto b = Aac(d, testsupport::AacKind::Streamable);
         return Cut(b, b.size() / 2);
       },
       Expect::Plays},
      {"m4a_ftyp_only", [](auto& d) { return Cut(Aac(d, testsupport::AacKind::Mp4), 32); },
       Expect::Refused},
      {"m4a_ftyp_then_random",
       [](auto& d) {
         // Keeps only the first 32 bytes, then appends random bytes after them.
         auto b = Cut(Aac(d, testsupport::AacKind::Mp4), 32);
         auto r = Random(50000, 7);
         b.insert(b.end(), r.begin(), r.end());
         return b;
       },
       Expect::Refused},
      {"m4a_scrambled_middle",
       [](auto& d) {
         auto b = Aac(d, testsupport::AacKind::Streamable);
         // Replaces a quarter of the file from its middle onward.
         return Scramble(b, b.size() / 2, b.size() / 4, 8);
       },
       Expect::Either},
      {"m4a_scrambled_index",
       [](auto& d) { return Scramble(Aac(d, testsupport::AacKind::Streamable), 40, 600, 9); },
       Expect::Either},
      {"m4a_alac_cut",
       [](auto& d) {
         auto b = Aac(d, testsupport::AacKind::Alac);
         return Cut(b, b.size() / 3);
       },
       Expect::Either},
      {"aac_cut_inside_a_frame",
       [](auto& d) {
         auto b = Aac(d, testsupport::AacKind::Adts);
         // Half plus 5 bytes, so the cut most likely falls inside a frame.
         return Cut(b, b.size() / 2 + 5);
       },
       Expect::Plays},
      {"aac_garbage_inside",
       [](auto& d) {
         auto b = Aac(d, testsupport::AacKind::Adts);
         return Scramble(b, b.size() / 3, b.size() / 4, 10);
       },
       Expect::Plays},
      {"aac_one_header", [](auto& d) { return Cut(Aac(d, testsupport::AacKind::Adts), 7); },
       Expect::Refused},
      {"aac_lengths_lie_long",
       [](auto& d) { return AdtsLengthsLie(Aac(d, testsupport::AacKind::Adts), 8191); },
       Expect::Either},
      {"aac_lengths_lie_short",
       [](auto& d) { return AdtsLengthsLie(Aac(d, testsupport::AacKind::Adts), 9); },
       Expect::Either},
      {"aac_behind_an_id3_tag_claiming_200mb",
       [](auto& d) {
         // The tag claims about 200 MB, yet a whole ADTS stream follows its 10-byte header. The
         // case expects refusal even so.
         Bytes b = {'I', 'D', '3', 3, 0, 0, 0x60, 0, 0, 0};
         auto a = Aac(d, testsupport::AacKind::Adts);
         b.insert(b.end(), a.begin(), a.end());
         return b;
       },
       Expect::Refused},
      {"mod_header_only", [](auto&) { return Cut(testsupport::MakeMod(16), 1084); },
       Expect::Either},
      {"mod_cut_in_patterns", [](auto&) { return Cut(testsupport::MakeMod(16), 1500); },
       Expect::Either},
      {"mod_order_list_loops_for_ever", [](auto&) { return EndlessMod(); }, Expect::Plays},
      {"mod_huge_sample_lengths",
       [](auto&) {
         auto b = testsupport::MakeMod(16);
         for (int s = 0; s < 31; ++s) {
           // Bytes 22 and 23 of each 30-byte sample record hold its length; 0xFFFF claims far more
           // sample data than the file has.
           b[20 + 30 * s + 22] = 0xFF;
           b[20 + 30 * s + 23] = 0xFF;
         }
         return b;
       },
       Expect::Either},
  };
}

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public ::testing::TestWithParam<BadCase> {};

// Plays a decoder to its end, bounded; the bound is far above any case here.
void PlaysToAnEnd(std::unique_ptr<Decoder> decoder) {
  // The length is read before the decoder moves into the renderer.
  const std::uint64_t length = OutputLengthFrames(*decoder);
  OfflineRenderer renderer(std::move(decoder));
  // 60 seconds of output. A source that never ends, such as the looping module, runs to the bound
  // and fails EXPECT_LT.
  const std::uint64_t bound = 60 * outputformat::Rate;
  const std::uint64_t rendered = renderer.renderToEnd(bound);
  EXPECT_LT(rendered, bound);
  EXPECT_TRUE(renderer.finished());
  // Only checked when the decoder claims a length at all.
  if (length > 0) {
    // A source cut short ends at its length, so that the player sees its end.
    EXPECT_EQ(renderer.channel().positionFrames(renderer.timing()), length);
  }
}

TEST_P(BadInputTest, OpenFailsOrPlaysToAnEnd) {
  const BadCase& c = GetParam();
  testsupport::TempFolder dir;
  // Every case is written under the same .mp3 name, so the kind of the file must be found from its
  // content.
  const std::string path = dir.File("input.mp3");
  ASSERT_TRUE(testsupport::WriteBytes(path, c.make(dir)));

  // Each opener gets its own source over the file, so each reads from the start. Both may accept
  // the same bytes.
  auto stream = OpenStreamDecoder(OpenFileSource(path, 0, 0));
  auto module = OpenModuleSourceDecoder(OpenFileSource(path, 0, 0));
  const bool opened = stream != nullptr || module != nullptr;
  if (c.expect == Expect::Refused) {
    EXPECT_FALSE(opened);
  } else if (c.expect == Expect::Plays) {
    EXPECT_TRUE(opened);
  }
  // Whatever opened is played to its end, even in an Either case.
  if (stream != nullptr) {
    PlaysToAnEnd(std::move(stream));
  }
  if (module != nullptr) {
    PlaysToAnEnd(std::move(module));
  }
}

// Tests are named after the cases, so a failure names its damage.
INSTANTIATE_TEST_SUITE_P(Files, BadInputTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// No source may open for a missing file, a folder, or an empty path; both openers must return null
// when given a null source.
TEST(BadInputPathTest, MissingFilesAndDirectoriesAreRefused) {
  testsupport::TempFolder dir;
  EXPECT_EQ(OpenFileSource(dir.File("missing.wav"), 0, 0), nullptr);
  EXPECT_EQ(OpenFileSource(dir.File(""), 0, 0), nullptr);
  EXPECT_EQ(OpenFileSource("", 0, 0), nullptr);
  EXPECT_EQ(OpenStreamDecoder(nullptr), nullptr);
  EXPECT_EQ(OpenModuleSourceDecoder(nullptr), nullptr);
}

}  // namespace
}  // namespace tonaro::audiolib
