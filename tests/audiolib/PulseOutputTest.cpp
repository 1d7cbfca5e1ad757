// The default device on a PulseAudio server plays through a stream of our
// own: a pause corks it at once and keeps what the server holds, a seek
// drops that, positions follow what is heard, a server that goes away and
// comes back is played on by itself, one that never answers holds no call,
// and a driver chosen for SDL keeps SDL. Each test starts its own server (a
// null sink, a socket in a temp dir), asks it with pactl, and may kill it
// and start it again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/lib/LoadedLibraries.h"
#include "audio/lib/RealAudioLibrary.h"
#include "audio/lib/output/OutputDevice.h"
#include "audio/lib/output/PulseStream.h"
#include "audiolib/Fixtures.h"
#include "support/WaitFor.h"

extern char** environ;

namespace tonaro {
namespace {

using namespace std::chrono_literals;
using testsupport::WaitFor;

constexpr std::uint32_t kFlags = audioflags::StreamAllowFx;
constexpr ByteCount kBytesPerSecond = 176400;
constexpr ByteCount kTenthOfASecond = kBytesPerSecond / 10;

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) {
    return out;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out.append(buffer, n);
  }
  pclose(pipe);
  return out;
}

// What `pactl list sink-inputs` says of a stream.
struct SinkInput {
  bool corked = false;
  long bufferUsec = -1;
  long volume = -1;  // of the first channel, 65536 at full scale
};

std::vector<SinkInput> SinkInputs() {
  std::vector<SinkInput> inputs;
  const std::string out = Run("pactl list sink-inputs");
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) {
      end = out.size();
    }
    const std::string line = out.substr(at, end - at);
    at = end + 1;
    if (line.rfind("Sink Input #", 0) == 0) {
      inputs.emplace_back();
    } else if (!inputs.empty() && line.find("Corked:") != std::string::npos) {
      inputs.back().corked = line.find("yes") != std::string::npos;
    } else if (!inputs.empty() && line.find("Buffer Latency:") != std::string::npos) {
      inputs.back().bufferUsec = std::atol(line.substr(line.find(':') + 1).c_str());
    } else if (!inputs.empty() && line.find("Volume: front-left:") != std::string::npos) {
      inputs.back().volume = std::atol(line.substr(line.find("front-left:") + 11).c_str());
    }
  }
  return inputs;
}

std::optional<SinkInput> OnlyInput() {
  const auto inputs = SinkInputs();
  if (inputs.size() != 1) {
    return std::nullopt;
  }
  return inputs.front();
}

// The server's volume for an amplitude gain: the cube root of it, in units
// of 1/65536.
long ServerVolume(double gain) { return std::lround(std::cbrt(gain) * 65536.0); }

// The peak of what the null sink plays over the next 0.4 s, 0..1.
float SinkPeak() {
  const std::string raw =
      Run("timeout 0.4 parec -d null.monitor --raw --format=float32le --channels=2 --rate=44100");
  float peak = 0.0f;
  for (std::size_t at = 0; at + sizeof(float) <= raw.size(); at += sizeof(float)) {
    float sample = 0.0f;
    std::memcpy(&sample, raw.data() + at, sizeof sample);
    peak = std::max(peak, std::fabs(sample));
  }
  return peak;
}

// A PulseAudio server of the test's own, ended by its process id.
class PulseServer {
 public:
  explicit PulseServer(std::string dir) : dir_(std::move(dir)) { start(); }
  ~PulseServer() { stop(); }

