// Each decoder through the whole playback path: the length it claims, the
// frames that really come out, the format, the bit rate.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "audio/lib/OfflineRenderer.h"
#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audiolib/Fixtures.h"

namespace tonaro::audiolib {
namespace {

using testsupport::SineSpec;

// One encoded file and what decoding it must give, all checked through the decoder and the offline
// renderer.
struct StreamCase {
  std::string name;
  std::function<bool(const std::string&)> write;
  // Output frames are counted at 44100 Hz whatever the source rate: 0.5 s of a 22050 Hz or 48000
  // Hz source is 22050 output frames.
  std::int64_t truthOutputFrames;  // at 44100 Hz
  // 0 where the length must be exact, 2 for resampled or codec-delayed sources, 1100 for ADPCM
  // blocks, and 2304 for MP3 without a Xing header.
  std::int64_t tolerance;          // output frames
  int rate;
  int channels;
  // PCM rates follow from rate × channels × bits. For 16-bit stereo at 44100 Hz that is 1,411,200
  // bit/s, or 1411 kbit/s. Six channels give 4233.6, hence 4234 with a tolerance of 3.
  std::uint32_t bitRate;  // kbit/s, 0: only "not zero"
  std::uint32_t bitRateTolerance;
  // Cases that need the lame encoder are skipped when it is not installed.
  bool needsLame = false;
};

// Frames are truncated: 0.5 s at 22050 Hz is 11025 frames.
SineSpec Sine(int rate, int channels, double seconds) {
  SineSpec sine;
  sine.rate = rate;
  sine.channels = channels;
  sine.frames = static_cast<std::int64_t>(seconds * rate);
  return sine;
}

std::function<bool(const std::string&)> Wav(int rate, int channels, double seconds, int format) {
  // Captures by value, so the writer outlives Cases() and encodes the file only when its test
  // runs.
  return [=](const std::string& path) {
    return testsupport::WriteSineSndfile(path, Sine(rate, channels, seconds), format);
  };
}

std::function<bool(const std::string&)> Ogg(int rate, int channels, double seconds) {
  return [=](const std::string& path) {
    return testsupport::WriteSineOgg(path, Sine(rate, channels, seconds));
  };
}

std::function<bool(const std::string&)> Mp3(int rate, double seconds, const std::string& options) {
  return [=](const std::string& path) {
    return testsupport::WriteSineMp3(path, Sine(rate, 2, seconds), options);
  };
}

std::function<bool(const std::string&)> OggFlac(int rate, int channels, double seconds) {
  return [=](const std::string& path) {
    return testsupport::WriteSineOggFlac(path, Sine(rate, channels, seconds));
  };
}

std::function<bool(const std::string&)> Aac(int rate, int channels, double seconds,
                                            testsupport::AacKind kind) {
  return [=](const std::string& path) {
    return testsupport::WriteSineAac(path, Sine(rate, channels, seconds), kind);
  };
}

std::function<bool(const std::string&)> SilentMpeg(int layer, int frames) {
  return [=](const std::string& path) {
    return testsupport::WriteBytes(path, testsupport::MakeSilentMpeg(layer, frames));
  };
}

constexpr int kMpegFrame = 1152;
constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int kOpus = SF_FORMAT_OGG | SF_FORMAT_OPUS;
constexpr auto kMp4 = testsupport::AacKind::Mp4;
constexpr auto kAdts = testsupport::AacKind::Adts;
constexpr auto kAlac = testsupport::AacKind::Alac;

std::vector<StreamCase> Cases() {
  const int wav = SF_FORMAT_WAV;
  // The truth for raw AAC counts whole 1024-sample frames plus a priming frame. 0.5 s at 44100 Hz
  // is 22050 frames, needing 22 frames (22528), so 23 frames give 23552. At 22050 Hz, 1 s also
  // needs 23 frames, 23552 source frames, which doubles to 47104 output frames.
  return {
      {"wav_u8_mono_22050", Wav(22050, 1, 0.5, wav | SF_FORMAT_PCM_U8), 22050, 2, 22050, 1, 176, 2},
      {"wav_16_stereo", Wav(44100, 2, 0.5, wav | SF_FORMAT_PCM_16), 22050, 0, 44100, 2, 1411, 2},
      {"wav_24", Wav(44100, 2, 0.25, wav | SF_FORMAT_PCM_24), 11025, 0, 44100, 2, 2117, 2},
      {"wav_32", Wav(44100, 2, 0.25, wav | SF_FORMAT_PCM_32), 11025, 0, 44100, 2, 2822, 2},
      {"wav_float", Wav(44100, 2, 0.25, wav | SF_FORMAT_FLOAT), 11025, 0, 44100, 2, 2822, 2},
      {"wavex_16", Wav(44100, 2, 0.25, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16), 11025, 0, 44100, 2,
       1411, 2},
      {"wav_ima_adpcm", Wav(44100, 2, 0.5, wav | SF_FORMAT_IMA_ADPCM), 22050, 1100, 44100, 2, 0, 0},
      {"wav_ms_adpcm", Wav(44100, 2, 0.5, wav | SF_FORMAT_MS_ADPCM), 22050, 1100, 44100, 2, 0, 0},
      {"wav_48000_mono", Wav(48000, 1, 0.5, wav | SF_FORMAT_PCM_16), 22050, 2, 48000, 1, 768, 2},
      {"wav_6_channels", Wav(44100, 6, 0.25, wav | SF_FORMAT_PCM_16), 11025, 0, 44100, 6, 4234, 3},
      {"ogg_stereo", Ogg(44100, 2, 0.5), 22050, 0, 44100, 2, 0, 0},
      {"ogg_mono_22050", Ogg(22050, 1, 0.5), 22050, 2, 22050, 1, 0, 0},
      {"mp3_cbr_128", Mp3(44100, 1.0, "-b 128"), 44100, 2, 44100, 2, 128, 3, true},
      {"mp3_vbr_xing", Mp3(44100, 1.0, "-V 4"), 44100, 2, 44100, 2, 0, 0, true},
      // Without a Xing/LAME header the encoder's delay and padding stay in.
      {"mp3_vbr_no_xing", Mp3(44100, 1.0, "-V 4 -t"), 44100, 2 * kMpegFrame, 44100, 2, 0, 0, true},
      {"mp3_48000", Mp3(48000, 1.0, "-b 192"), 44100, 2, 48000, 2, 192, 3, true},
      {"mp2_silence", SilentMpeg(2, 40), 40 * kMpegFrame, 2, 44100, 2, 128, 0},
      {"mp1_silence", SilentMpeg(1, 60), 60 * 384, 2, 44100, 2, 128, 0},
      {"flac_16_stereo", Wav(44100, 2, 0.5, kFlac16), 22050, 0, 44100, 2, 0, 0},
      {"flac_24_mono_96000", Wav(96000, 1, 0.5, SF_FORMAT_FLAC | SF_FORMAT_PCM_24), 22050, 2, 96000,
       1, 0, 0},
      {"flac_8_6_channels", Wav(48000, 6, 0.25, SF_FORMAT_FLAC | SF_FORMAT_PCM_S8), 11025, 2, 48000,
       6, 0, 0},
      {"opus_stereo", Wav(48000, 2, 0.5, kOpus), 22050, 2, 48000, 2, 0, 0},
      {"opus_mono", Wav(48000, 1, 1.0, kOpus), 44100, 2, 48000, 1, 0, 0},
      {"ogg_flac_stereo", OggFlac(44100, 2, 0.5), 22050, 0, 44100, 2, 0, 0},
      {"ogg_flac_mono_22050", OggFlac(22050, 1, 0.5), 22050, 2, 22050, 1, 0, 0},
      // MP4 states the length without the encoder's priming and padding.
      {"m4a_stereo", Aac(44100, 2, 0.5, kMp4), 22050, 2, 44100, 2, 0, 0},
      {"m4a_mono_48000", Aac(48000, 1, 1.0, kMp4), 44100, 2, 48000, 1, 0, 0},
      {"m4a_alac_stereo", Aac(44100, 2, 0.5, kAlac), 22050, 0, 44100, 2, 0, 0},
      {"m4a_alac_6_channels_96000", Aac(96000, 6, 0.25, kAlac), 11025, 2, 96000, 6, 0, 0},
      // Raw AAC holds the priming frame and the padding of the last: whole
      // 1024-sample frames, as many as there are.
      {"aac_adts_stereo", Aac(44100, 2, 0.5, kAdts), 23552, 0, 44100, 2, 0, 0},
      {"aac_adts_mono_22050", Aac(22050, 1, 1.0, kAdts), 47104, 2, 22050, 1, 0, 0},
  };
}

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamDecoderTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamDecoderTest, LengthFormatAndFramesMatchTheFile) {
  const StreamCase& c = GetParam();
  // Skipping, not failing, keeps the suite green on machines without lame.
  if (c.needsLame && !testsupport::HaveLame()) {
    GTEST_SKIP() << "lame is not installed";
  }
  testsupport::TempFolder dir;
  const std::string path = dir.File(c.name + ".bin");  // the name says nothing of the kind
  ASSERT_TRUE(c.write(path));

  auto decoder = OpenStreamDecoder(OpenFileSource(path, 0, 0));
  ASSERT_NE(decoder, nullptr);
  // A stream decoder must not report itself as a module.
  EXPECT_FALSE(decoder->isModule());
  EXPECT_EQ(decoder->format().rate, c.rate);
  EXPECT_EQ(decoder->format().channels, c.channels);
  // Converted to output frames, so it compares with the truth column at 44100 Hz.
  const auto length = static_cast<std::int64_t>(OutputLengthFrames(*decoder));
  EXPECT_NEAR(length, c.truthOutputFrames, c.tolerance);
  if (c.bitRate != 0) {
    // With a bit rate of 0 in the case, only a nonzero report is required.
    EXPECT_NEAR(decoder->bitRateKbps(), c.bitRate, c.bitRateTolerance);
  } else {
    EXPECT_GT(decoder->bitRateKbps(), 0u);
  }

  OfflineRenderer renderer(std::move(decoder));
  // The bound is 10 s of output, far above the longest case, so an endless source would show as an
  // unfinished renderer.
  const auto rendered = static_cast<std::int64_t>(renderer.renderToEnd(10 * outputformat::Rate));
  EXPECT_TRUE(renderer.finished());
  // The frames that really come out must match the decoder's own claim within 2 frames, even where
  // the claim may stray further from the truth.
  EXPECT_NEAR(rendered, length, 2);
  // The channel's position must land exactly on the claimed length, so playback reaches its end.
  EXPECT_EQ(renderer.channel().positionFrames(renderer.timing()),
            static_cast<std::uint64_t>(length));
  // Nothing is a module that is a stream.
  EXPECT_EQ(OpenModuleSourceDecoder(OpenFileSource(path, 0, 0)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamDecoderTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

struct SeekCase {
  std::string name;
  std::function<bool(const std::string&)> write;
  // Lossy cases are compared by correlation instead of sample by sample.
  bool sampleExact;  // lossless: the frames after a seek are those a straight read gives
};

void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

class SeekToTheMiddleTest : public ::testing::TestWithParam<SeekCase> {};

// Every frame of `decoder` from where it stands to its end.
std::vector<float> ReadToEnd(Decoder& decoder) {
  std::vector<float> all;
  // Room for 4096 frames at the channel count read when the call starts.
  std::vector<float> buffer(4096 * static_cast<std::size_t>(decoder.format().channels));
  for (;;) {
    const ReadResult got = decoder.read(buffer.data(), 4096);
    // Only got.frames × channels floats are appended, including those of the read that reports the
    // end.
    all.insert(
        all.end(), buffer.begin(),
        buffer.begin() + static_cast<std::ptrdiff_t>(
                             got.frames * static_cast<std::size_t>(decoder.format().channels)));
    if (got.ended) return all;
  }
}

TEST_P(SeekToTheMiddleTest, TheRestFromTheMiddleIsTheSecondHalf) {
  const SeekCase& c = GetParam();
  testsupport::TempFolder dir;
  const std::string path = dir.File(c.name + ".bin");
  ASSERT_TRUE(c.write(path));
  auto straight = OpenStreamDecoder(OpenFileSource(path, 0, 0));
  ASSERT_NE(straight, nullptr);
  const auto channels = static_cast<std::size_t>(straight->format().channels);
  const std::vector<float> whole = ReadToEnd(*straight);
  // lengthFrames is in source frames, and a straight read must give exactly that many.
  ASSERT_EQ(static_cast<std::int64_t>(whole.size() / channels), straight->lengthFrames());

  auto decoder = OpenStreamDecoder(OpenFileSource(path, 0, 0));
  // A second decoder is opened, so the seek starts from a fresh state; for 44100 frames the middle
  // is 22050.
  const std::uint64_t middle = static_cast<std::uint64_t>(decoder->lengthFrames() / 2);
  ASSERT_TRUE(decoder->seek(middle));
  const std::vector<float> rest = ReadToEnd(*decoder);
  // After the seek, exactly the second half in frames must remain.
  EXPECT_EQ(rest.size(), whole.size() - middle * channels);
  if (c.sampleExact) {
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), whole.begin() + middle * channels));
  } else {
    // Lossy codecs decode the frames before the seek point again to prime
    // their state; what comes out is the same music at the same place.
    double product = 0, energyA = 0, energyB = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      product += rest[i] * whole[middle * channels + i];
      energyA += rest[i] * rest[i];
      energyB += whole[middle * channels + i] * whole[middle * channels + i];
    }
    EXPECT_GT(product / std::sqrt(energyA * energyB), 0.999);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SeekToTheMiddleTest,
    ::testing::Values(SeekCase{"wav", Wav(44100, 2, 1.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16), true},
                      SeekCase{"flac", Wav(44100, 2, 1.0, kFlac16), true},
                      SeekCase{"flac_96000_mono",
                               Wav(96000, 1, 1.0, SF_FORMAT_FLAC | SF_FORMAT_PCM_24), true},
                      SeekCase{"opus", Wav(48000, 2, 1.0, kOpus), false},
                      SeekCase{"ogg_flac", OggFlac(44100, 2, 1.0), true},
                      SeekCase{"m4a", Aac(44100, 2, 1.0, kMp4), false},
                      SeekCase{"m4a_mono_48000", Aac(48000, 1, 1.0, kMp4), false},
                      SeekCase{"m4a_alac", Aac(44100, 2, 1.0, kAlac), true},
                      SeekCase{"aac_adts", Aac(44100, 2, 1.0, kAdts), false},
                      SeekCase{"aac_adts_mono_22050", Aac(22050, 1, 1.0, kAdts), false}),
    [](const auto& info) { return info.param.name; });

TEST(ModuleDecoderTest, ModuleIsFoundByContentAndPlaysItsDuration) {
  testsupport::TempFolder dir;
  // The module opener must find it by content despite the .wav name.
  const std::string path = dir.File("song.wav");  // a wrong extension
  ASSERT_TRUE(testsupport::WriteBytes(path, testsupport::MakeMod(16)));

  // The stream opener refuses it, so the two openers don't both claim a module.
  EXPECT_EQ(OpenStreamDecoder(OpenFileSource(path, 0, 0)), nullptr);
  auto decoder = OpenModuleSourceDecoder(OpenFileSource(path, 0, 0));
  ASSERT_NE(decoder, nullptr);
  EXPECT_TRUE(decoder->isModule());
  // At 125 BPM a tick lasts 2.5 / 125 = 0.02 s. Speed 6 gives 0.12 s per row, and 16 rows give
  // 1.92 s, which is 84672 frames if the output rate is 44100. A module's lengthFrames is compared
  // in output frames.
  const std::int64_t truth =
      std::llround(16 * 0.12 * outputformat::Rate);  // 16 rows, speed 6, 125 BPM
  EXPECT_NEAR(decoder->lengthFrames(), truth, 2);

  OfflineRenderer renderer(std::move(decoder));
  std::vector<float> first(2 * 4096);
  renderer.render(first.data(), 4096);
  float peak = 0;
  for (float s : first) {
    peak = std::max(peak, std::abs(s));
  }
  // A peak above 0.05 in the first 4096 frames shows the sample is heard and not just silence.
  EXPECT_GT(peak, 0.05f) << "the sample plays";
  // Played once: it ends instead of repeating.
  const auto rest = static_cast<std::int64_t>(renderer.renderToEnd(20 * outputformat::Rate));
  EXPECT_TRUE(renderer.finished());
  // The first render took 4096 frames, so the rest must make up the exact length, with no second
  // pass through the song.
  EXPECT_EQ(rest + 4096, truth);
}

TEST(ModuleDecoderTest, SeekingLandsWhereAskedAndTheSongStillEndsAtItsDuration) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("song.mod");
  ASSERT_TRUE(testsupport::WriteBytes(path, testsupport::MakeMod(16)));
  auto decoder = OpenModuleSourceDecoder(OpenFileSource(path, 0, 0));
  ASSERT_NE(decoder, nullptr);
  const std::int64_t length = decoder->lengthFrames();
  ASSERT_GT(length, 0);
  // Counts the frames of the reads before the one that reports the end; frames from that last read
  // are not counted.
  const auto framesToEnd = [&] {
    std::vector<float> buffer(2 * 1024);
    std::int64_t frames = 0;
    for (ReadResult got; !(got = decoder->read(buffer.data(), 1024)).ended;) {
      frames += static_cast<std::int64_t>(got.frames);
    }
    return frames;
  };
  // Forward, near the end, back to the start after reaching the end, then forward again: each seek
  // must work from wherever the last one left off.
  for (const std::int64_t at : {length / 2, length - 100, std::int64_t{0}, length / 3}) {
    SCOPED_TRACE(at);
    ASSERT_TRUE(decoder->seek(static_cast<std::uint64_t>(at)));
    EXPECT_NEAR(framesToEnd(), length - at, 2);
  }
}

