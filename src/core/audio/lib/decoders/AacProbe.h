#pragma once

// Recognises the two ways AAC reaches us: MP4 files (.m4a, .m4b, .mp4) by
// their leading `ftyp` box, and ADTS (.aac files and AAC stations) by runs of
// frame headers that follow each other. Pure functions over bytes: the file
// decoders, the station decoder and the stream sniffing all use them.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tonaro::audiolib {

struct AdtsHeader {
  std::size_t headerBytes = 0;  // 7, or 9 with a CRC
  std::size_t frameBytes = 0;   // the whole frame, header included
  int sampleRate = 0;           // of the core codec; SBR (HE-AAC) doubles what is heard
  int channelConfig = 0;        // 0: channels given inside the frame
  int profile = 0;              // audio object type - 1
  int blocks = 1;               // raw data blocks of 1024 samples
  bool mpeg2 = false;
};

// The header at `data`, or none when the bytes there are no ADTS header.
// Reads at most 7 bytes, never past `size`.
std::optional<AdtsHeader> ParseAdtsHeader(const std::uint8_t* data, std::size_t size);

// True when `b` continues the stream that `a` began (same version, profile,
// rate and channels).
bool SameAdtsStream(const AdtsHeader& a, const AdtsHeader& b);

// Where the first of `framesInARow` ADTS frames of one stream that follow
// each other starts, looked for from `from` up to `searchLimit` bytes in; a
// run that reaches the end of the bytes counts too. None without such a run.
std::optional<std::size_t> FindAdtsRun(const std::uint8_t* data, std::size_t size, std::size_t from,
                                       std::size_t searchLimit, int framesInARow);

// The bytes of an ID3v2 tag at the start (some .aac files carry one), or 0.
std::size_t Id3v2TagBytes(const std::uint8_t* data, std::size_t size);

// True when the bytes start with an MP4/QuickTime `ftyp` box.
bool LooksLikeMp4(const std::uint8_t* data, std::size_t size);

enum class AacContainer { None, Mp4, Adts };

// What a local file's first bytes hold: MP4, ADTS after any ID3v2 tag
// (three frames in a row, or all of a shorter file), or neither.
// `fileSize`: the whole file's size, to tell a short file from a cut probe.
AacContainer ProbeAacContainer(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize);

}  // namespace tonaro::audiolib