  void start() {
    const std::string socket =
        "module-native-protocol-unix auth-anonymous=1 socket=" + dir_ + "/pulse.sock";
    std::vector<std::string> args = {
        "pulseaudio",          "--daemonize=no",          "-n",
        "--exit-idle-time=-1", "--load=module-null-sink", "--load=" + socket};
    std::vector<char*> argv;
    for (auto& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
      pid_ = -1;
    }
  }
  bool answers() const {
    return pid_ > 0 &&
           WaitFor([] { return Run("pactl info").find("Server Name") != std::string::npos; },
                   10000ms);
  }
  // SIGTERM ends it as its service would; SIGKILL as a crash does.
  void stop(int signal = SIGTERM) {
    if (pid_ > 0) {
      kill(pid_, signal);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  std::string dir_;
  pid_t pid_ = -1;
};

class PulseOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server and libpulse keep their files (cookie, runtime dir) here.
    const std::string home = dir.File("home");
    const std::string runtime = dir.File("run");
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + dir.File("pulse.sock")).c_str(), 1);
    unsetenv("SDL_AUDIODRIVER");
    server.emplace(dir.File(""));
    ASSERT_TRUE(server->answers()) << "pulseaudio did not start";
  }
  void TearDown() override {
    lib.Free();
    audiolib::PulseLibrary().SetNamesForTest({});
    server.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void InitOnServer() {
    ASSERT_TRUE(lib.Init(-1, 44100, 0, nullptr));
    ASSERT_TRUE(lib.Start());
    ASSERT_TRUE(lib.serverStream()) << "the default device plays through our own stream";
  }

  AudioHandle Open(double seconds, const std::string& name) {
    return lib.StreamCreateFile(false, testsupport::WriteToneWav(dir.File(name), seconds), 0, 0,
                                kFlags);
  }

  // Lets `span` pass and checks that the position has moved on from `base`
  // by the time that passed (what the listener heard); returns it.
  ByteCount ExpectHeardFor(AudioHandle h, ByteCount base, std::chrono::milliseconds span) {
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const ByteCount position = lib.ChannelGetPosition(h);
    EXPECT_NEAR(static_cast<double>(position - base), seconds * kBytesPerSecond,
                1.5 * kTenthOfASecond);
    return position;
  }

  // Plays `h` until the server plays it and a little has been heard.
  void PlayUntilHeard(AudioHandle h) {
    ASSERT_TRUE(lib.StreamPlay(h, false, 0));
    ASSERT_TRUE(WaitFor(
        [&] {
          const auto input = OnlyInput();
          return input && !input->corked && lib.ChannelGetPosition(h) > 5 * kTenthOfASecond;
        },
        5000ms));
  }

  // The one stream, once the server shows it corked; none after a second.
  std::optional<SinkInput> WaitCorked() {
    std::optional<SinkInput> input;
    const bool corked = WaitFor(
        [&] {
          input = OnlyInput();
          return input && input->corked;
        },
        1000ms);
    return corked ? input : std::nullopt;
  }

  testsupport::TempFolder dir;
  std::optional<PulseServer> server;
  audiolib::RealAudioLibrary lib;
};

TEST_F(PulseOutputTest, PauseCorksAtOnceKeepsTheServersDataAndThePositionStands) {
  InitOnServer();
  const AudioHandle h = Open(20.0, "tone.wav");
  ASSERT_NE(h, 0u);
  PlayUntilHeard(h);

  const auto paused = std::chrono::steady_clock::now();
  ASSERT_TRUE(lib.ChannelPause(h));
  const ByteCount held = lib.ChannelGetPosition(h);
  std::optional<SinkInput> input = WaitCorked();
  ASSERT_TRUE(input);
  EXPECT_LT(std::chrono::steady_clock::now() - paused, 100ms) << "the server stops at once";
  EXPECT_GT(input->bufferUsec, 50000) << "and keeps what it holds for the resume";

  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(lib.ChannelGetPosition(h), held) << "nothing is heard while corked";
  EXPECT_EQ(lib.ChannelGetLevel(h), 0u);
  input = OnlyInput();
  ASSERT_TRUE(input);
  EXPECT_TRUE(input->corked);
  EXPECT_GT(input->bufferUsec, 50000);

  const auto resumed = std::chrono::steady_clock::now();
  ASSERT_TRUE(lib.ChannelResume(h));
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto now = OnlyInput();
        return now && !now->corked;
      },
      1000ms));
  std::this_thread::sleep_for(600ms);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
  const ByteCount position = lib.ChannelGetPosition(h);
  const auto expected = held + static_cast<ByteCount>(seconds * kBytesPerSecond);
  EXPECT_GT(position, held) << "it goes on after the resume";
  EXPECT_NEAR(static_cast<double>(position), static_cast<double>(expected), 1.5 * kTenthOfASecond)
      << "from where it stood";
  EXPECT_GT(lib.ChannelGetLevel(h), 0u);
}