TEST(ModuleDecoderTest, ModuleLargerThanTheCapIsRefusedWithoutReadingIt) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("huge.mod");
  ASSERT_TRUE(testsupport::WriteBytes(path, testsupport::MakeMod(16)));
  // The file grows to 65 MiB without writing data. Refusal is expected from the size alone, before
  // the module is parsed.
  std::filesystem::resize_file(path, 65ull * 1024 * 1024);  // sparse: costs no disk
  EXPECT_EQ(OpenModuleSourceDecoder(OpenFileSource(path, 0, 0)), nullptr);
}

// Two Ogg files end to end make one chained stream whose second link changes rate and channel
// count.
TEST(ChainedStreamTest, RateAndLayoutMayChangeMidStream) {
  testsupport::TempFolder dir;
  const std::string first = dir.File("first.ogg");
  const std::string second = dir.File("second.ogg");
  ASSERT_TRUE(testsupport::WriteSineOgg(first, Sine(44100, 2, 0.5)));
  ASSERT_TRUE(testsupport::WriteSineOgg(second, Sine(22050, 1, 0.5)));
  auto bytes = testsupport::ReadBytes(first);
  const auto more = testsupport::ReadBytes(second);
  bytes.insert(bytes.end(), more.begin(), more.end());
  const std::string chained = dir.File("chained.ogg");
  ASSERT_TRUE(testsupport::WriteBytes(chained, bytes));

  auto decoder = OpenStreamDecoder(OpenFileSource(chained, 0, 0));
  ASSERT_NE(decoder, nullptr);
  // The reported format is that of the first link.
  EXPECT_EQ(decoder->format().rate, 44100);
  const auto length = static_cast<std::int64_t>(OutputLengthFrames(*decoder));
  // Both links are 0.5 s: 22050 output frames each, the 22050 Hz link doubled by resampling.
  EXPECT_NEAR(length, 44100, 2);
  OfflineRenderer renderer(std::move(decoder));
  std::vector<float> out(2 * 44100);
  const std::size_t taken = renderer.render(out.data(), 44100);
  // The tolerance of 64 frames allows for the resampler at the point where the link changes.
  EXPECT_NEAR(double(taken), 44100.0, 64.0) << "both links, the second resampled";
  // The second link is mono: both sides carry the same signal.
  for (std::size_t i = 30000; i < 40000; ++i) {
    ASSERT_EQ(out[2 * i], out[2 * i + 1]) << i;
  }
  double energy = 0;
  for (std::size_t i = 30000; i < 40000; ++i) {
    energy += double(out[2 * i]) * out[2 * i];
  }
  // An RMS of 0.5/√2, about 0.354, fits a sine of peak 0.5 upmixed to both sides without loss.
  EXPECT_NEAR(std::sqrt(energy / 10000), 0.5 / std::sqrt(2.0), 0.02);
  // Renders whatever is left; the position must then equal the claimed length exactly.
  renderer.renderToEnd(44100);
  EXPECT_TRUE(renderer.finished());
  EXPECT_EQ(renderer.channel().positionFrames(renderer.timing()),
            static_cast<std::uint64_t>(length));
}

