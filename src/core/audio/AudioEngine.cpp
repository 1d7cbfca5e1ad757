/*
 * Drives an audio library as a player with one current channel. PlayFile or PlayURL frees the
 * previous channel and opens a new one; Pause, Resume, Stop and SetPosition act on it, and each of
 * them calls WakeWatch. Through devicePending_, opening the output device can wait until the first
 * play. URL streams connect in the background, and FollowConnect reads their connection state,
 * then takes the length or cancels and calls connectEndHandler_. A ten-band parametric equalizer
 * is put on each channel that opens, and file-dialog filter text is built from the extension
 * lists.
 */
#include "audio/AudioEngine.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/PlayableExtensions.h"
#include "platform/PathStyle.h"
#include "text/AsciiText.h"

namespace tonaro {

namespace {

constexpr std::int32_t kDefaultDevice = -1;
constexpr std::int32_t kStartBufferMs = 500;
constexpr std::array<std::int32_t, 10> kEqCenters = {80,   170,  310,   600,   1000,
                                                     3000, 6000, 10000, 12000, 14000};
constexpr float kEqBandwidthSemitones = 3.0f;

// Seconds (as the library's 32-bit float) to whole milliseconds, truncated;
// failures (negative seconds) and anything not a number give 0.
std::int32_t SecondsToMs(double librarySeconds) {
  // Narrowing to float first gives the library's own precision before milliseconds are formed.
  const float seconds = static_cast<float>(librarySeconds);
  const double ms = std::trunc(static_cast<double>(seconds) * 1000.0);
  // Written as a negated comparison so that NaN, for which every comparison is false, also gives
  // 0; for example -1 seconds gives -1000 and then 0.
  if (!(ms > 0.0)) return 0;
  // Clamped before the cast, because converting a double outside the int32 range is undefined.
  if (ms >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(ms);
}

}  // namespace

TAudioEngine::TAudioEngine(AudioLibrary& library, WindowHandle windowHandle, DeviceOpening opening)
    : library_(library) {
  SampleRate = outputformat::Rate;
  WindowHandle_ = windowHandle;
  Device = kDefaultDevice;
  EqCenters = kEqCenters;
  EqEffects.fill(0);
  State = asStopped;
  WatchTimer = std::make_unique<QTimer>();
  // Single-shot, so the timer fires once per start; because the timer is the connection's context,
  // destroying it with the engine also removes the lambda that captures this.
  WatchTimer->setSingleShot(true);
  QObject::connect(WatchTimer.get(), &QTimer::timeout, WatchTimer.get(),
                   [this] { OnWatchTimer(); });
  // Set before the optional open, so with any other opening the first PlayFile or PlayURL opens
  // the device.
  devicePending_ = true;
  if (opening == DeviceOpening::Now) OpenDeviceIfPending();
}

void TAudioEngine::OpenDeviceIfPending() {
  if (!devicePending_) return;
  // Cleared before opening, so later calls return at once.
  devicePending_ = false;
  InitDevice(Device);
  SetBufferLength(kStartBufferMs);
}

TAudioEngine::~TAudioEngine() = default;

void TAudioEngine::InitDevice(std::int32_t DeviceNumber) {
  // The current channel is stopped before the library is freed and started again on the given
  // device at SampleRate.
  Stop();
  library_.Stop();
  library_.Free();
  library_.Init(DeviceNumber, static_cast<std::uint32_t>(SampleRate), 0, WindowHandle_);
  library_.Start();
}

void TAudioEngine::PlayFile(const std::string& Source) {
  OpenDeviceIfPending();
  FileName = Source;
  if (platform::HasNetworkPrefix(Source)) {
    PlayURL(Source);
    return;
  }
  // Channel may hold either a module or a stream, so it is freed as both.
  library_.MusicFree(Channel);
  library_.StreamFree(Channel);
  connecting_ = false;

  bool isModule = false;
  // Tried as a stream first and as a module only if that fails; isModule then picks how the length
  // is read.
  Channel = library_.StreamCreateFile(false, FileName, 0, 0, audioflags::StreamAllowFx);
  if (Channel == 0) {
    Channel = library_.MusicLoad(false, FileName, 0, 0, audioflags::MusicAllowFx);
    isModule = Channel != 0;
  }
  if (Channel == 0) {
    // State stays; while playing or paused the watch now finds the end.
    WakeWatch();
    return;
  }

  SetupEqualizer();
  ApplyEqualizerGains();
  // Both play calls are made, whatever kind of channel was opened.
  library_.StreamPlay(Channel, false, 0);
  library_.MusicPlay(Channel);
  ChannelLength =
      isModule ? library_.MusicGetLength(Channel, true) : library_.StreamGetLength(Channel);
  State = asPlaying;
  WakeWatch();
}

void TAudioEngine::PlayURL(const std::string& Url) {
  OpenDeviceIfPending();
  FileName = Url;
  // Freeing a stream still connecting cancels its connection: one press,
  // one connection.
  library_.MusicFree(Channel);
  library_.StreamFree(Channel);
  // The window must not wait on a server: the watch follows the connection.
  Channel = library_.StreamCreateURL(
      FileName, 0, audioflags::StreamWantMetadata | audioflags::StreamConnectInBackground,
      std::string());
  library_.StreamPlay(Channel, false, 0);
  ChannelLength = library_.StreamGetLength(Channel);
  // Stays false when creation failed, so Stop does not cancel a channel that was never opened.
  connecting_ = Channel != 0;
  // A refused connection is not "playing"; Start tries the address again.
  State = Channel != 0 ? asPlaying : asStopped;
  WakeWatch();
}

void TAudioEngine::FollowConnect() {
  switch (library_.StreamGetConnectState(Channel)) {
    case ConnectState::Connecting:
      return;
    case ConnectState::Connected:
      connecting_ = false;
      ChannelLength = library_.StreamGetLength(Channel);
      break;
    case ConnectState::Failed:
    case ConnectState::None:
      // As a connection refused at once: nothing open, "Stop".
      CancelConnect();
      State = asStopped;
      break;
  }
  // Runs once the connection settles, on success or failure, and not while it is still connecting.
  if (connectEndHandler_) connectEndHandler_();
}

void TAudioEngine::CancelConnect() {
  library_.StreamFree(Channel);
  Channel = 0;
  ChannelLength = 0;
  connecting_ = false;
}

void TAudioEngine::Pause() {
  library_.ChannelPause(Channel);
  State = asPaused;
  WakeWatch();
}

void TAudioEngine::Resume() {
  library_.ChannelResume(Channel);
  State = asPlaying;
  WakeWatch();
}

void TAudioEngine::Stop() {
  // Play connects afresh: a stopped stream holds no connection open.
  if (connecting_) CancelConnect();
  library_.ChannelStop(Channel);
  State = asStopped;
  WakeWatch();
}

std::int32_t TAudioEngine::GetPosition() {
  const ByteCount bytes = library_.ChannelGetPosition(Channel);
  return SecondsToMs(library_.ChannelBytes2Seconds(Channel, bytes));
}

std::int32_t TAudioEngine::GetLength() {
  return SecondsToMs(library_.ChannelBytes2Seconds(Channel, ChannelLength));
}

void TAudioEngine::SetPosition(std::int32_t Milliseconds) {
  // Example: 1500 ms becomes 1.5 seconds, which the library turns into a byte offset for this
  // channel.
  const float seconds = static_cast<float>(Milliseconds / 1000.0);
  const ByteCount bytes = library_.ChannelSeconds2Bytes(Channel, seconds);
  library_.ChannelSetPosition(Channel, bytes);
  WakeWatch();
}

void TAudioEngine::SetOutputVolume(std::int32_t Volume) {
  // Volume is clamped to 0..100 before it reaches the library.
  library_.SetVolume(static_cast<std::uint32_t>(std::clamp(Volume, 0, 100)));
}

void TAudioEngine::SetGlobalVolume(std::int32_t Volume) {
  const int volume = std::clamp(Volume, 0, 100);
  library_.SetGlobalVolumes(volume, volume, volume);
}

bool TAudioEngine::IsPlayableFile(const std::string& Name) const {
  const std::string extension = ascii::Upper(platform::ExtensionOf(Name));
  return std::find(kPlayableExtensions.begin(), kPlayableExtensions.end(), extension) !=
         kPlayableExtensions.end();
}

namespace {

// "mp1/mp2" for the description, "*.mp1;*.mp2" for the pattern.
template <std::size_t N>
std::string ExtensionList(const std::array<std::string_view, N>& extensions,
                          std::string_view before, char separator) {
  std::string out;
  for (std::string_view extension : extensions) {
    if (!out.empty()) out.push_back(separator);
    out += before;
    // Each extension loses its first character and is lower-cased, so the pattern form reads like
    // "*.mp1".
    out += ascii::Lower(extension.substr(1));
  }
  return out;
}

}  // namespace

std::string TAudioEngine::GetFilter() const {
  // Description and pattern pairs joined by "|", as file dialogs expect: all playable types first,
  // then streams and then trackers.
  return ExtensionList(kPlayableExtensions, "", '/') + "|" +
         ExtensionList(kPlayableExtensions, "*.", ';') + "|Streams (" +
         ExtensionList(kStreamExtensions, "", '/') + ")|" +
         ExtensionList(kStreamExtensions, "*.", ';') + "|Trackers (" +
         ExtensionList(kTrackerExtensions, "", '/') + ")|" +
         ExtensionList(kTrackerExtensions, "*.", ';');
}

std::string MoreFormatsFilter() {
  return "FLAC/Opus (" + ExtensionList(kMoreExtensions, "", '/') + ")|" +
         ExtensionList(kMoreExtensions, "*.", ';') + "|AAC/M4A (" +
         ExtensionList(kAacExtensions, "", '/') + ")|" + ExtensionList(kAacExtensions, "*.", ';');
}

void TAudioEngine::GetLevels(std::int32_t& Right, std::int32_t& Left) {
  const std::uint32_t level = library_.ChannelGetLevel(Channel);
  // The level comes packed in one 32-bit value, with left in the low 16 bits and right in the high
  // 16; note that Right is the first parameter.
  Left = static_cast<std::int32_t>(level & 0xFFFFu);
  Right = static_cast<std::int32_t>(level >> 16);
}

std::int32_t TAudioEngine::GetBitRate() {
  const std::uint32_t kbps = library_.ChannelGetBitRate(Channel);
  // Capped, so a value above the int32 range cannot turn negative.
  return static_cast<std::int32_t>(
      std::min<std::uint32_t>(kbps, std::numeric_limits<std::int32_t>::max()));
}

void TAudioEngine::SetBufferLength(std::int32_t Milliseconds) {
  // Example: 100 ms is raised to 150 and passed on as 0.15 seconds, while 5000 ms becomes 2.0.
  const std::int32_t ms = std::clamp(Milliseconds, 150, 2000);
  library_.SetBufferLength(static_cast<float>(ms / 1000.0));
}

void TAudioEngine::SetupEqualizer() {
  for (std::size_t band = 0; band < EqEffects.size(); ++band) {
    // Each band gets a new effect on the current channel, so this must run after every channel is
    // created; its handles replace the previous channel's.
    EqEffects[band] = library_.ChannelSetFX(Channel, fxtype::ParamEq);
    ParamEqParameters params;
    params.centerHz = static_cast<float>(EqCenters[band]);
    params.bandwidthSemitones = kEqBandwidthSemitones;
    params.gainDb = 0.0f;
    library_.FXSetParameters(EqEffects[band], params);
  }
}

void TAudioEngine::ApplyEqualizerGains() {
  for (std::size_t band = 0; band < EqEffects.size(); ++band) {
    ParamEqParameters params;
    // Each band's parameters are read back so that only the gain changes, keeping the centre and
    // bandwidth set by SetupEqualizer.
    library_.FXGetParameters(EqEffects[band], params);
    params.gainDb = static_cast<float>(EqGains[band]);
    library_.FXSetParameters(EqEffects[band], params);
  }
}

}  // namespace tonaro