TEST_F(PulseOutputTest, ASeekDropsWhatTheServerHeldAndPlaysOnFromTheNewPlace) {
  InitOnServer();
  const AudioHandle h = Open(20.0, "tone.wav");
  ASSERT_NE(h, 0u);
  struct Case {
    const char* name;
    bool paused;
    double to;
  };
  for (const Case& c : {Case{"while paused", true, 10.0}, Case{"while playing", false, 3.0}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(lib.ChannelSetPosition(h, 0));
    PlayUntilHeard(h);
    if (c.paused) {
      ASSERT_TRUE(lib.ChannelPause(h));
      ASSERT_TRUE(WaitFor(
          [&] {
            const auto input = OnlyInput();
            return input && input->corked && input->bufferUsec > 50000;
          },
          1000ms))
          << "the paused stream holds the sound before the seek";
    }
    const ByteCount target = lib.ChannelSeconds2Bytes(h, c.to);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(lib.ChannelSetPosition(h, target));
    const ByteCount landed = lib.ChannelGetPosition(h);
    // Playing, the position may have moved on with the clock meanwhile (a
    // busy machine can take a while over these two calls). Right after a
    // seek while playing it may also run up to one period ahead for a moment
    // (seen after a paused seek under load; the check below finds it back in
    // step). Not flushed, it would run ahead by what the server held, two
    // periods and more.
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    const double period = audiolib::OutputDevice::kPeriodFrames * (kBytesPerSecond / 44100.0);
    EXPECT_GE(landed, target);
    EXPECT_LE(static_cast<double>(landed), static_cast<double>(target) + took * kBytesPerSecond +
                                               (c.paused ? 0.0 : period) + kTenthOfASecond / 2)
        << "the new place is heard at once";
    if (c.paused) {
      std::this_thread::sleep_for(200ms);
      const auto input = OnlyInput();
      ASSERT_TRUE(input);
      EXPECT_TRUE(input->corked);
      EXPECT_EQ(input->bufferUsec, 0) << "nothing from before the seek is held";
      EXPECT_EQ(lib.ChannelGetPosition(h), target) << "paused, the new place stands";
      ASSERT_TRUE(lib.ChannelResume(h));
    }
    // What the server held (~0.5 s) is heard before the new sound when
    // nothing is dropped; the position must not run ahead of what is heard.
    EXPECT_GT(ExpectHeardFor(h, target, 700ms), target);
  }
}

TEST_F(PulseOutputTest, StopDropsTheServersDataAndPlayingOnStartsAtWhatWasHeard) {
  InitOnServer();
  const AudioHandle h = Open(20.0, "tone.wav");
  ASSERT_NE(h, 0u);
  PlayUntilHeard(h);
  ASSERT_TRUE(lib.ChannelStop(h));
  const ByteCount stopped = lib.ChannelGetPosition(h);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(lib.ChannelGetPosition(h), stopped) << "nothing dropped counts as heard";
  EXPECT_EQ(lib.ChannelGetLevel(h), 0u);

  ASSERT_TRUE(lib.ChannelResume(h));
  ExpectHeardFor(h, stopped, 700ms);
}

TEST_F(PulseOutputTest, AfterTheLastSoundTheStreamIsCorkedEmptyAndTheNextPlayIsHeardAtOnce) {
  InitOnServer();
  lib.setIdleDelay(100ms);
  const AudioHandle h = Open(1.0, "short.wav");
  ASSERT_NE(h, 0u);
  const ByteCount length = lib.StreamGetLength(h);
  ASSERT_TRUE(lib.StreamPlay(h, false, 0));
  ASSERT_TRUE(WaitFor([&] { return lib.ChannelGetPosition(h) == length; }, 5000ms));
  ASSERT_TRUE(WaitFor([&] { return !lib.deviceActive(); }, 3000ms));
  const std::optional<SinkInput> input = WaitCorked();
  ASSERT_TRUE(input);
  EXPECT_EQ(input->bufferUsec, 0) << "no silence waits in front of the next sound";

  ASSERT_TRUE(lib.StreamPlay(h, true, 0));
  ExpectHeardFor(h, 0, 500ms);
}

// What the user does while the server is away.
enum class During { Nothing, Pause, Seek, Stop };

// The player's volume is the server's volume of our stream: heard at once,
// not behind all the server holds; given again to a server that comes back.
// The mixer renders at full scale meanwhile: the sink plays the tone scaled
// once, not twice.
TEST_F(PulseOutputTest, TheVolumeIsTheServersAndIsHeardAtOnce) {
  InitOnServer();
  const AudioHandle h = Open(30.0, "tone.wav");  // amplitude 0.5
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(lib.SetVolume(50));  // an amplitude of 0.25
  PlayUntilHeard(h);
  const auto volumeIs = [](long volume) {
    const auto input = OnlyInput();
    return input && !input->corked && std::labs(input->volume - volume) <= 1;
  };
  EXPECT_TRUE(WaitFor([&] { return volumeIs(ServerVolume(0.25)); }, 1000ms));
  EXPECT_NEAR(SinkPeak(), 0.5f * 0.25f, 0.02f);

  ASSERT_TRUE(lib.SetVolume(100));
  EXPECT_TRUE(WaitFor([&] { return volumeIs(65536); }, 200ms));
  EXPECT_NEAR(SinkPeak(), 0.5f, 0.03f) << "what the server held plays at the new volume";

  ASSERT_TRUE(lib.SetVolume(70));
  server->stop(SIGKILL);
  server->start();
  ASSERT_TRUE(server->answers());
  EXPECT_TRUE(WaitFor([&] { return volumeIs(ServerVolume(0.49)); }, 5000ms))
      << "a new stream starts at the server's own volume";
}

struct OutageCase {
  const char* name;
  int signal;
  bool pausedBefore;
  During during;
};

// The server goes away (killed, or ended as its service ends it) and is
// started again 2 s later: playback goes on by itself at the place it had,
// and a pause, seek or stop made meanwhile holds once it is back. While it
// is away nothing is heard, so the position stands, and no call waits on it.
TEST_F(PulseOutputTest, AServerThatGoesAwayAndComesBackIsPlayedOnWithoutAPress) {
  InitOnServer();
  const AudioHandle h = Open(30.0, "tone.wav");
  ASSERT_NE(h, 0u);
  const ByteCount seekTo = lib.ChannelSeconds2Bytes(h, 20.0);
  const OutageCase cases[] = {
      {"killed while playing", SIGKILL, false, During::Nothing},
      {"ended while playing", SIGTERM, false, During::Nothing},
      {"killed while paused", SIGKILL, true, During::Nothing},
      {"paused during the outage", SIGKILL, false, During::Pause},
      {"sought during the outage", SIGKILL, false, During::Seek},
      {"stopped during the outage", SIGTERM, false, During::Stop},
  };
  for (const OutageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(lib.ChannelSetPosition(h, 0));
    PlayUntilHeard(h);
    if (c.pausedBefore) {
      ASSERT_TRUE(lib.ChannelPause(h));
      ASSERT_TRUE(WaitCorked());
    }

    const ByteCount before = lib.ChannelGetPosition(h);
    server->stop(c.signal);
    std::this_thread::sleep_for(300ms);  // the stream has noticed
    const ByteCount away = lib.ChannelGetPosition(h);
    EXPECT_GE(away, before);
    EXPECT_LT(away, before + kTenthOfASecond) << "what the server held unheard is not counted";

    const auto called = std::chrono::steady_clock::now();
    switch (c.during) {
      case During::Nothing:
        break;
      case During::Pause:
        EXPECT_TRUE(lib.ChannelPause(h));
        break;
      case During::Seek:
        EXPECT_TRUE(lib.ChannelSetPosition(h, seekTo));
        break;
      case During::Stop:
        EXPECT_TRUE(lib.ChannelStop(h));
        break;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - called, 50ms) << "nothing waits on the server";
    const ByteCount kept = c.during == During::Seek ? seekTo : away;
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(lib.ChannelGetPosition(h), kept) << "nothing is heard while the server is away";
    EXPECT_EQ(lib.ChannelGetLevel(h), 0u);

    std::this_thread::sleep_for(1000ms);  // 2 s away in all
    server->start();
    ASSERT_TRUE(server->answers());
    const auto answered = std::chrono::steady_clock::now();
    if (c.pausedBefore || c.during == During::Pause || c.during == During::Stop) {
      const std::optional<SinkInput> input = WaitCorked();
      ASSERT_TRUE(input) << "the stream is back, held";
      std::this_thread::sleep_for(500ms);
      EXPECT_EQ(lib.ChannelGetPosition(h), kept) << "and stays where it was";
      ASSERT_TRUE(lib.ChannelResume(h));
    }
    ByteCount moved = kept;
    ASSERT_TRUE(WaitFor(
        [&] {
          moved = lib.ChannelGetPosition(h);
          return moved > kept;
        },
        5000ms))
        << "it plays on without a press";
    const double tookSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - answered).count();
    EXPECT_LT(moved, kept + kTenthOfASecond) << "from the place it had";
    const auto input = OnlyInput();
    ASSERT_TRUE(input);
    EXPECT_FALSE(input->corked);
    // It goes on, and never ahead of the time it has played. (How soon it
    // keeps pace is the sink's: a null sink that has been idle holds a new
    // stream's first sound behind up to a second of its own silence and
    // asks for nothing more meanwhile.)
    const auto from = std::chrono::steady_clock::now();
    ByteCount later = moved;
    EXPECT_TRUE(WaitFor(
        [&] {
          later = lib.ChannelGetPosition(h);
          return later >= moved + kBytesPerSecond;
        },
        4000ms))
        << "a second played within four";
    const double playedSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    EXPECT_LE(static_cast<double>(later - moved),
              playedSeconds * kBytesPerSecond + kTenthOfASecond);
    EXPECT_GT(lib.ChannelGetLevel(h), 0u);
    std::printf(
        "[ outage   ] %s: position %.3f s -> %.3f s, sound again %.0f ms after the "
        "server answered\n",
        c.name, static_cast<double>(before) / kBytesPerSecond,
        static_cast<double>(moved) / kBytesPerSecond, tookSeconds * 1000);
  }
}