TEST(DamagedStreamTest, MpegPlaysOnAfterDamageInTheMiddle) {
  testsupport::TempFolder dir;
  auto bytes = testsupport::MakeSilentMpeg(2, 40);
  // Frames 10 to 19 of the 40 frames of 417 bytes become 0xFF bytes that look like sync words.
  std::fill(bytes.begin() + 417 * 10, bytes.begin() + 417 * 20,
            0xFF);  // ten frames of false sync bytes
  const std::string path = dir.File("damaged.mp2");
  ASSERT_TRUE(testsupport::WriteBytes(path, bytes));
  auto decoder = OpenStreamDecoder(OpenFileSource(path, 0, 0));
  ASSERT_NE(decoder, nullptr);
  OfflineRenderer renderer(std::move(decoder));
  const std::uint64_t rendered = renderer.renderToEnd(10 * outputformat::Rate);
  EXPECT_TRUE(renderer.finished());
  // 30 frames are untouched; the bound lets two of them be lost around the damage.
  EXPECT_GE(rendered, 28u * 1152) << "the frames after the damage play";
}

TEST(DamagedStreamTest, VorbisPlaysWhatComesBeforeDamage) {
  testsupport::TempFolder dir;
  const std::string clean = dir.File("clean.ogg");
  ASSERT_TRUE(testsupport::WriteSineOgg(clean, Sine(44100, 2, 2.0)));
  auto bytes = testsupport::ReadBytes(clean);
  // 600 bytes in the middle of a 2 s file are overwritten.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2),
            bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2 + 600), 0x5A);
  const std::string path = dir.File("damaged.ogg");
  ASSERT_TRUE(testsupport::WriteBytes(path, bytes));
  auto decoder = OpenStreamDecoder(OpenFileSource(path, 0, 0));
  ASSERT_NE(decoder, nullptr);
  OfflineRenderer renderer(std::move(decoder));
  const std::uint64_t rendered = renderer.renderToEnd(10 * outputformat::Rate);
  EXPECT_TRUE(renderer.finished());
  // libvorbisfile ends a seekable file at damage it cannot step over; what
  // comes before it plays.
  EXPECT_GE(rendered, 44100u / 4) << "the pages before the damage play";
}

