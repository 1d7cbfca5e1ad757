#pragma once

// TAudioEngine: the program's only gateway to sound. It owns at most one open
// source (the channel), starts, pauses, stops and seeks it, reports position,
// length and play state in milliseconds, installs a flat ten-band equalizer
// on local sources, and watches for the end of a local track.
//
// Everything runs on the thread that owns the engine; the library decodes on
// threads of its own that the engine never sees.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioLibrary.h"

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
  // Initialises the output device through `library` and starts the watch.
  // The library must outlive the engine.
  TAudioEngine(AudioLibrary& library, WindowHandle windowHandle);
  virtual ~TAudioEngine();
  TAudioEngine(const TAudioEngine&) = delete;
  TAudioEngine& operator=(const TAudioEngine&) = delete;

  void PlayFile(const std::string& Source);
  void PlayURL(const std::string& Url);
  void Pause();
  void Resume();
  void Stop();

  // Milliseconds, truncated, never negative.
  std::int32_t GetPosition();
  std::int32_t GetLength();
  void SetPosition(std::int32_t Milliseconds);

  void SetOutputVolume(std::int32_t Volume);
  void SetGlobalVolume(std::int32_t Volume);

  bool IsPlayableFile(const std::string& Name) const;
  virtual std::string GetFilter() const;

  void GetLevels(std::int32_t& Right, std::int32_t& Left);
  std::int32_t GetBitRate();

  // Display title of a source: a file's name without folder and extension,
  // or for a network address a title built from its stream tags.
  std::string GetTitle(const std::string& Source);
  // Reads icy-name, icy-url and the song title. An empty Url means the
  // current channel; outputs whose source is missing keep their value.
  void GetStreamTags(const std::string& Url, std::string& Name, std::string& StationUrl,
                     std::string& StreamTitle);

  void InitDevice(std::int32_t DeviceNumber);
  void SetBufferLength(std::int32_t Milliseconds);
  void SetupEqualizer();
  void ApplyEqualizerGains();
  // The end-of-track watch; runs from WatchTimer.
  void CheckTrackEnd();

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
  std::unique_ptr<QTimer> WatchTimer;

 protected:
  AudioLibrary& Library() { return library_; }

 private:
  AudioLibrary& library_;
};

// Index of the last line that contains Key (ASCII letters compared without
// case), -1 when none does.
int FindTagLine(const std::vector<std::string>& Lines, const std::string& Key);
// The text after the first ":" of Line, untrimmed; the whole line without ":".
std::string TagValue(const std::string& Line);

}  // namespace tonaro
