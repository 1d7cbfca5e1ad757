#pragma once

// The seam between the engine and whatever produces sound.
//
// TAudioEngine talks to sound only through this interface. The program hands
// it the real library (audio/lib/CreateAudioLibrary.h); tests hand it a fake.
//
// Conventions for every operation:
// - Handles are 32-bit unsigned; 0 means "no handle" or "failure".
// - Byte counts and positions count 16-bit stereo frames at 44100 Hz
//   (176,400 bytes a second) and are 64 bits wide, so that a long recording
//   neither wraps nor shows a wrong length.
// - Calls with handle 0, a freed handle, or a handle of the other kind
//   (a stream handle given to a Music* call, or the reverse) fail without
//   any effect.
// - Every operation is called from the thread that owns the engine (the GUI
//   thread). Operations return promptly, except StreamCreateURL without
//   StreamConnectInBackground, which blocks until the connection is playable
//   or has failed.

#include <cstdint>
#include <optional>
#include <string>

namespace tonaro {

using AudioHandle = std::uint32_t;  // stream, module or effect handle; 0 = none
using ByteCount = std::uint64_t;    // bytes of 16-bit stereo 44100 Hz audio

// The one output format: every source is converted to it, the device plays
// it, and byte counts and positions are counted in it.
namespace outputformat {
inline constexpr int Rate = 44100;
inline constexpr int Channels = 2;
inline constexpr ByteCount BytesPerFrame = 4;  // 16-bit stereo
inline constexpr ByteCount BytesPerSecond = Rate * BytesPerFrame;
}  // namespace outputformat

namespace audioflags {
// StreamCreateFile: effects may be installed on the stream.
inline constexpr std::uint32_t StreamAllowFx = 0x80;
// MusicLoad: effects may be installed on the module.
inline constexpr std::uint32_t MusicAllowFx = 0x1000;
// StreamCreateURL: ask the server for in-band metadata (stream titles).
inline constexpr std::uint32_t StreamWantMetadata = 0x400000;
// StreamCreateURL: return a handle at once and connect in the background
// (see StreamGetConnectState); the caller's thread never waits on a server.
inline constexpr std::uint32_t StreamConnectInBackground = 0x100000;
}  // namespace audioflags

// Where a stream opened with StreamConnectInBackground stands.
enum class ConnectState {
  None,        // no such stream (handle 0, freed, a module, an effect)
  Connecting,  // waiting for the server; plays nothing, position 0, no length yet
  Connected,   // playable like any stream (every stream not opened in the background)
  Failed,      // the connection failed or a deadline passed; plays nothing, free it
};

namespace tagtype {
// Response headers: NUL-terminated lines, the block ends with an empty line.
inline constexpr int HttpHeaders = 4;
// The latest metadata block: "StreamTitle='...';StreamUrl='...';".
inline constexpr int IcyMetadata = 5;
}  // namespace tagtype

namespace fxtype {
// One band of a parametric equalizer.
inline constexpr int ParamEq = 7;
}  // namespace fxtype

// Parameters of an equalizer band, three 32-bit floats in this order.
struct ParamEqParameters {
  float centerHz = 0.0f;
  float bandwidthSemitones = 0.0f;
  float gainDb = 0.0f;
};

class AudioLibrary {
 public:
  virtual ~AudioLibrary() = default;

  // --- device -------------------------------------------------------------

  // Opens output device `device` (-1: the system default, n >= 1: the n-th
  // device; 0, "no sound", is not offered) at `rate` Hz. The real library
  // always runs at 44100 Hz. `window` is the owner window (may be null).
  // Returns false when no device could be opened, or when one is open
  // already; every later open then fails.
  virtual bool Init(int device, std::uint32_t rate, std::uint32_t flags, void* window) = 0;
  // Start/stop the output, release the device. Harmless before Init.
  virtual bool Start() = 0;
  virtual bool Stop() = 0;
  virtual bool Free() = 0;
  // Length of the playback buffer of each channel, in seconds (0.15..2.0).
  // Returns the length now in force.
  virtual float SetBufferLength(float seconds) = 0;
  // Output volume, 0..100; above 100 fails without effect.
  virtual bool SetVolume(std::uint32_t volume) = 0;
  // Volumes of modules, samples and streams, each 0..100; a negative value
  // leaves that one as it is, one above 100 fails the call without effect.
  virtual bool SetGlobalVolumes(int musics, int samples, int streams) = 0;

  // --- opening sources ----------------------------------------------------

