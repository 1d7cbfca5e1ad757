/*
 * Reads the first Ogg page's header, sums the lacing values of its first packet and compares that
 * packet's start with the Vorbis, Opus and FLAC identification magics, never reading past size.
 */
#include "audio/lib/decoders/OggProbe.h"

#include <cstring>

namespace tonaro::audiolib {

namespace {

// Capture pattern, version, flags, granule, serial, sequence, CRC, segments.
constexpr std::size_t kPageHeader = 27;

bool PacketStartsWith(const std::uint8_t* packet, std::size_t packetSize, const char* magic,
                      std::size_t magicSize) {
  return packetSize >= magicSize && std::memcmp(packet, magic, magicSize) == 0;
}

}  // namespace

OggCodec ProbeOggCodec(const std::uint8_t* data, std::size_t size) {
  // Data not starting "OggS" is NotOgg; a page with a nonzero version byte or cut short before its
  // lacing table is Unknown.
  if (data == nullptr || size < 4 || std::memcmp(data, "OggS", 4) != 0) return OggCodec::NotOgg;
  if (size < kPageHeader || data[4] != 0) return OggCodec::Unknown;
  const std::size_t segments = data[26];
  if (size < kPageHeader + segments) return OggCodec::Unknown;
  // The first packet is the run of lacing values up to the first below 255.
  std::size_t packetSize = 0;
  // Example: lacing 255, 255, 30 makes a 540-byte packet; if the page's last value is 255 the
  // packet goes on to the next page and only this page's part counts.
  for (std::size_t i = 0; i < segments; ++i) {
    packetSize += data[kPageHeader + i];
    if (data[kPageHeader + i] < 255) break;
  }
  const std::size_t start = kPageHeader + segments;
  // The packet is clamped to the bytes actually given, so a short probe can still match a magic at
  // its start.
  const std::size_t available = size - start < packetSize ? size - start : packetSize;
  const std::uint8_t* packet = data + start;
  if (PacketStartsWith(packet, available, "\x01vorbis", 7)) return OggCodec::Vorbis;
  if (PacketStartsWith(packet, available, "OpusHead", 8)) return OggCodec::Opus;
  if (PacketStartsWith(packet, available,
                       "\x7F"
                       "FLAC",
                       5))
    return OggCodec::Flac;
  return OggCodec::Unknown;
}

}  // namespace tonaro::audiolib
