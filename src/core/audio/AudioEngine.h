#pragma once

// TAudioEngine: the program's only gateway to sound. It owns at most one open
// source (the channel), starts, pauses, stops and seeks it, reports position,
// length and play state in milliseconds, installs a flat ten-band equalizer
// on local sources, and watches for the end of a local track.
//
// Everything runs on the thread that owns the engine; the library decodes on
// threads of its own that the engine never sees. Nothing here raises an error
// or shows a message: failure shows as a handle of 0, times of 0, the state,
// or the title "Unknown Host".

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioLibrary.h"
#include "audio/StreamTags.h"

class QTimer;

namespace tonaro {

// Play-state codes held in TAudioEngine::State.
enum : std::int32_t {
  asStopped = 1001,
  asPlaying = 1002,
  asPaused = 1003,
  asFinished = 1004,
};

using WindowHandle = void*;

class TAudioEngine {
 public:
  // Initialises the output device through `library` (Stop, library Stop,
  // Free, Init(-1, 44100, 0, windowHandle), Start, then a 0.5 s buffer).
  // The library must outlive the engine.
  //
  // Opening a device loads the sound library and connects to the sound
  // server, which a window does not need to show itself: with
  // DeviceOpening::Later the constructor leaves that to OpenDeviceIfPending,
  // which the first operation that needs the device also calls.
  enum class DeviceOpening { Now, Later };
  TAudioEngine(AudioLibrary& library, WindowHandle windowHandle,
               DeviceOpening opening = DeviceOpening::Now);
  virtual ~TAudioEngine();
  TAudioEngine(const TAudioEngine&) = delete;
  TAudioEngine& operator=(const TAudioEngine&) = delete;

  // Records Source in FileName and opens it: an address beginning with
  // "http://", "https://" or "ftp://" (any letter case, no leading blank)
  // goes to PlayURL; anything else is tried as a stream, then as a module,
  // and started. A local source that does not open leaves Channel 0 and
  // State unchanged.
  void PlayFile(const std::string& Source);
  // Opens and starts a network stream. The connection is made in the
  // background, so this returns at once with State asPlaying; the watch
  // follows the connection and sets asStopped (Channel 0) when it fails.
  // Another PlayFile or PlayURL, or Stop, cancels a pending connection.
  void PlayURL(const std::string& Url);
  void Pause();   // State := asPaused, whatever the library answers
  void Resume();  // State := asPlaying, whatever the library answers
  // State := asStopped; the channel stays open, but a connection still
  // pending is cancelled (Channel 0), so that play connects afresh.
  void Stop();
  // A network stream's connection is still pending.
  bool Connecting() const { return connecting_; }
  // Called when a pending connection has ended, made or failed (the watch
  // finds it on the GUI thread).
  void SetConnectEndHandler(std::function<void()> Handler) {
    connectEndHandler_ = std::move(Handler);
  }

  // Milliseconds, truncated, never negative (0 with nothing open).
  std::int32_t GetPosition();
  std::int32_t GetLength();
  void SetPosition(std::int32_t Milliseconds);

  // 0..100 each; passed to the library unscaled (values outside are clamped).
  void SetOutputVolume(std::int32_t Volume);
  void SetGlobalVolume(std::int32_t Volume);

  // True when Name has one of the playable audio extensions (any letter case).
  bool IsPlayableFile(const std::string& Name) const;
  // The open-dialog filter: three description|pattern pairs.
  virtual std::string GetFilter() const;

  // Peak levels of the channel, 0..65535 each (0 with nothing open).
  void GetLevels(std::int32_t& Right, std::int32_t& Left);
  // Bit rate of the current source in kbit/s; 0 when nothing is open.
  std::int32_t GetBitRate();

