#pragma once

// The real AudioLibrary: a handle table of channels over the output device,
// the mixer and the decode thread, and the network streams still connecting.

#include <map>
#include <memory>

#include "audio/AudioLibrary.h"
#include "audio/lib/Channel.h"
#include "audio/lib/ConnectingStreams.h"
#include "audio/lib/DecodeThread.h"
#include "audio/lib/Mixer.h"
#include "audio/lib/output/OutputDevice.h"

namespace tonaro::audiolib {

class RealAudioLibrary final : public AudioLibrary {
 public:
  // The system's outputs (our own PulseAudio stream or SDL2).
  RealAudioLibrary();
  // Plays through `outputs` (tests: the null output).
  explicit RealAudioLibrary(std::unique_ptr<OutputDrivers> outputs);
  ~RealAudioLibrary() override;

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

  // For tests: the output is active right now (it is suspended while
  // nothing plays), it is our own sound-server stream, and how often the
  // decode thread has woken.
  bool deviceActive() const { return device_.isActive(); }
  bool serverStream() const { return device_.isServerStream(); }
  std::uint64_t decodePasses() const { return decodeThread_ ? decodeThread_->passes() : 0; }
  // After Init: how long the device stays open after the last sound.
  void setIdleDelay(std::chrono::milliseconds delay) {
    if (decodeThread_) {
      decodeThread_->setIdleDelay(delay);
    }
  }
  // After Init: returns once the decode thread has gone through every
  // channel after this call (rings topped up, idle checked if due).
  void settle() {
    if (decodeThread_) {
      decodeThread_->settle();
    }
  }

 private:
  enum class Kind { Any, Stream, Module };
  struct Effect {
    AudioHandle channel = 0;
    std::size_t band = 0;
  };

  Channel* find(AudioHandle handle, Kind kind) const;
  AudioHandle newHandle();
  AudioHandle adopt(std::unique_ptr<Decoder> decoder, bool allowEffects);
  void install(AudioHandle handle, std::unique_ptr<Decoder> decoder, bool allowEffects);
  bool play(AudioHandle handle, Kind kind, bool restart);
  // Makes `channel` play, resuming the device for it.
  bool startPlaying(Channel* channel);
  // Decode thread: closes the device when nothing is left to hear.
  bool suspendWhenIdle();
  bool release(AudioHandle handle, Kind kind);
  // Another channel than `channel` plays.
  bool othersPlaying(const Channel* channel) const;
  // The barrier for dropping `channel`'s buffered sound.
  CallbackBarrier& dropBarrier(const Channel* channel);
  // Frames a seek of `channel` decodes before it returns.
  std::size_t primeFrames(const Channel* channel) const;
  std::size_t bufferFrames() const;
  DeviceTiming timing() const;

  Mixer mixer_;
  OutputDevice device_;
  std::unique_ptr<DecodeThread> decodeThread_;
  // The channels' only owner: freed here, on the library's thread (Channel.h).
  std::map<AudioHandle, std::unique_ptr<Channel>> channels_;
  std::map<AudioHandle, Effect> effects_;
  ConnectingStreams connecting_;
  AudioHandle lastHandle_ = 0;
  float bufferSeconds_ = 0.5f;
};

}  // namespace tonaro::audiolib
