#pragma once

// A recording fake of the audio library for tests.
//
// - Every call is logged with its arguments as one text, e.g.
//   "StreamCreateFile(false,/music/a.mp3,0,0,0x80)", so that a test can compare
//   the exact sequence an operation made (see Log(), CallsSince()).
// - It answers from a script: files and addresses that a test registers open
//   (as a stream or a module, with a length, tags, levels, a bit rate); any
//   other name fails with handle 0. A few results can be forced outright.
// - Time moves only by hand: SetPosition() or Advance() move a channel's
//   position, so no test waits for audio.
//
// It behaves like the real library where the engine depends on it: 176,400
// bytes a second; Bytes2Seconds is negative and Seconds2Bytes 0 for handle 0
// or an unknown handle; calls with a handle of the other kind or a freed one
// fail without effect; freeing a source frees its effects.
//
// Handles come from one counter starting at 1 (channels and effects alike),
// so a test that knows what was opened knows the handles.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioLibrary.h"

namespace tonaro::fakes {

inline constexpr double kBytesPerSecond = 176400.0;

// Bytes of `milliseconds` of 16-bit stereo 44100 Hz audio (whole frames).
constexpr ByteCount BytesOfMs(std::int64_t milliseconds) {
  return static_cast<ByteCount>(milliseconds) * 44100 / 1000 * 4;
}

enum class FakeKind { Stream, Module };
enum class FakePlay { Idle, Playing, Paused, Stopped };

// What a registered source opens as.
struct FakeSource {
  FakeKind kind = FakeKind::Stream;
  ByteCount lengthBytes = 0;
  std::uint32_t bitRate = 0;
  std::uint32_t level = 0;
  std::optional<std::string> headers;   // tag type 4
  std::optional<std::string> metadata;  // tag type 5
  // Opened with StreamConnectInBackground, the stream stays Connecting (no
  // tags, no time) until the test calls FinishConnect; otherwise it is
  // Connected at once.
  bool connectsLater = false;
};

// An open channel.
struct FakeChannel {
  FakeSource source;
  std::string name;  // path or URL it was opened from
  bool isUrl = false;
  ByteCount position = 0;
  FakePlay play = FakePlay::Idle;
  bool ended = false;  // the source has nothing more (see EndChannel)
  ConnectState connect = ConnectState::Connected;
  std::vector<AudioHandle> effects;
};

class FakeAudioLibrary : public AudioLibrary {
 public:
  // --- the script ---------------------------------------------------------

  // A local file that StreamCreateFile accepts.
  void AddStreamFile(const std::string& path, ByteCount lengthBytes, std::uint32_t bitRate = 0);
  // A local file that StreamCreateFile refuses and MusicLoad accepts.
  void AddModuleFile(const std::string& path, ByteCount lengthBytes);
  // An address that StreamCreateURL opens. Each open makes a new channel.
  void AddUrl(const std::string& url, FakeSource source);
  // Changes what a registered address will give to later opens.
  FakeSource* UrlScript(const std::string& url);

  // When set, the next StreamCreateFile / MusicLoad / StreamCreateURL returns
  // 0 whatever is registered (one shot each).
  bool failNextStreamCreateFile = false;
  bool failNextMusicLoad = false;
  bool failNextStreamCreateURL = false;
  // Whether ChannelSetFX hands out effects (false: every band gets 0).
  bool acceptFx = true;
  // Result of Init.
  bool initResult = true;
  // Whether calls are logged (benchmarks switch it off).
  bool logging = true;
  // Replaces the seconds that ChannelBytes2Seconds answers (for conversion
  // tests); called only for handles the library knows.
  std::function<double(AudioHandle, ByteCount)> bytes2Seconds;
  // Called at the start of each StreamCreateURL (e.g. to check that nothing
  // else happens meanwhile).
  std::function<void(const std::string& url)> onStreamCreateURL;

  // --- channels and time --------------------------------------------------

  bool IsOpen(AudioHandle handle) const;
  // nullptr when the handle is not an open channel.
  FakeChannel* Find(AudioHandle handle);
  const FakeChannel* Find(AudioHandle handle) const;
  std::size_t OpenChannelCount() const { return channels_.size(); }
  // The most recently opened channel (0 when none was ever opened).
  AudioHandle LastChannel() const { return lastChannel_; }

