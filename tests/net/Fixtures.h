#pragma once

// Audio made by the tests themselves: a sine encoded with lame, oggenc, opusenc and flac,
// and the ICY framing a station puts around it.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "audio/lib/Decoder.h"

namespace tonaro::nettest {

// 16 s of a 440 Hz sine, 44100 Hz stereo, 128 kbit/s CBR MP3.
const std::string& Mp3Sine();
constexpr double kMp3Seconds = 16.0;
// 4 s of sine, 44100 Hz stereo Ogg Vorbis.
const std::string& OggSine();
// Two Ogg Vorbis streams chained: 2 s at 44100 Hz stereo titled "Artist A" /
// "First Song", then 2 s at 22050 Hz mono titled "Second's Song" (no artist).
const std::string& ChainedOgg();

// 4 s of sine, stereo Ogg Opus (decoded at 48000 Hz).
const std::string& OpusSine();
// Two Ogg Opus streams chained: 2 s stereo titled "Artist O" / "Opus One",
// then 2 s mono (made from 24000 Hz) titled "Opus Two".
const std::string& ChainedOpus();
// 2 s of sine, 44100 Hz stereo FLAC in Ogg, titled "Flac Artist" / "Flac Song".
const std::string& OggFlacSine();
// The same as native FLAC (no Ogg), with the same song.
const std::string& FlacSine();
// 4 s of sine, 44100 Hz stereo AAC in ADTS frames, 128 kbit/s, by ffmpeg's
// encoder (with its priming frame and the padding of the last: 4 s and up to
// two frames of 1024 samples).
const std::string& AacSine();
constexpr double kAacSeconds = 4.0;
// The bytes of a file in the tests' source folder (scripts, certificates).
std::string SourceFile(const std::string& name);
// A folder for files that a test writes (removed when the process ends).
const std::string& ScratchDir();

// Audio with an ICY metadata block after every `metaInt` bytes; blockFor(i)
// gives the text of the i-th block ("" for a zero length byte).
std::string WithIcyMetadata(const std::string& audio, std::size_t metaInt,
                            const std::function<std::string(std::size_t)>& blockFor);

// Reads a decoder until it ends or `timeout` passes, as the library's decode
// thread would. Collects what a test checks.
struct Drained {
  std::size_t frames = 0;
  bool ended = false;
  float peak = 0.0f;
  std::vector<audiolib::SourceFormat> formats;  // each change of format, in order
};
Drained Drain(audiolib::Decoder& decoder, double timeoutSeconds,
              const std::function<bool()>& stopWhen = nullptr);

}  // namespace tonaro::nettest
