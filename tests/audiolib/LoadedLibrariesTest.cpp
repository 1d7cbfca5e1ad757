// SDL2, libpulse, libsndfile, libopenmpt, libcurl, libopusfile, libFLAC and FFmpeg's
// libavutil, libavcodec and libavformat are loaded at their
// first use. Each is tried under the names it is known by; when none gives a
// library with every function we call, one line on stderr says why, and only
// what needs that library fails, cleanly: the other formats still play, and
// the failed one plays again once the library can be loaded. (Without
// libpulse the device plays through SDL: PulseOutputTest.cpp, which has a
// server to show it on.)

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "audio/lib/CreateAudioLibrary.h"
#include "audio/lib/LoadedLibraries.h"
#include "audio/lib/decoders/ByteSource.h"
#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audio/lib/output/PulseLoader.h"
#include "audiolib/Fixtures.h"
#include "support/RealLibraryFixture.h"

namespace tonaro {
namespace {

using namespace std::chrono_literals;
using platform::LazyLibrary;

constexpr const char* kMissing = "libtonaro-no-such-library.so.1";
// A library every system has, but with none of the functions looked for.
constexpr const char* kUnrelated = "libc.so.6";

// Lines of `text` that the loader wrote.
int LoaderLines(const std::string& text) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("tonaro: ", 0) == 0) ++count;
  }
  return count;
}

struct Library {
  const char* name;
  LazyLibrary& (*get)();
  const char* realName;
  const char* firstSymbol;
  // The table the calling code is handed, where it asks for one (the others
  // call forwarders, the failing cases below).
  const void* (*table)();
};
const Library kLibraries[] = {
    {"SDL2", audiolib::SdlLibrary, "libSDL2-2.0.so.0", "SDL_SetHint", nullptr},
    {"libpulse", audiolib::PulseLibrary, "libpulse.so.0", "pa_threaded_mainloop_new",
     []() -> const void* { return audiolib::LoadPulse(); }},
    {"libsndfile", audiolib::SndfileLibrary, "libsndfile.so.1", "sf_open_virtual", nullptr},
    {"libopenmpt", audiolib::OpenmptLibrary, "libopenmpt.so.0",
     "openmpt_probe_file_header_get_recommended_size", nullptr},
    {"libcurl", audiolib::CurlLibrary, "libcurl.so.4", "curl_global_init", nullptr},
    {"libopusfile", audiolib::OpusfileLibrary, "libopusfile.so.0", "op_open_callbacks", nullptr},
    {"libFLAC", audiolib::FlacLibrary, "libFLAC.so.12", "FLAC__stream_decoder_new", nullptr},
    {"libavutil", audiolib::AvutilLibrary, "libavutil.so.57", "av_log_set_level", nullptr},
    {"libavcodec", audiolib::AvcodecLibrary, "libavcodec.so.59", "avcodec_find_decoder", nullptr},
    {"libavformat", audiolib::AvformatLibrary, "libavformat.so.59", "avformat_alloc_context",
     nullptr},
};

TEST(LoadedLibraries, EachLoadsTheFirstUsableNameOrSaysWhyOnce) {
  for (const Library& library : kLibraries) {
    struct Case {
      std::vector<std::string> names;
      bool loads;
      std::string errorMentions;  // "" when it loads
    };
    const Case cases[] = {
        {{}, true, ""},  // the usual names
        {{library.realName}, true, ""},
        {{kMissing}, false, kMissing},
        {{kUnrelated}, false, std::string(kUnrelated) + ": lacks " + library.firstSymbol},
        {{kMissing, kUnrelated, library.realName}, true, ""},  // the next names are tried
    };
    LazyLibrary& lazy = library.get();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(library.name) + " " +
                   (c.names.empty() ? std::string("default") : c.names.front()));
      lazy.SetNamesForTest(c.names);
      EXPECT_EQ(lazy.Error(), "") << "not tried yet";
      ::testing::internal::CaptureStderr();
      if (library.table != nullptr) {
        EXPECT_EQ(library.table() != nullptr, c.loads) << "the table follows the names";
      }
      EXPECT_EQ(lazy.Ensure(), c.loads);
      EXPECT_EQ(lazy.Ensure(), c.loads) << "the answer holds";
      const std::string said = ::testing::internal::GetCapturedStderr();
      if (c.loads) {
        EXPECT_EQ(lazy.Error(), "");
        EXPECT_EQ(LoaderLines(said), 0) << said;
      } else {
        EXPECT_NE(lazy.Error().find(c.errorMentions), std::string::npos) << lazy.Error();
        EXPECT_EQ(LoaderLines(said), 1) << "said once: " << said;
        EXPECT_NE(said.find(lazy.Error()), std::string::npos) << said;
      }
    }
    lazy.SetNamesForTest({});
  }
}