TEST_F(PulseOutputTest, ADriverChosenForSdlKeepsSdl) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(lib.Init(-1, 44100, 0, nullptr));
  ASSERT_TRUE(lib.Start());
  EXPECT_FALSE(lib.serverStream());
  const AudioHandle h = Open(5.0, "tone.wav");
  ASSERT_TRUE(lib.StreamPlay(h, false, 0));
  EXPECT_TRUE(WaitFor([&] { return lib.ChannelGetPosition(h) > 3 * kTenthOfASecond; }, 3000ms));
  EXPECT_TRUE(SinkInputs().empty()) << "nothing of ours on the server";
}

// libpulse loaded at the first open, as the others are (LoadedLibraries.h):
// when it cannot be loaded, one line on stderr says so and the default
// device plays through SDL (here SDL's own driver for the same server); once
// it is back, through our own stream again. The test hook takes effect after
// a load.
TEST_F(PulseOutputTest, WithoutLibpulseTheDefaultDevicePlaysThroughSdlUntilItIsBack) {
  InitOnServer();
  lib.Free();
  struct Case {
    const char* name;  // tried instead of libpulse's
    const char* errorMentions;
  };
  const Case cases[] = {
      {"libtonaro-no-such-library.so.0", "libtonaro-no-such-library.so.0"},
      {"libc.so.6", "libc.so.6: lacks pa_threaded_mainloop_new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audiolib::PulseLibrary().SetNamesForTest({c.name});
    ::testing::internal::CaptureStderr();
    const bool opened = lib.Init(-1, 44100, 0, nullptr) && lib.Start();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened) << said;
    EXPECT_FALSE(lib.serverStream());
    EXPECT_NE(said.find("tonaro: the sound server is reached through SDL instead: "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(c.errorMentions), std::string::npos) << said;
    EXPECT_EQ(said.find("tonaro: "), said.rfind("tonaro: ")) << "said once: " << said;
    const AudioHandle h = Open(5.0, "tone.wav");
    ASSERT_TRUE(lib.StreamPlay(h, false, 0));
    EXPECT_TRUE(WaitFor([&] { return lib.ChannelGetPosition(h) > 3 * kTenthOfASecond; }, 3000ms));
    lib.Free();
  }
  audiolib::PulseLibrary().SetNamesForTest({});
  InitOnServer();
}

// A socket that takes connections and never says a word: no call waits on
// it longer than a frame. Nothing is heard, so the position stands; once the
// server has had its time to answer, one line says so and the device counts
// as no server stream; a later play tries it again, as briefly.
TEST_F(PulseOutputTest, AServerThatNeverAnswersHoldsNoCallLongerThanAFrame) {
  const std::string path = dir.File("mute.sock");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
  // Loading the library is not waiting on the server.
  ASSERT_NE(audiolib::LoadPulse(), nullptr);
  const std::string tone = testsupport::WriteToneWav(dir.File("tone.wav"), 5.0);

  std::chrono::steady_clock::duration longest{};
  const char* longestCall = "";
  auto timed = [&](const char* name, auto call) {
    const auto start = std::chrono::steady_clock::now();
    const auto result = call();
    const auto took = std::chrono::steady_clock::now() - start;
    if (took > longest) {
      longest = took;
      longestCall = name;
    }
    return result;
  };
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(timed("Init", [&] { return lib.Init(-1, 44100, 0, nullptr); }));
  EXPECT_TRUE(lib.serverStream()) << "waits for the server that took the connection";
  const AudioHandle h = lib.StreamCreateFile(false, tone, 0, 0, kFlags);
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(timed("StreamPlay", [&] { return lib.StreamPlay(h, false, 0); }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(lib.ChannelGetPosition(h), 0u) << "the clock does not run over silence";
  EXPECT_TRUE(timed("ChannelPause", [&] { return lib.ChannelPause(h); }));

  EXPECT_TRUE(WaitFor([&] { return !lib.serverStream(); },
                      std::chrono::milliseconds(audiolib::PulseStream::kAnswerMs + 2000)))
      << "given up once it had its time";
  EXPECT_TRUE(timed("ChannelResume", [&] { return lib.ChannelResume(h); }))
      << "a play tries it again";
  EXPECT_TRUE(lib.serverStream());
  EXPECT_EQ(lib.ChannelGetPosition(h), 0u);
  EXPECT_TRUE(timed("Free", [&] { return lib.Free(); }));
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_LT(longest, 50ms) << longestCall;
  std::printf("[ mute     ] the longest call, %s, took %.1f ms\n", longestCall,
              std::chrono::duration<double, std::milli>(longest).count());
  EXPECT_NE(said.find("tonaro: the sound server took the connection but does not serve it"),
            std::string::npos)
      << said;
  close(listener);
}

}  // namespace
}  // namespace tonaro
