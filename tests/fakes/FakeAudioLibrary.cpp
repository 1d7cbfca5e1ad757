/*
 * The fake stands in for the audio library. Tests script files and URLs, and each open copies a
 * scripted source into a channel under a fresh handle. The library methods then read and change
 * that channel state instead of decoding audio. When logging is on, every library call appends its
 * name and arguments as text to a log, which tests compare or search. Positions move only through
 * Advance, AdvanceBytes or the position setters. An unknown handle yields a neutral result (0,
 * false, nullopt, ConnectState::None or −1 seconds) rather than an error.
 */
#include "fakes/FakeAudioLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tonaro::fakes {

namespace {

// Call picks one of these overloads for each argument, so the argument's type decides its text,
// for example true/false for bool.
std::string Text(bool value) { return value ? "true" : "false"; }
std::string Text(int value) { return std::to_string(value); }
std::string Text(std::uint32_t value) { return std::to_string(value); }
std::string Text(ByteCount value) { return std::to_string(value); }
std::string Text(const std::string& value) { return value; }

// Floats the way a test writes them: 0.15, 2.5, 80.
std::string Text(double value) {
  // %g keeps six significant digits and switches to exponent form, so 1234567.0 would log as
  // 1.23457e+06.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}
// 0.151f widened to double is 0.150999…, and %g rounds it back to 0.151, matching the text a test
// writes.
std::string Text(float value) { return Text(static_cast<double>(value)); }

std::string Hex(std::uint32_t value) {
  // Flags are logged as hex without zero padding, for example 0x0 or 0x400.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", value);
  return buffer;
}

template <typename... Args>
std::string Call(const char* name, const Args&... args) {
  std::string out = name;
  out += '(';
  // The fold expression puts a comma before every argument after the first. So
  // Call("SetGlobalVolumes", 90, 90, 90) gives SetGlobalVolumes(90,90,90), and a call with no
  // arguments gives Name().
  bool first = true;
  ((out += (first ? "" : ","), out += Text(args), first = false), ...);
  out += ')';
  return out;
}

}  // namespace

// --- the script --------------------------------------------------------------

void FakeAudioLibrary::AddStreamFile(const std::string& path, ByteCount lengthBytes,
                                     std::uint32_t bitRate) {
  // Registering the same path again replaces its script. Open copies the source, so a channel
  // already open keeps its old values.
  FakeSource source;
  source.kind = FakeKind::Stream;
  source.lengthBytes = lengthBytes;
  source.bitRate = bitRate;
  files_[path] = source;
}

void FakeAudioLibrary::AddModuleFile(const std::string& path, ByteCount lengthBytes) {
  FakeSource source;
  source.kind = FakeKind::Module;
  source.lengthBytes = lengthBytes;
  files_[path] = source;
}

void FakeAudioLibrary::AddUrl(const std::string& url, FakeSource source) {
  // The kind is forced to Stream whatever the caller set, because StreamCreateURL only opens
  // streams.
  source.kind = FakeKind::Stream;
  urls_[url] = std::move(source);
}

// The pointer lets a test change a URL's script in place before that URL is opened.
FakeSource* FakeAudioLibrary::UrlScript(const std::string& url) {
  auto it = urls_.find(url);
  return it == urls_.end() ? nullptr : &it->second;
}

// --- channels and time ---------------------------------------------------------

bool FakeAudioLibrary::IsOpen(AudioHandle handle) const { return Find(handle) != nullptr; }

FakeChannel* FakeAudioLibrary::Find(AudioHandle handle) {
  auto it = channels_.find(handle);
  return it == channels_.end() ? nullptr : &it->second;
}

const FakeChannel* FakeAudioLibrary::Find(AudioHandle handle) const {
  auto it = channels_.find(handle);
  return it == channels_.end() ? nullptr : &it->second;
}

void FakeAudioLibrary::SetPosition(AudioHandle handle, ByteCount bytes) {
  // Unlike ChannelSetPosition, this is not logged and accepts any value, even one past the length
  // or on a URL channel.
  if (FakeChannel* channel = Find(handle)) channel->position = bytes;
}

void FakeAudioLibrary::SetPositionMs(AudioHandle handle, std::int64_t milliseconds) {
  SetPosition(handle, BytesOfMs(milliseconds));
}

void FakeAudioLibrary::Advance(std::int64_t milliseconds) { AdvanceBytes(BytesOfMs(milliseconds)); }

void FakeAudioLibrary::AdvanceBytes(ByteCount bytes) {
  // Only channels that are Playing and Connected move. A channel reaching a nonzero length is
  // pinned there and stopped. A channel with length 0, such as a live stream, never ends this way.
  for (auto& [handle, channel] : channels_) {
    if (channel.play != FakePlay::Playing || channel.connect != ConnectState::Connected) continue;
    channel.position += bytes;
    if (channel.source.lengthBytes > 0 && channel.position >= channel.source.lengthBytes) {
      channel.position = channel.source.lengthBytes;
      channel.play = FakePlay::Stopped;
    }
  }
}

void FakeAudioLibrary::FinishConnect(AudioHandle handle, bool made) {
  FakeChannel* channel = Find(handle);
  // Only a channel still Connecting changes, so a second call, or a call on a channel that never
  // connected, does nothing.
  if (channel && channel->connect == ConnectState::Connecting)
    channel->connect = made ? ConnectState::Connected : ConnectState::Failed;
}

void FakeAudioLibrary::SetLevel(AudioHandle handle, std::uint32_t level) {
  if (FakeChannel* channel = Find(handle)) channel->source.level = level;
}

void FakeAudioLibrary::SetBitRate(AudioHandle handle, std::uint32_t kbps) {
  if (FakeChannel* channel = Find(handle)) channel->source.bitRate = kbps;
}

void FakeAudioLibrary::EndChannel(AudioHandle handle) {
  // This only sets the flag that ChannelHasEnded reads. The play state and position stay as they
  // are.
  if (FakeChannel* channel = Find(handle)) channel->ended = true;
}

void FakeAudioLibrary::SetTags(AudioHandle handle, int type, std::optional<std::string> text) {
  FakeChannel* channel = Find(handle);
  if (!channel) return;
  // Passing nullopt removes that tag. Tag types other than these two are ignored.
  if (type == tagtype::HttpHeaders) channel->source.headers = std::move(text);
  if (type == tagtype::IcyMetadata) channel->source.metadata = std::move(text);
}

std::vector<std::string> FakeAudioLibrary::CallsSince(std::size_t start) const {
  // A start at or beyond the log's end gives an empty list. A start of 0 gives the whole log.
  if (start >= log_.size()) return {};
  return std::vector<std::string>(log_.begin() + static_cast<std::ptrdiff_t>(start), log_.end());
}

int FakeAudioLibrary::CountCalls(const std::string& name) const {
  // Adding "(" makes the match stop at the call's name. So "Stop" counts Stop() but not
  // ChannelStop(1), whose entry starts differently.
  const std::string prefix = name + "(";
  return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const std::string& call) {
    return call.compare(0, prefix.size(), prefix) == 0;
  }));
}