TEST(SourceWindowTest, OffsetAndLengthSelectPartOfAFile) {
  testsupport::TempFolder dir;
  const std::string wav = dir.File("a.wav");
  ASSERT_TRUE(
      testsupport::WriteSineSndfile(wav, Sine(44100, 2, 0.25), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  auto bytes = testsupport::ReadBytes(wav);
  // 1000 bytes of 0x55 before the WAV and 777 bytes of 0x33 after it, so reading outside the
  // window would hit bytes that are not a valid WAV.
  std::vector<std::uint8_t> padded(1000 + bytes.size() + 777, 0x33);
  std::fill(padded.begin(), padded.begin() + 1000, 0x55);
  std::copy(bytes.begin(), bytes.end(), padded.begin() + 1000);
  const std::string path = dir.File("padded.bin");
  ASSERT_TRUE(testsupport::WriteBytes(path, padded));

  // Offset 1000 and the WAV's exact size select the embedded file alone.
  auto decoder = OpenStreamDecoder(OpenFileSource(path, 1000, bytes.size()));
  ASSERT_NE(decoder, nullptr);
  // 0.25 s at 44100 Hz is 11025 source frames, the same whether the bytes come from a file window
  // or from memory.
  EXPECT_EQ(decoder->lengthFrames(), 11025);
  auto memory = OpenStreamDecoder(OpenMemorySource(bytes));
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->lengthFrames(), 11025);
}

}  // namespace
}  // namespace tonaro::audiolib
