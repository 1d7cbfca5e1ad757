#include "audio/lib/RealAudioLibrary.h"

#include <algorithm>
#include <cmath>

#include "audio/lib/decoders/OpenFileDecoder.h"
#include "audio/lib/net/OpenUrl.h"
#include "audio/lib/output/SystemOutputs.h"

namespace tonaro::audiolib {

namespace {

constexpr float kMinBufferSeconds = 0.15f;
constexpr float kMaxBufferSeconds = 2.0f;

std::unique_ptr<ByteSource> OpenLocalSource(bool mem, const std::string& file, ByteCount offset,
                                            ByteCount length) {
  if (!mem) {
    return OpenFileSource(file, offset, length);
  }
  if (offset > file.size()) {
    return nullptr;
  }
  const std::size_t available = file.size() - static_cast<std::size_t>(offset);
  const std::size_t take =
      length == 0 ? available : static_cast<std::size_t>(std::min<ByteCount>(length, available));
  const auto* begin = reinterpret_cast<const std::uint8_t*>(file.data()) + offset;
  return OpenMemorySource(std::vector<std::uint8_t>(begin, begin + take));
}

}  // namespace

RealAudioLibrary::RealAudioLibrary() : RealAudioLibrary(std::make_unique<SystemOutputs>()) {}

RealAudioLibrary::RealAudioLibrary(std::unique_ptr<OutputDrivers> outputs)
    : device_(mixer_, std::move(outputs)) {}

RealAudioLibrary::~RealAudioLibrary() { Free(); }

bool RealAudioLibrary::Init(int device, std::uint32_t, std::uint32_t, void*) {
  // The output always runs at 44100 Hz: every source is converted to it.
  if (device_.isOpen() || device == 0 || device < -1) {
    return false;
  }
  if (!device_.open(device == -1 ? -1 : device - 1)) {
    return false;
  }
  decodeThread_ =
      std::make_unique<DecodeThread>(bufferFrames(), [this] { return suspendWhenIdle(); });
  device_.start();
  return true;
}

bool RealAudioLibrary::Start() {
  if (!device_.isOpen()) {
    return false;
  }
  device_.start();
  return true;
}

bool RealAudioLibrary::Stop() {
  if (!device_.isOpen()) {
    return false;
  }
  device_.stop();
  return true;
}

bool RealAudioLibrary::Free() {
  if (!device_.isOpen()) {
    return false;
  }
  device_.close();  // no callback runs after this
  mixer_.clear();
  decodeThread_.reset();
  effects_.clear();
  channels_.clear();
  connecting_.clear();
  return true;
}

float RealAudioLibrary::SetBufferLength(float seconds) {
  if (std::isfinite(seconds)) {
    bufferSeconds_ = std::clamp(seconds, kMinBufferSeconds, kMaxBufferSeconds);
    if (decodeThread_ != nullptr) {
      decodeThread_->setBufferFrames(bufferFrames());
    }
  }
  return bufferSeconds_;
}

bool RealAudioLibrary::SetVolume(std::uint32_t volume) {
  if (volume > 100) {
    return false;
  }
  device_.setGain(VolumeToGain(static_cast<int>(volume)));
  return true;
}

bool RealAudioLibrary::SetGlobalVolumes(int musics, int /*samples: there are none*/, int streams) {
  if (musics > 100 || streams > 100) {
    return false;
  }
  // A negative value leaves that volume as it is.
  if (musics >= 0) {
    mixer_.setModuleGain(VolumeToGain(musics));
  }
  if (streams >= 0) {
    mixer_.setStreamGain(VolumeToGain(streams));
  }
  return true;
}

AudioHandle RealAudioLibrary::StreamCreateFile(bool mem, const std::string& file, ByteCount offset,
                                               ByteCount length, std::uint32_t flags) {
  if (!device_.isOpen()) {
    return 0;
  }
  auto decoder = OpenStreamDecoder(OpenLocalSource(mem, file, offset, length));
  return adopt(std::move(decoder), (flags & audioflags::StreamAllowFx) != 0);
}

AudioHandle RealAudioLibrary::MusicLoad(bool mem, const std::string& file, ByteCount offset,
                                        ByteCount length, std::uint32_t flags) {
  if (!device_.isOpen()) {
    return 0;
  }
  auto decoder = OpenModuleSourceDecoder(OpenLocalSource(mem, file, offset, length));
  return adopt(std::move(decoder), (flags & audioflags::MusicAllowFx) != 0);
}

AudioHandle RealAudioLibrary::StreamCreateURL(const std::string& url, ByteCount,
                                              std::uint32_t flags, const std::string&) {
  if (!device_.isOpen()) {
    return 0;
  }
  UrlOptions options;
  options.wantMetadata = (flags & audioflags::StreamWantMetadata) != 0;
  const bool allowEffects = (flags & audioflags::StreamAllowFx) != 0;
  if ((flags & audioflags::StreamConnectInBackground) != 0) {
    const AudioHandle handle = newHandle();
    connecting_.start(handle, url, options, allowEffects);
    return handle;
  }
  auto decoder = OpenUrlDecoder(url, options);
  if (decoder != nullptr && decoder->isModule()) {
    return 0;
  }
  return adopt(std::move(decoder), allowEffects);
}

ConnectState RealAudioLibrary::StreamGetConnectState(AudioHandle handle) {
  ConnectingStreams::Connected connected;
  const ConnectState state = connecting_.poll(handle, connected);
  if (state == ConnectState::None) {
    return find(handle, Kind::Stream) != nullptr ? ConnectState::Connected : ConnectState::None;
  }
  if (state == ConnectState::Connected) {
    install(handle, std::move(connected.decoder), connected.allowEffects);
    if (connected.play) {
      StreamPlay(handle, false, 0);
    }
  }
  return state;
}

AudioHandle RealAudioLibrary::newHandle() {
  do {
    ++lastHandle_;
  } while (lastHandle_ == 0 || channels_.count(lastHandle_) != 0 ||
           effects_.count(lastHandle_) != 0 || connecting_.contains(lastHandle_));
  return lastHandle_;
}

AudioHandle RealAudioLibrary::adopt(std::unique_ptr<Decoder> decoder, bool allowEffects) {
  if (decoder == nullptr) {
    return 0;
  }
  const AudioHandle handle = newHandle();
  install(handle, std::move(decoder), allowEffects);
  return handle;
}

void RealAudioLibrary::install(AudioHandle handle, std::unique_ptr<Decoder> decoder,
                               bool allowEffects) {
  // A ring holds the buffer length set when it opens, and one period more. It
  // is never reallocated under the callback: a longer buffer set later
  // applies to the channels opened after it. (A ring for the longest buffer,
  // 2 s, would keep 0.75 MB resident per channel for a length the player
  // never sets.)
  const std::size_t ringFrames = bufferFrames() + OutputDevice::kPeriodFrames;
  auto channel = std::make_unique<Channel>(std::move(decoder), allowEffects, ringFrames);
  Channel* added = channel.get();
  channels_[handle] = std::move(channel);
  decodeThread_->add(added);
}

Channel* RealAudioLibrary::find(AudioHandle handle, Kind kind) const {
  const auto it = channels_.find(handle);
  if (it == channels_.end()) {
    return nullptr;
  }
  Channel* channel = it->second.get();
  if ((kind == Kind::Stream && channel->isModule()) ||
      (kind == Kind::Module && !channel->isModule())) {
    return nullptr;
  }
  return channel;
}

std::size_t RealAudioLibrary::bufferFrames() const {
  // The device takes a whole period at once: a shorter buffer would leave
  // each callback short of frames, and the decoder needs a period to refill.
  const auto frames = static_cast<std::size_t>(std::lround(bufferSeconds_ * outputformat::Rate));
  return std::max(frames, 2 * OutputDevice::kPeriodFrames);
}

DeviceTiming RealAudioLibrary::timing() const { return mixer_.timing(device_.clockNs()); }

bool RealAudioLibrary::othersPlaying(const Channel* channel) const {
  return std::any_of(channels_.begin(), channels_.end(), [&](const auto& entry) {
    return entry.second.get() != channel && entry.second->state() == PlayState::Playing;
  });
}

std::size_t RealAudioLibrary::primeFrames(const Channel* channel) const {
  // A dropped server buffer is asked for again at once, whole: it must hold
  // the new sound, not the silence of a ring not yet refilled.
  if (!device_.isServerStream() || othersPlaying(channel) ||
      channel->state() != PlayState::Playing) {
    return 0;
  }
  return OutputDevice::kServerBufferFrames;
}

CallbackBarrier& RealAudioLibrary::dropBarrier(const Channel* channel) {
  // What the server holds of a channel that goes or jumps is dropped, unless
  // another channel's sound is in it too.
  return othersPlaying(channel) ? static_cast<CallbackBarrier&>(device_) : device_.flushing();
}

bool RealAudioLibrary::play(AudioHandle handle, Kind kind, bool restart) {
  Channel* channel = find(handle, kind);
  if (channel == nullptr) {
    return false;
  }
  // Playing a channel that has played to its end starts it again.
  if (restart || channel->finished(timing())) {
    channel->seek(0, dropBarrier(channel), primeFrames(channel));
  }
  return startPlaying(channel);
}

bool RealAudioLibrary::startPlaying(Channel* channel) {
  if (!mixer_.add(channel)) {
    return false;
  }
  // Playing first, then the device: a suspend checks the states under the
  // device's lock, so it either sees this channel or is over before resume().
  const PlayState before = channel->state();
  if (device_.isServerStream()) {
    // The server stream asks for its whole buffer as it starts (or is
    // flushed): a new channel's ring may not be filled yet.
    channel->prime(OutputDevice::kServerBufferFrames);
  }

  if (othersPlaying(channel)) {
    channel->setState(PlayState::Playing);
  } else {
    // Only silence can be queued: the sound starts at once.
    device_.flushUnlessHeld([&] { channel->setState(PlayState::Playing); });
  }
  if (!device_.resume()) {
    channel->setState(before);
    return false;
  }
  decodeThread_->wake();
  return true;
}

bool RealAudioLibrary::suspendWhenIdle() {
  return device_.suspendIf([this] { return !mixer_.anyAudible(timing()); });
}

bool RealAudioLibrary::StreamPlay(AudioHandle handle, bool flush, std::uint32_t) {
  if (connecting_.contains(handle)) {
    return connecting_.play(handle);
  }
  return play(handle, Kind::Stream, flush);
}

bool RealAudioLibrary::MusicPlay(AudioHandle handle) { return play(handle, Kind::Module, false); }

bool RealAudioLibrary::release(AudioHandle handle, Kind kind) {
  const auto it = channels_.find(handle);
  if (find(handle, kind) == nullptr) {
    return false;
  }
  Channel* channel = it->second.get();
  // Nothing else plays: the output is held until the next play.
  mixer_.remove(channel, othersPlaying(channel) ? static_cast<CallbackBarrier&>(device_)
                                                : device_.flushingAndHolding());
  decodeThread_->remove(channel);
  std::erase_if(effects_, [&](const auto& effect) { return effect.second.channel == handle; });
  channels_.erase(it);
  return true;
}

bool RealAudioLibrary::StreamFree(AudioHandle handle) {
  if (connecting_.contains(handle)) {
    connecting_.free(handle);
    return true;
  }
  return release(handle, Kind::Stream);
}

bool RealAudioLibrary::MusicFree(AudioHandle handle) { return release(handle, Kind::Module); }

ByteCount RealAudioLibrary::StreamGetLength(AudioHandle handle) {
  const Channel* channel = find(handle, Kind::Stream);
  return channel == nullptr ? 0 : channel->lengthFrames() * outputformat::BytesPerFrame;
}

ByteCount RealAudioLibrary::MusicGetLength(AudioHandle handle, bool) {
  const Channel* channel = find(handle, Kind::Module);
  return channel == nullptr ? 0 : channel->lengthFrames() * outputformat::BytesPerFrame;
}

std::optional<std::string> RealAudioLibrary::StreamGetTags(AudioHandle handle, int tags) {
  if (connecting_.contains(handle)) {
    return connecting_.tags(handle, tags);
  }
  const Channel* channel = find(handle, Kind::Stream);
  if (channel == nullptr) {
    return std::nullopt;
  }
  return channel->tags(tags);
}

ByteCount RealAudioLibrary::ChannelGetPosition(AudioHandle handle) {
  const Channel* channel = find(handle, Kind::Any);
  return channel == nullptr ? 0 : channel->positionFrames(timing()) * outputformat::BytesPerFrame;
}

double RealAudioLibrary::ChannelBytes2Seconds(AudioHandle handle, ByteCount bytes) {
  if (find(handle, Kind::Any) == nullptr) {
    return -1.0;
  }
  return static_cast<double>(bytes) / static_cast<double>(outputformat::BytesPerSecond);
}

ByteCount RealAudioLibrary::ChannelSeconds2Bytes(AudioHandle handle, double seconds) {
  if (find(handle, Kind::Any) == nullptr || !std::isfinite(seconds) || seconds <= 0.0) {
    return 0;
  }
  constexpr double kLongest = 1e9;  // seconds; keeps the product far from overflow
  const auto frames = static_cast<ByteCount>(std::min(seconds, kLongest) * outputformat::Rate);
  return frames * outputformat::BytesPerFrame;
}

bool RealAudioLibrary::ChannelSetPosition(AudioHandle handle, ByteCount bytes) {
  Channel* channel = find(handle, Kind::Any);
  if (channel == nullptr) {
    return false;
  }
  const std::uint64_t frame = bytes / outputformat::BytesPerFrame;
  if (channel->lengthFrames() != 0 && frame > channel->lengthFrames()) {
    return false;
  }
  if (!channel->seek(frame, dropBarrier(channel), primeFrames(channel))) {
    return false;
  }
  decodeThread_->wake();
  return true;
}

bool RealAudioLibrary::ChannelPause(AudioHandle handle) {
  if (connecting_.contains(handle)) {
    return connecting_.pause(handle);
  }
  Channel* channel = find(handle, Kind::Any);
  if (channel == nullptr) {
    return false;
  }
  switch (channel->state()) {
    case PlayState::Playing:
      if (othersPlaying(channel)) {
        channel->setState(PlayState::Paused);
      } else {
        // The server stops at once and keeps what it holds for the resume.
        device_.hold([&] { channel->setState(PlayState::Paused); });
      }
      return true;
    case PlayState::Paused:
      return true;
    case PlayState::Fresh:
    case PlayState::Stopped:
      return false;  // nothing plays, nothing to hold
  }
  return false;
}

bool RealAudioLibrary::ChannelResume(AudioHandle handle) {
  if (connecting_.contains(handle)) {
    return connecting_.play(handle);
  }
  Channel* channel = find(handle, Kind::Any);
  if (channel == nullptr) {
    return false;
  }
  switch (channel->state()) {
    case PlayState::Playing:
      return true;
    case PlayState::Paused:
    case PlayState::Stopped:
      return startPlaying(channel);
    case PlayState::Fresh:
      return false;  // never started: Play starts it
  }
  return false;
}

bool RealAudioLibrary::ChannelStop(AudioHandle handle) {
  if (connecting_.contains(handle)) {
    connecting_.stop(handle);
    return true;
  }
  Channel* channel = find(handle, Kind::Any);
  if (channel == nullptr) {
    return false;
  }
  const PlayState before = channel->state();
  if (othersPlaying(channel) || before == PlayState::Fresh || before == PlayState::Stopped) {
    channel->setState(PlayState::Stopped);
    return true;
  }
  const std::uint64_t heard = channel->positionFrames(timing());
  // Nothing else plays: the output is held empty, and playing on is heard
  // at once.
  if (device_.flush([&] { channel->setState(PlayState::Stopped); }, true)) {
    // Playing on goes on from what was heard, not from what was dropped
    // (a source that cannot seek goes on after the gap).
    channel->seek(heard, device_);
  }
  return true;
}

std::uint32_t RealAudioLibrary::ChannelGetLevel(AudioHandle handle) {
  const Channel* channel = find(handle, Kind::Any);
  // While the output waits for a sound server that went away, the last
  // sound heard is not shown on as if it went on.
  return channel == nullptr || device_.silent() ? 0 : channel->level(timing());
}

AudioHandle RealAudioLibrary::ChannelSetFX(AudioHandle handle, int type) {
  Channel* channel = find(handle, Kind::Any);
  if (channel == nullptr || type != fxtype::ParamEq || !channel->allowsEffects()) {
    return 0;
  }
  const auto band = channel->addEqBand();
  if (!band) {
    return 0;
  }
  const AudioHandle fx = newHandle();
  effects_[fx] = Effect{handle, *band};
  return fx;
}

bool RealAudioLibrary::FXSetParameters(AudioHandle fx, const ParamEqParameters& params) {
  const auto it = effects_.find(fx);
  Channel* channel = it == effects_.end() ? nullptr : find(it->second.channel, Kind::Any);
  return channel != nullptr && channel->setEqBand(it->second.band, params);
}

bool RealAudioLibrary::FXGetParameters(AudioHandle fx, ParamEqParameters& params) {
  const auto it = effects_.find(fx);
  Channel* channel = it == effects_.end() ? nullptr : find(it->second.channel, Kind::Any);
  return channel != nullptr && channel->eqBand(it->second.band, params);
}

std::uint32_t RealAudioLibrary::ChannelGetBitRate(AudioHandle handle) {
  const Channel* channel = find(handle, Kind::Any);
  return channel == nullptr ? 0 : channel->bitRateKbps();
}

bool RealAudioLibrary::ChannelHasEnded(AudioHandle handle) {
  const Channel* channel = find(handle, Kind::Any);
  return channel != nullptr && channel->finished(timing());
}

}  // namespace tonaro::audiolib
