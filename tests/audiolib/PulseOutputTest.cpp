// The default device on a PulseAudio server plays through a stream of our
// own: a pause corks it at once and keeps what the server holds, a seek
// drops that, positions follow what is heard, a server that went away is
// found again, and a driver chosen for SDL keeps SDL. Each test starts its
// own server (a null sink, a socket in a temp dir) and asks it with pactl.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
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

TEST_F(PulseOutputTest, ARestartedServerIsTakenUpAgain) {
  InitOnServer();
  const AudioHandle h = Open(20.0, "tone.wav");
  ASSERT_NE(h, 0u);
  PlayUntilHeard(h);
  ASSERT_TRUE(lib.ChannelPause(h));

  server->stop();
  ASSERT_TRUE(WaitFor([&] { return !lib.serverStream(); }, 3000ms))
      << "the stream noticed the server going";
  server->start();
  ASSERT_TRUE(server->answers());
  EXPECT_TRUE(SinkInputs().empty());

  ASSERT_TRUE(lib.ChannelResume(h));
  EXPECT_TRUE(lib.serverStream()) << "resume connected again";
  const ByteCount resumed = lib.ChannelGetPosition(h);
  EXPECT_TRUE(WaitFor(
      [&] {
        const auto input = OnlyInput();
        return input && !input->corked && lib.ChannelGetPosition(h) > resumed + 3 * kTenthOfASecond;
      },
      5000ms))
      << "the new server plays it";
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

TEST_F(PulseOutputTest, AServerThatNeverAnswersHoldsTheOpenOnlyBriefly) {
  // A socket that takes connections and never says a word.
  const std::string path = dir.File("mute.sock");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);

  const auto start = std::chrono::steady_clock::now();
  lib.Init(-1, 44100, 0, nullptr);  // SDL may find no device of its own here
  EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
  EXPECT_FALSE(lib.serverStream());
  lib.Free();
  close(listener);
}

}  // namespace
}  // namespace tonaro