// What a case's library failing takes away.
// libsndfile reads WAV and Ogg Opus; libFLAC reads FLAC, and without it
// native FLAC still opens through libsndfile, FLAC in Ogg not. libavutil and
// libavcodec decode all AAC (and ALAC); libavformat reads MP4 alone, so
// without it raw AAC still plays.
enum class Needs { Device, Sndfile, Module, OggFlac, Aac, Mp4 };

struct FailCase {
  const char* name;
  LazyLibrary& (*library)();
  const char* libraryName;  // the name tried instead of the real one
  const char* errorMentions;
  Needs needs;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class WithoutALibrary : public ::testing::TestWithParam<FailCase> {
 protected:
  void SetUp() override {
    testsupport::UseDummyDriver();
    testsupport::SineSpec sine;
    sine.frames = 44100;
    ASSERT_TRUE(testsupport::WriteSineSndfile(wav_, sine, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(testsupport::WriteSineOgg(ogg_, sine));
    ASSERT_TRUE(testsupport::WriteSineSndfile(flac_, sine, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    testsupport::SineSpec opus = sine;
    opus.rate = 48000;  // libsndfile writes Opus at Opus's own rates only
    opus.frames = 48000;
    ASSERT_TRUE(testsupport::WriteSineSndfile(opus_, opus, SF_FORMAT_OGG | SF_FORMAT_OPUS));
    ASSERT_TRUE(testsupport::WriteSineOggFlac(oggFlac_, sine));
    ASSERT_TRUE(testsupport::WriteBytes(mp3_, testsupport::MakeSilentMpeg(2, 60)));
    ASSERT_TRUE(testsupport::WriteBytes(mod_, testsupport::MakeMod(16)));
    ASSERT_TRUE(testsupport::WriteSineAac(m4a_, sine, testsupport::AacKind::Mp4));
    ASSERT_TRUE(testsupport::WriteSineAac(aac_, sine, testsupport::AacKind::Adts));
  }
  void TearDown() override {
    if (lib_) lib_->Free();
    GetParam().library().SetNamesForTest({});
  }

  // Opens `path` as the engine does: a stream, else a module. 0 on failure.
  AudioHandle Open(const std::string& path, bool* isModule = nullptr) {
    AudioHandle handle = lib_->StreamCreateFile(false, path, 0, 0, audioflags::StreamAllowFx);
    if (isModule != nullptr) *isModule = handle == 0;
    if (handle == 0) handle = lib_->MusicLoad(false, path, 0, 0, audioflags::MusicAllowFx);
    return handle;
  }

  // Opens `path` and plays it until a tenth of a second has been heard.
  bool OpensAndPlays(const std::string& path) {
    bool isModule = false;
    const AudioHandle handle = Open(path, &isModule);
    if (handle == 0) return false;
    bool heard = isModule ? lib_->MusicPlay(handle) : lib_->StreamPlay(handle, false, 0);
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (heard && lib_->ChannelBytes2Seconds(handle, lib_->ChannelGetPosition(handle)) < 0.1) {
      heard = std::chrono::steady_clock::now() < until;
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(isModule ? lib_->MusicFree(handle) : lib_->StreamFree(handle));
    return heard;
  }

  // Decodes the start of `path` without a device.
  static bool Decodes(const std::string& path) {
    auto decoder = audiolib::OpenStreamDecoder(audiolib::OpenFileSource(path, 0, 0));
    if (decoder == nullptr) {
      decoder = audiolib::OpenModuleSourceDecoder(audiolib::OpenFileSource(path, 0, 0));
    }
    if (decoder == nullptr) return false;
    std::vector<float> buffer(4096 * static_cast<std::size_t>(decoder->format().channels));
    return decoder->read(buffer.data(), 4096).frames > 0;
  }

  testsupport::TempFolder dir_;
  const std::string wav_ = dir_.File("tone.wav");
  const std::string ogg_ = dir_.File("tone.ogg");
  const std::string flac_ = dir_.File("tone.flac");
  const std::string opus_ = dir_.File("tone.opus");
  const std::string oggFlac_ = dir_.File("tone.oga");
  const std::string mp3_ = dir_.File("silence.mp2");
  const std::string mod_ = dir_.File("song.mod");
  const std::string m4a_ = dir_.File("tone.m4a");
  const std::string aac_ = dir_.File("tone.aac");
  std::unique_ptr<AudioLibrary> lib_;
};

TEST_P(WithoutALibrary, OnlyWhatNeedsItFailsAndItWorksOnceTheLibraryIsBack) {
  const FailCase& c = GetParam();
  c.library().SetNamesForTest({c.libraryName});
  lib_ = CreateAudioLibrary();
  ::testing::internal::CaptureStderr();
  const bool opened = lib_->Init(-1, 44100, 0, nullptr) && lib_->Start();
  const std::string fileOf[] = {wav_, ogg_, mp3_, mod_, flac_, opus_, oggFlac_, m4a_, aac_};
  if (c.needs == Needs::Device) {
    EXPECT_FALSE(opened) << "no device without SDL";
    for (const std::string& path : fileOf) {
      EXPECT_EQ(Open(path), 0u) << path << ": nothing opens without a device";
      EXPECT_TRUE(Decodes(path)) << path << ": decoding needs no SDL";
    }
  } else {
    ASSERT_TRUE(opened) << "the device needs none of the decoding libraries";
    const std::vector<std::string> failing =
        c.needs == Needs::Sndfile   ? std::vector<std::string>{wav_, opus_}
        : c.needs == Needs::OggFlac ? std::vector<std::string>{oggFlac_}
        : c.needs == Needs::Aac     ? std::vector<std::string>{m4a_, aac_}
        : c.needs == Needs::Mp4     ? std::vector<std::string>{m4a_}
                                    : std::vector<std::string>{mod_};
    for (const std::string& path : fileOf) {
      if (std::find(failing.begin(), failing.end(), path) != failing.end()) {
        EXPECT_EQ(Open(path), 0u) << path << " opened without its library";
      } else {
        EXPECT_TRUE(OpensAndPlays(path)) << path;
      }
    }
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(c.library().Error().find(c.errorMentions), std::string::npos) << c.library().Error();
  EXPECT_EQ(LoaderLines(said), 1) << "one line says why: " << said;

  // The library back: what failed works, on a fresh device.
  c.library().SetNamesForTest({});
  if (lib_) lib_->Free();
  lib_ = CreateAudioLibrary();
  ASSERT_TRUE(lib_->Init(-1, 44100, 0, nullptr));
  ASSERT_TRUE(lib_->Start());
  for (const std::string& path : fileOf) {
    EXPECT_TRUE(OpensAndPlays(path)) << path;
  }
  EXPECT_EQ(c.library().Error(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutALibrary,
    ::testing::Values(
        FailCase{"sdl_missing", audiolib::SdlLibrary, kMissing, kMissing, Needs::Device},
        FailCase{"sdl_lacking", audiolib::SdlLibrary, kUnrelated, "SDL_SetHint", Needs::Device},
        FailCase{"sndfile_missing", audiolib::SndfileLibrary, kMissing, kMissing, Needs::Sndfile},
        FailCase{"sndfile_lacking", audiolib::SndfileLibrary, kUnrelated, "sf_open_virtual",
                 Needs::Sndfile},
        FailCase{"openmpt_missing", audiolib::OpenmptLibrary, kMissing, kMissing, Needs::Module},
        FailCase{"openmpt_lacking", audiolib::OpenmptLibrary, kUnrelated,
                 "openmpt_probe_file_header_get_recommended_size", Needs::Module},
        FailCase{"flac_missing", audiolib::FlacLibrary, kMissing, kMissing, Needs::OggFlac},
        FailCase{"flac_lacking", audiolib::FlacLibrary, kUnrelated, "FLAC__stream_decoder_new",
                 Needs::OggFlac},
        FailCase{"avutil_missing", audiolib::AvutilLibrary, kMissing, kMissing, Needs::Aac},
        FailCase{"avcodec_missing", audiolib::AvcodecLibrary, kMissing, kMissing, Needs::Aac},
        FailCase{"avcodec_lacking", audiolib::AvcodecLibrary, kUnrelated, "avcodec_find_decoder",
                 Needs::Aac},
        FailCase{"avformat_missing", audiolib::AvformatLibrary, kMissing, kMissing, Needs::Mp4},
        FailCase{"avformat_lacking", audiolib::AvformatLibrary, kUnrelated,
                 "avformat_alloc_context", Needs::Mp4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tonaro