  void SetPosition(AudioHandle handle, ByteCount bytes);
  void SetPositionMs(AudioHandle handle, std::int64_t milliseconds);
  // Moves every playing channel on by `milliseconds`, stopping each at its
  // length (when it has one), as a device playing in real time would.
  void Advance(std::int64_t milliseconds);
  void AdvanceBytes(ByteCount bytes);
  void SetLevel(AudioHandle handle, std::uint32_t level);
  void SetBitRate(AudioHandle handle, std::uint32_t kbps);
  // The channel's source has ended for good (a station that did not come
  // back): ChannelHasEnded answers true from now on. A source with a length
  // also ends when its position reaches it.
  void EndChannel(AudioHandle handle);
  void SetTags(AudioHandle handle, int type, std::optional<std::string> text);
  // Ends the background connection of a stream that connectsLater: made
  // (it plays from then on when it was asked to) or failed.
  void FinishConnect(AudioHandle handle, bool made);

  // Equalizer effects alive now, with their parameters.
  const std::map<AudioHandle, ParamEqParameters>& Effects() const { return fxParams_; }

  std::uint32_t Volume() const { return volume_; }
  int GlobalVolumeMusics() const { return globalMusics_; }
  int GlobalVolumeSamples() const { return globalSamples_; }
  int GlobalVolumeStreams() const { return globalStreams_; }
  float BufferSeconds() const { return bufferSeconds_; }

  // --- the log ------------------------------------------------------------

  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // The calls logged from index `start` on.
  std::vector<std::string> CallsSince(std::size_t start) const;
  // How many logged calls begin with `name` followed by "(".
  int CountCalls(const std::string& name) const;
  // The log's text for a window pointer, as Init logs it.
  static std::string PointerText(const void* pointer);

  // --- AudioLibrary ---------------------------------------------------------

  bool Init(int device, std::uint32_t rate, std::uint32_t flags, void* window) override;
  bool Start() override;
  bool Stop() override;
  bool Free() override;
  float SetBufferLength(float seconds) override;
  bool SetVolume(std::uint32_t volume) override;
  bool SetGlobalVolumes(int musics, int samples, int streams) override;
  AudioHandle StreamCreateFile(bool mem, const std::string& file, ByteCount offset,
                               ByteCount length, std::uint32_t flags) override;
  AudioHandle MusicLoad(bool mem, const std::string& file, ByteCount offset, ByteCount length,
                        std::uint32_t flags) override;
  AudioHandle StreamCreateURL(const std::string& url, ByteCount offset, std::uint32_t flags,
                              const std::string& saveFile) override;
  ConnectState StreamGetConnectState(AudioHandle handle) override;
  bool StreamPlay(AudioHandle handle, bool flush, std::uint32_t flags) override;
  bool MusicPlay(AudioHandle handle) override;
  bool StreamFree(AudioHandle handle) override;
  bool MusicFree(AudioHandle handle) override;
  ByteCount StreamGetLength(AudioHandle handle) override;
  ByteCount MusicGetLength(AudioHandle handle, bool playLength) override;
  std::optional<std::string> StreamGetTags(AudioHandle handle, int tags) override;
  ByteCount ChannelGetPosition(AudioHandle handle) override;
  double ChannelBytes2Seconds(AudioHandle handle, ByteCount bytes) override;
  ByteCount ChannelSeconds2Bytes(AudioHandle handle, double seconds) override;
  bool ChannelSetPosition(AudioHandle handle, ByteCount bytes) override;
  bool ChannelPause(AudioHandle handle) override;
  bool ChannelResume(AudioHandle handle) override;
  bool ChannelStop(AudioHandle handle) override;
  std::uint32_t ChannelGetLevel(AudioHandle handle) override;
  AudioHandle ChannelSetFX(AudioHandle handle, int type) override;
  bool FXSetParameters(AudioHandle fx, const ParamEqParameters& params) override;
  bool FXGetParameters(AudioHandle fx, ParamEqParameters& params) override;
  std::uint32_t ChannelGetBitRate(AudioHandle handle) override;
  bool ChannelHasEnded(AudioHandle handle) override;

 protected:
  void Record(std::string call) {
    if (logging) log_.push_back(std::move(call));
  }

 private:
  AudioHandle Open(FakeKind kind, const std::string& name, const FakeSource& source, bool isUrl);
  FakeChannel* FindKind(AudioHandle handle, FakeKind kind);
  void Release(AudioHandle handle);

  std::map<std::string, FakeSource> files_;
  std::map<std::string, FakeSource> urls_;
  std::map<AudioHandle, FakeChannel> channels_;
  std::map<AudioHandle, ParamEqParameters> fxParams_;
  std::vector<std::string> log_;
  AudioHandle nextHandle_ = 1;
  AudioHandle lastChannel_ = 0;
  std::uint32_t volume_ = 100;
  int globalMusics_ = 100;
  int globalSamples_ = 100;
  int globalStreams_ = 100;
  float bufferSeconds_ = 0.5f;
};

}  // namespace tonaro::fakes