std::string FakeAudioLibrary::PointerText(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

AudioHandle FakeAudioLibrary::Open(FakeKind kind, const std::string& name, const FakeSource& source,
                                   bool isUrl) {
  // Channels and effects take numbers from the same counter, so adding an effect makes later
  // channel handles skip a number. The kind given here overrides the scripted kind.
  AudioHandle handle = nextHandle_++;
  FakeChannel channel;
  channel.source = source;
  channel.source.kind = kind;
  channel.name = name;
  channel.isUrl = isUrl;
  channels_[handle] = std::move(channel);
  lastChannel_ = handle;
  return handle;
}

FakeChannel* FakeAudioLibrary::FindKind(AudioHandle handle, FakeKind kind) {
  FakeChannel* channel = Find(handle);
  // A handle of the other kind counts as unknown. For example, StreamFree on a module handle
  // fails.
  return channel && channel->source.kind == kind ? channel : nullptr;
}

void FakeAudioLibrary::Release(AudioHandle handle) {
  FakeChannel* channel = Find(handle);
  if (!channel) return;
  // The effects' parameters are erased with the channel, so FX calls on them fail afterwards.
  for (AudioHandle fx : channel->effects) fxParams_.erase(fx);
  channels_.erase(handle);
}

// --- AudioLibrary ------------------------------------------------------------------

bool FakeAudioLibrary::Init(int device, std::uint32_t rate, std::uint32_t flags, void* window) {
  if (logging) Record(Call("Init", device, rate, flags, PointerText(window)));
  return initResult;
}

bool FakeAudioLibrary::Start() {
  if (logging) Record("Start()");
  return true;
}

bool FakeAudioLibrary::Stop() {
  if (logging) Record("Stop()");
  return true;
}

bool FakeAudioLibrary::Free() {
  if (logging) Record("Free()");
  return true;
}

float FakeAudioLibrary::SetBufferLength(float seconds) {
  if (logging) Record(Call("SetBufferLength", seconds));
  // The log keeps the requested seconds, while the stored and returned value is clamped to 0.15–2.
  bufferSeconds_ = std::clamp(seconds, 0.15f, 2.0f);
  return bufferSeconds_;
}

bool FakeAudioLibrary::SetVolume(std::uint32_t volume) {
  if (logging) Record(Call("SetVolume", volume));
  // A volume above 100 is logged but rejected, and the stored volume is left unchanged.
  if (volume > 100) return false;
  volume_ = volume;
  return true;
}

bool FakeAudioLibrary::SetGlobalVolumes(int musics, int samples, int streams) {
  if (logging) Record(Call("SetGlobalVolumes", musics, samples, streams));
  globalMusics_ = musics;
  globalSamples_ = samples;
  globalStreams_ = streams;
  return true;
}

AudioHandle FakeAudioLibrary::StreamCreateFile(bool mem, const std::string& file, ByteCount offset,
                                               ByteCount length, std::uint32_t flags) {
  if (logging) Record(Call("StreamCreateFile", mem, file, offset, length, Hex(flags)));
  // The failure flag is checked after logging and is used up by exactly one call. Beyond that, a
  // memory open, an unknown path or a path scripted as a module all give 0.
  if (failNextStreamCreateFile) {
    failNextStreamCreateFile = false;
    return 0;
  }
  auto it = files_.find(file);
  if (mem || it == files_.end() || it->second.kind != FakeKind::Stream) return 0;
  return Open(FakeKind::Stream, file, it->second, false);
}

AudioHandle FakeAudioLibrary::MusicLoad(bool mem, const std::string& file, ByteCount offset,
                                        ByteCount length, std::uint32_t flags) {
  if (logging) Record(Call("MusicLoad", mem, file, offset, length, Hex(flags)));
  if (failNextMusicLoad) {
    failNextMusicLoad = false;
    return 0;
  }
  auto it = files_.find(file);
  if (mem || it == files_.end() || it->second.kind != FakeKind::Module) return 0;
  return Open(FakeKind::Module, file, it->second, false);
}

AudioHandle FakeAudioLibrary::StreamCreateURL(const std::string& url, ByteCount offset,
                                              std::uint32_t flags, const std::string& saveFile) {
  if (logging) Record(Call("StreamCreateURL", url, offset, Hex(flags), saveFile));
  // The hook runs before the failure check, so it sees calls that then fail.
  if (onStreamCreateURL) onStreamCreateURL(url);
  if (failNextStreamCreateURL) {
    failNextStreamCreateURL = false;
    return 0;
  }
  auto it = urls_.find(url);
  if (it == urls_.end()) return 0;
  const AudioHandle handle = Open(FakeKind::Stream, url, it->second, true);
  // A scripted late connection takes effect only when the caller asks for a background connect.
  // The channel then stays Connecting until FinishConnect.
  if (it->second.connectsLater && (flags & audioflags::StreamConnectInBackground) != 0)
    channels_[handle].connect = ConnectState::Connecting;
  return handle;
}

ConnectState FakeAudioLibrary::StreamGetConnectState(AudioHandle handle) {
  if (logging) Record(Call("StreamGetConnectState", handle));
  const FakeChannel* channel = FindKind(handle, FakeKind::Stream);
  return channel ? channel->connect : ConnectState::None;
}

bool FakeAudioLibrary::StreamPlay(AudioHandle handle, bool flush, std::uint32_t flags) {
  if (logging) Record(Call("StreamPlay", handle, flush, flags));
  FakeChannel* channel = FindKind(handle, FakeKind::Stream);
  if (!channel) return false;
  // With flush set, playback restarts from 0. Without it, playback continues from the kept
  // position.
  if (flush) channel->position = 0;
  channel->play = FakePlay::Playing;
  return true;
}

bool FakeAudioLibrary::MusicPlay(AudioHandle handle) {
  if (logging) Record(Call("MusicPlay", handle));
  FakeChannel* channel = FindKind(handle, FakeKind::Module);
  if (!channel) return false;
  channel->play = FakePlay::Playing;
  return true;
}

bool FakeAudioLibrary::StreamFree(AudioHandle handle) {
  if (logging) Record(Call("StreamFree", handle));
  if (!FindKind(handle, FakeKind::Stream)) return false;
  Release(handle);
  return true;
}

bool FakeAudioLibrary::MusicFree(AudioHandle handle) {
  if (logging) Record(Call("MusicFree", handle));
  if (!FindKind(handle, FakeKind::Module)) return false;
  Release(handle);
  return true;
}

ByteCount FakeAudioLibrary::StreamGetLength(AudioHandle handle) {
  if (logging) Record(Call("StreamGetLength", handle));
  FakeChannel* channel = FindKind(handle, FakeKind::Stream);
  return channel ? channel->source.lengthBytes : 0;
}

ByteCount FakeAudioLibrary::MusicGetLength(AudioHandle handle, bool playLength) {
  if (logging) Record(Call("MusicGetLength", handle, playLength));
  FakeChannel* channel = FindKind(handle, FakeKind::Module);
  // Only the play length is scripted; asking for the other length gives 0.
  return channel && playLength ? channel->source.lengthBytes : 0;
}

std::optional<std::string> FakeAudioLibrary::StreamGetTags(AudioHandle handle, int tags) {
  if (logging) Record(Call("StreamGetTags", handle, tags));
  FakeChannel* channel = FindKind(handle, FakeKind::Stream);
  // A stream still connecting has heard nothing from its server.
  if (!channel || channel->connect == ConnectState::Connecting) return std::nullopt;
  if (tags == tagtype::HttpHeaders) return channel->source.headers;
  if (tags == tagtype::IcyMetadata) return channel->source.metadata;
  return std::nullopt;
}

ByteCount FakeAudioLibrary::ChannelGetPosition(AudioHandle handle) {
  if (logging) Record(Call("ChannelGetPosition", handle));
  FakeChannel* channel = Find(handle);
  return channel ? channel->position : 0;
}

// Returns −1 for an unknown handle. If set, the test's bytes2Seconds hook replaces the plain bytes
// / kBytesPerSecond conversion.
double FakeAudioLibrary::ChannelBytes2Seconds(AudioHandle handle, ByteCount bytes) {
  if (logging) Record(Call("ChannelBytes2Seconds", handle, bytes));
  if (!Find(handle)) return -1.0;
  if (bytes2Seconds) return bytes2Seconds(handle, bytes);
  return static_cast<double>(bytes) / kBytesPerSecond;
}

ByteCount FakeAudioLibrary::ChannelSeconds2Bytes(AudioHandle handle, double seconds) {
  if (logging) Record(Call("ChannelSeconds2Bytes", handle, seconds));
  // !(seconds > 0) also catches NaN, so negative, zero and NaN times all give 0. Otherwise, for
  // example, 2.5 s gives floor(110250) × 4 = 441000 bytes.
  if (!Find(handle) || !(seconds > 0.0)) return 0;
  // Whole 4-byte frames, as the real library gives.
  return static_cast<ByteCount>(std::floor(seconds * 44100.0)) * 4;
}

bool FakeAudioLibrary::ChannelSetPosition(AudioHandle handle, ByteCount bytes) {
  if (logging) Record(Call("ChannelSetPosition", handle, bytes));
  FakeChannel* channel = Find(handle);
  // URL channels cannot seek. A seek past a nonzero length fails, while a seek exactly to the
  // length succeeds.
  if (!channel || channel->isUrl) return false;
  if (channel->source.lengthBytes > 0 && bytes > channel->source.lengthBytes) return false;
  channel->position = bytes;
  return true;
}

bool FakeAudioLibrary::ChannelPause(AudioHandle handle) {
  if (logging) Record(Call("ChannelPause", handle));
  FakeChannel* channel = Find(handle);
  // Pausing a channel that is not playing fails and leaves its state unchanged.
  if (!channel || channel->play != FakePlay::Playing) return false;
  channel->play = FakePlay::Paused;
  return true;
}

bool FakeAudioLibrary::ChannelResume(AudioHandle handle) {
  if (logging) Record(Call("ChannelResume", handle));
  FakeChannel* channel = Find(handle);
  // Only a channel that was never played refuses to resume. A Stopped or Paused channel resumes
  // from its kept position.
  if (!channel || channel->play == FakePlay::Idle) return false;
  channel->play = FakePlay::Playing;
  return true;
}

bool FakeAudioLibrary::ChannelStop(AudioHandle handle) {
  if (logging) Record(Call("ChannelStop", handle));
  FakeChannel* channel = Find(handle);
  if (!channel) return false;
  // Stopping keeps the channel open and its position unchanged, and it succeeds even if the
  // channel is already stopped.
  channel->play = FakePlay::Stopped;
  return true;
}

std::uint32_t FakeAudioLibrary::ChannelGetLevel(AudioHandle handle) {
  if (logging) Record(Call("ChannelGetLevel", handle));
  FakeChannel* channel = Find(handle);
  return channel ? channel->source.level : 0;
}

AudioHandle FakeAudioLibrary::ChannelSetFX(AudioHandle handle, int type) {
  if (logging) Record(Call("ChannelSetFX", handle, type));
  FakeChannel* channel = Find(handle);
  // Only a parametric EQ is accepted, and only while acceptFx is set. A new effect starts with
  // default parameters.
  if (!channel || !acceptFx || type != fxtype::ParamEq) return 0;
  AudioHandle fx = nextHandle_++;
  channel->effects.push_back(fx);
  fxParams_[fx] = ParamEqParameters{};
  return fx;
}

bool FakeAudioLibrary::FXSetParameters(AudioHandle fx, const ParamEqParameters& params) {
  if (logging)
    Record(Call("FXSetParameters", fx, params.centerHz, params.bandwidthSemitones, params.gainDb));
  auto it = fxParams_.find(fx);
  if (it == fxParams_.end()) return false;
  it->second = params;
  return true;
}

bool FakeAudioLibrary::FXGetParameters(AudioHandle fx, ParamEqParameters& params) {
  if (logging) Record(Call("FXGetParameters", fx));
  auto it = fxParams_.find(fx);
  if (it == fxParams_.end()) return false;
  params = it->second;
  return true;
}

std::uint32_t FakeAudioLibrary::ChannelGetBitRate(AudioHandle handle) {
  if (logging) Record(Call("ChannelGetBitRate", handle));
  FakeChannel* channel = Find(handle);
  return channel ? channel->source.bitRate : 0;
}

// A channel counts as ended if EndChannel marked it, or if its position reached a nonzero length.
// A live stream with length 0 ends only through EndChannel.
bool FakeAudioLibrary::ChannelHasEnded(AudioHandle handle) {
  if (logging) Record(Call("ChannelHasEnded", handle));
  const FakeChannel* channel = Find(handle);
  if (!channel) return false;
  const ByteCount length = channel->source.lengthBytes;
  return channel->ended || (length > 0 && channel->position >= length);
}

}  // namespace tonaro::fakes
