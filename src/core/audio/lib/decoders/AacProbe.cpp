#include "audio/lib/decoders/AacProbe.h"

#include <array>
#include <cstring>

namespace tonaro::audiolib {

namespace {

constexpr std::array<int, 13> kAdtsRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                            22050, 16000, 12000, 11025, 8000,  7350};
constexpr std::size_t kAdtsFixedBytes = 7;
// Frames a local file must begin with (after a tag) to count as ADTS.
constexpr int kFileFramesInARow = 3;
// How far past a tag the first frame of a file may start.
constexpr std::size_t kFileSyncSearch = 4096;

}  // namespace

std::optional<AdtsHeader> ParseAdtsHeader(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kAdtsFixedBytes) return std::nullopt;
  // Sync word, then layer 0.
  if (data[0] != 0xFF || (data[1] & 0xF6) != 0xF0) return std::nullopt;
  AdtsHeader header;
  header.mpeg2 = (data[1] & 0x08) != 0;
  header.headerBytes = (data[1] & 0x01) != 0 ? 7 : 9;
  header.profile = data[2] >> 6;
  const int rateIndex = (data[2] >> 2) & 0x0F;
  if (rateIndex >= static_cast<int>(kAdtsRates.size())) return std::nullopt;
  header.sampleRate = kAdtsRates[static_cast<std::size_t>(rateIndex)];
  header.channelConfig = ((data[2] & 0x01) << 2) | (data[3] >> 6);
  header.frameBytes = (static_cast<std::size_t>(data[3] & 0x03) << 11) |
                      (static_cast<std::size_t>(data[4]) << 3) | (data[5] >> 5);
  header.blocks = (data[6] & 0x03) + 1;
  if (header.frameBytes <= header.headerBytes) return std::nullopt;
  return header;
}

bool SameAdtsStream(const AdtsHeader& a, const AdtsHeader& b) {
  return a.mpeg2 == b.mpeg2 && a.profile == b.profile && a.sampleRate == b.sampleRate &&
         a.channelConfig == b.channelConfig;
}

std::optional<std::size_t> FindAdtsRun(const std::uint8_t* data, std::size_t size, std::size_t from,
                                       std::size_t searchLimit, int framesInARow) {
  if (data == nullptr) return std::nullopt;
  for (std::size_t start = from; start < searchLimit && start < size; ++start) {
    const auto first = ParseAdtsHeader(data + start, size - start);
    if (!first) continue;
    std::size_t at = start;
    int frames = 0;
    while (frames < framesInARow && at < size) {
      const auto header = ParseAdtsHeader(data + at, size - at);
      if (!header || !SameAdtsStream(*first, *header) || header->frameBytes > size - at) break;
      ++frames;
      at += header->frameBytes;
    }
    if (frames == framesInARow || (frames > 0 && at == size)) return start;
  }
  return std::nullopt;
}

std::size_t Id3v2TagBytes(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 10 || std::memcmp(data, "ID3", 3) != 0) return 0;
  // Sizes are 7 bits a byte; a footer adds 10 more.
  for (int i = 6; i < 10; ++i) {
    if ((data[i] & 0x80) != 0) return 0;
  }
  const std::size_t body = (static_cast<std::size_t>(data[6]) << 21) |
                           (static_cast<std::size_t>(data[7]) << 14) |
                           (static_cast<std::size_t>(data[8]) << 7) | data[9];
  return 10 + body + ((data[5] & 0x10) != 0 ? 10 : 0);
}

bool LooksLikeMp4(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 12 || std::memcmp(data + 4, "ftyp", 4) != 0) return false;
  const std::uint32_t boxBytes = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) |
                                 (std::uint32_t{data[2]} << 8) | data[3];
  // Size, type, major brand and version at the least; a sane upper bound.
  return boxBytes >= 16 && boxBytes <= 4096;
}

AacContainer ProbeAacContainer(const std::uint8_t* data, std::size_t size, std::uint64_t fileSize) {
  if (LooksLikeMp4(data, size)) return AacContainer::Mp4;
  const std::size_t tag = Id3v2TagBytes(data, size);
  if (tag >= size) return AacContainer::None;
  // A run cut by the end of the probe is no proof unless the file ends there too.
  const int wanted = kFileFramesInARow;
  const auto start = FindAdtsRun(data, size, tag, tag + kFileSyncSearch, wanted);
  if (!start) return AacContainer::None;
  if (size < fileSize) {
    // Demand the full run within the probe.
    std::size_t at = *start;
    for (int i = 0; i < wanted; ++i) {
      const auto header = ParseAdtsHeader(data + at, size - at);
      if (!header || header->frameBytes > size - at) return AacContainer::None;
      at += header->frameBytes;
    }
  }
  return AacContainer::Adts;
}

}  // namespace tonaro::audiolib