  // Opens a local file as a stream (MPEG, Ogg Vorbis, WAV). `mem` false means
  // `file` is a path; true means `file` holds the bytes themselves. `offset`
  // and `length` (0: to the end) select a part of them. Returns the stream
  // handle, or 0 when the file is not a stream the library can decode.
  virtual AudioHandle StreamCreateFile(bool mem, const std::string& file, ByteCount offset,
                                       ByteCount length, std::uint32_t flags) = 0;
  // Opens a local file as a tracker module. Returns the module handle or 0.
  virtual AudioHandle MusicLoad(bool mem, const std::string& file, ByteCount offset,
                                ByteCount length, std::uint32_t flags) = 0;
  // Opens an HTTP or FTP address. Blocks until the stream is playable or the
  // attempt has failed (deadlines bound the wait), unless `flags` holds
  // StreamConnectInBackground: then it returns a handle at once (0 only when
  // no device is open) and the stream connects by itself. `saveFile` empty: no copy
  // (the real library never writes one).
  // Returns the stream handle or 0.
  virtual AudioHandle StreamCreateURL(const std::string& url, ByteCount offset, std::uint32_t flags,
                                      const std::string& saveFile) = 0;
  // Where a stream stands; answers at once. A stream connecting in the
  // background takes its place as it is asked here: play, pause and stop
  // given to it meanwhile apply from then on, and freeing it cancels the
  // connection. Its tags are those that have come so far.
  virtual ConnectState StreamGetConnectState(AudioHandle handle) = 0;

  // --- playing and freeing ------------------------------------------------

  // Play starts a fresh channel; a paused or stopped one continues from its
  // position (as ChannelResume); one that has played to its end starts again
  // from the beginning, and so does any with `flush` true.
  virtual bool StreamPlay(AudioHandle handle, bool flush, std::uint32_t flags) = 0;
  virtual bool MusicPlay(AudioHandle handle) = 0;
  // Frees the source and the effects installed on it; safe while it plays.
  virtual bool StreamFree(AudioHandle handle) = 0;
  virtual bool MusicFree(AudioHandle handle) = 0;

  // --- length and tags ----------------------------------------------------

  // Decoded length in bytes; 0 when unknown (a live stream) or on failure.
  virtual ByteCount StreamGetLength(AudioHandle handle) = 0;
  // Playback length in bytes (`playLength` true); 0 on failure.
  virtual ByteCount MusicGetLength(AudioHandle handle, bool playLength) = 0;
  // Tags of a stream (see tagtype). nullopt when the stream has none of that
  // type, or for a bad handle. The bytes may hold NULs.
  virtual std::optional<std::string> StreamGetTags(AudioHandle handle, int tags) = 0;

  // --- channel (stream or module) -----------------------------------------

  // What the listener has heard so far, in bytes; at the end of a source it
  // equals the length. 0 on failure.
  virtual ByteCount ChannelGetPosition(AudioHandle handle) = 0;
  // Conversions for the channel; Bytes2Seconds gives a negative number and
  // Seconds2Bytes gives 0 for handle 0 or a freed handle.
  virtual double ChannelBytes2Seconds(AudioHandle handle, ByteCount bytes) = 0;
  virtual ByteCount ChannelSeconds2Bytes(AudioHandle handle, double seconds) = 0;
  // Seeks; what was buffered is dropped. Fails on network streams.
  virtual bool ChannelSetPosition(AudioHandle handle, ByteCount bytes) = 0;
  // Pause keeps the position; Stop silences the channel and keeps the
  // position; Resume continues a paused or stopped channel from there.
  // Pause on a stopped channel changes nothing. Pause and Resume of a channel
  // never played fail (Play starts it).
  virtual bool ChannelPause(AudioHandle handle) = 0;
  virtual bool ChannelResume(AudioHandle handle) = 0;
  virtual bool ChannelStop(AudioHandle handle) = 0;
  // Peak of the last ~20 ms heard, 0..32768: left in the low 16 bits, right
  // in the high 16 bits. 0 for a channel that is not playing (never started,
  // paused, stopped) and for handle 0 or a bad handle.
  virtual std::uint32_t ChannelGetLevel(AudioHandle handle) = 0;
  // Installs an effect of type `type` (see fxtype) on the channel; returns
  // the effect handle, 0 on failure.
  virtual AudioHandle ChannelSetFX(AudioHandle handle, int type) = 0;
  virtual bool FXSetParameters(AudioHandle fx, const ParamEqParameters& params) = 0;
  virtual bool FXGetParameters(AudioHandle fx, ParamEqParameters& params) = 0;
  // Bit rate of the source as users know it, in kilobits per second: the
  // compressed audio data rate of a local file (tags and pictures excluded),
  // the announced or measured rate of a network stream. 0 when unknown or
  // for a bad handle.
  virtual std::uint32_t ChannelGetBitRate(AudioHandle handle) = 0;
  // True when the channel has ended for good: its source has nothing more to
  // give (a file at its end; a network stream whose server closed or went
  // quiet and could not be reached again) and everything buffered has been
  // heard. False while there is more to come (also while a dropped stream
  // is being connected again, its gap playing as silence), for a channel
  // whose last audio is still buffered (paused or stopped before it was
  // heard), and for handle 0 or a bad handle. Answers at once.
  virtual bool ChannelHasEnded(AudioHandle handle) = 0;
};

}  // namespace tonaro
