#pragma once

// Audio files made by the tests themselves: sines through libvorbisenc (and
// libsndfile, support/Tone.h), MPEG through the lame encoder, FLAC in Ogg
// through the flac encoder, modules written
// byte by byte.

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/Tone.h"

namespace tonaro::testsupport {

bool WriteSineOgg(const std::string& path, const SineSpec& sine);
// Encodes a sine with `lame` and the given options ("" when lame is missing).
bool HaveLame();
bool WriteSineMp3(const std::string& path, const SineSpec& sine, const std::string& lameOptions);
// 16-bit FLAC in Ogg, encoded with `flac --ogg` (libsndfile writes none).
bool WriteSineOggFlac(const std::string& path, const SineSpec& sine);
// A sine encoded by ffmpeg: AAC in MP4 (an .m4a), AAC in ADTS frames (an
// .aac) or ALAC in MP4, whatever the path's extension. ffmpeg puts the MP4
// index after the audio, unless it is to be Streamable (index first).
enum class AacKind { Mp4, Adts, Alac, Streamable };
bool WriteSineAac(const std::string& path, const SineSpec& sine, AacKind kind);

// A 4-channel "M.K." module: one looping square-wave sample played on the
// first row, `rows` rows at speed 6 and 125 BPM (0.12 s each), then the end.
std::vector<std::uint8_t> MakeMod(int rows);
// A module with all four channels busy on every row, `orders` times the
// same 64-row pattern (7.68 s each): for measuring.
std::vector<std::uint8_t> MakeBusyMod(int orders);
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::string& path);

}  // namespace tonaro::testsupport

namespace tonaro::testsupport {
// MPEG-1 layer 1 or 2 frames at 44100 Hz, 128 kbit/s, stereo, whose bit
// allocations are all zero: valid frames that decode to silence (there is
// no layer 1/2 encoder among our packages).
std::vector<std::uint8_t> MakeSilentMpeg(int layer, int frames);
}  // namespace tonaro::testsupport