  // Display title of a source: a file's name without folder and extension,
  // or for a network address "icy-name icy-url - song" from its stream tags
  // ("Unknown Host" when there is no station name). For an address other
  // than FileName this opens a temporary connection and blocks.
  std::string GetTitle(const std::string& Source);
  // Reads icy-name, icy-url and the song title. An empty Url means the
  // current channel; otherwise a temporary connection to Url is opened and
  // freed. Outputs whose source is missing keep their value.
  void GetStreamTags(const std::string& Url, std::string& Name, std::string& StationUrl,
                     std::string& StreamTitle);

  void InitDevice(std::int32_t DeviceNumber);
  // Opens the device that DeviceOpening::Later left closed; once.
  void OpenDeviceIfPending();
  // Clamped to 150..2000 ms.
  void SetBufferLength(std::int32_t Milliseconds);
  void SetupEqualizer();
  void ApplyEqualizerGains();

  // The end-of-track watch: when State is not asStopped and the source has
  // ended, stops the channel and sets asFinished. A local source has ended
  // when its position has reached its length minus 50 ms; a network stream
  // (whose position and length say nothing of its end) when the library
  // says its channel has ended for good. WatchTimer runs it; it may also be
  // called directly.
  void CheckTrackEnd();
  // Called right after CheckTrackEnd has found the end of a source that was
  // playing (a local track or a network stream) and set asFinished, so that
  // the owner can decide what comes next. The engine itself starts nothing.
  void SetTrackEndHandler(std::function<void()> Handler) { trackEndHandler_ = std::move(Handler); }

  const std::string& GetFileName() const { return FileName; }

  // Fields, in the order the rest of the program knows them.
  AudioHandle Channel = 0;
  std::int32_t SampleRate = 0;
  std::int32_t State = 0;
  ByteCount ChannelLength = 0;
  std::int32_t Device = 0;
  WindowHandle WindowHandle_ = nullptr;
  std::array<AudioHandle, 10> EqEffects{};
  std::array<std::int32_t, 10> EqCenters{};
  std::array<std::int32_t, 10> EqGains{};
  std::string FileName;
  // Single-shot timer that runs CheckTrackEnd. It sleeps while nothing can
  // finish (stopped, paused, finished). While a local track plays it is
  // armed from the time left before its end: coarse and at most a second
  // ahead while the end is far, precise when it is near. While a network
  // stream plays it asks the library every half second, coarsely. Every
  // operation that changes the state or the position wakes it at once.
  std::unique_ptr<QTimer> WatchTimer;

 protected:
  AudioLibrary& Library() { return library_; }

 private:
  bool SourceIsUrl() const;
  // After an operation: check at once unless nothing can finish.
  void WakeWatch();
  // After a check: arm the next one from the time left, or sleep.
  void ScheduleWatch();
  void OnWatchTimer();
  void ArmWatch(int milliseconds, bool precise);

  void Finish();
  // The watch's step while a connection is pending.
  void FollowConnect();
  void CancelConnect();

  AudioLibrary& library_;
  bool connecting_ = false;
  std::function<void()> connectEndHandler_;
  bool devicePending_ = false;
  std::function<void()> trackEndHandler_;
};

// The title of an address whose station says nothing of itself, or which
// could not be reached (or not yet).
inline constexpr const char* kUnknownHostTitle = "Unknown Host";

// The station name, station URL and song of the stream `handle` (a connected
// one), as GetStreamTags reads them. Outputs whose source is missing keep
// their value.
void ReadStreamTags(AudioLibrary& library, AudioHandle handle, std::string& Name,
                    std::string& StationUrl, std::string& StreamTitle);
// "name url - song", or kUnknownHostTitle without a station name.
std::string StreamDisplayTitle(const std::string& Name, const std::string& StationUrl,
                               const std::string& StreamTitle);

// The filter pairs of the formats that came after the streams and trackers
// (FLAC, Opus, Ogg audio; then AAC and M4A), description and pattern each,
// for the open dialog to offer after its other pairs. GetFilter's first pair
// already holds them.
std::string MoreFormatsFilter();

}  // namespace tonaro
