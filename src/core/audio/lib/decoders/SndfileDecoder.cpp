/*
 * Opens what libsndfile accepts apart from MPEG and any Ogg but Opus, reading a ByteSource through
 * SF_VIRTUAL_IO callbacks that turn a throw into 0 or -1. OpenSndfileDecoder builds the decoder
 * and takes the source back on refusal; open() probes the first Ogg page, opens the file, records
 * format, length and seekability and derives a bit rate. For WAV that rate uses the data chunk
 * size WaveDataBytes finds by walking the RIFF chunks.
 */
#include "audio/lib/decoders/SndfileDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "audio/lib/Boundary.h"
#include "audio/lib/decoders/DecoderLimits.h"
#include "audio/lib/decoders/OggProbe.h"

namespace tonaro::audiolib {

namespace {

// libsndfile reads through these: what throws under them is a failed read.
constexpr const char* kWhere = "decoder input";

// A throw reports a size of 0.
sf_count_t IoSize(void* handle) {
  return GuardBoundary(kWhere, sf_count_t{0}, [&] {
    return static_cast<sf_count_t>(static_cast<ByteSource*>(handle)->size());
  });
}

// Negative targets and failed seeks return -1; a target past the end is left to the source to
// accept or refuse.
sf_count_t IoSeek(sf_count_t offset, int whence, void* handle) {
  return GuardBoundary(kWhere, sf_count_t{-1}, [&]() -> sf_count_t {
    auto* source = static_cast<ByteSource*>(handle);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) {
      target += static_cast<sf_count_t>(source->tell());
    } else if (whence == SEEK_END) {
      target += static_cast<sf_count_t>(source->size());
    }
    if (target < 0 || !source->seek(static_cast<std::uint64_t>(target))) {
      return -1;
    }
    return target;
  });
}

// A zero or negative count reads nothing without touching the source; a throwing read reports 0
// bytes.
sf_count_t IoRead(void* out, sf_count_t count, void* handle) {
  if (count <= 0) {
    return 0;
  }
  return GuardBoundary(kWhere, sf_count_t{0}, [&] {
    return static_cast<sf_count_t>(
        static_cast<ByteSource*>(handle)->read(out, static_cast<std::size_t>(count)));
  });
}

// Files are opened read-only, so writes store nothing.
sf_count_t IoWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t IoTell(void* handle) {
  return GuardBoundary(kWhere, sf_count_t{-1}, [&] {
    return static_cast<sf_count_t>(static_cast<ByteSource*>(handle)->tell());
  });
}

// The first page's header, lacing values and the start of its first packet.
constexpr std::size_t kOggProbeBytes = 27 + 255 + 16;

// The top byte is widened before its shift by 24 so the result cannot overflow int.
std::uint32_t ReadLe32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

class SndfileDecoder final : public Decoder {
 public:
  explicit SndfileDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  ~SndfileDecoder() override {
    if (file_ != nullptr) {
      sf_close(file_);
    }
  }

  bool open() {
    // Of Ogg we read Opus alone: Vorbis is the Vorbis decoder's, and this
    // libsndfile fails FLAC in Ogg and leaks memory on damaged Ogg Vorbis.
    std::uint8_t firstPage[kOggProbeBytes] = {};
    // A file shorter than the probe yields fewer bytes, and ProbeOggCodec sees only those.
    const std::size_t probed = source_->readAt(0, firstPage, sizeof firstPage);
    const OggCodec ogg = ProbeOggCodec(firstPage, probed);
    if (ogg != OggCodec::NotOgg && ogg != OggCodec::Opus) {
      return false;
    }
    // Rewinds so libsndfile starts at byte 0 whatever the source's position.
    source_->seek(0);
    io_ = SF_VIRTUAL_IO{IoSize, IoSeek, IoRead, IoWrite, IoTell};
    SF_INFO info{};
    file_ = sf_open_virtual(&io_, SFM_READ, &info, source_.get());
    // file_ stays set on refusal, so the destructor closes it.
    if (file_ == nullptr || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG ||
        !IsSupportedFormat(info.samplerate, info.channels)) {
      return false;
    }
    format_ = SourceFormat{info.samplerate, info.channels};
    // A zero, negative or SF_COUNT_MAX frame count means an unknown length, stored as 0.
    lengthFrames_ = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;
    seekable_ = info.seekable != 0;
    std::uint64_t audioBytes = source_->size();
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ||
        (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX) {
      // The source and libsndfile are both rewound afterwards so reading starts at the first
      // frame.
      audioBytes = WaveDataBytes(*source_).value_or(audioBytes);
      source_->seek(0);
      sf_seek(file_, 0, SEEK_SET);
    }
    if (lengthFrames_ > 0) {
      // Example: 441000 frames at 44100 Hz last 10 s; a 1,764,000-byte data chunk gives 1411 kbps.
      const double seconds = static_cast<double>(lengthFrames_) / format_.rate;
      bitRateKbps_ = static_cast<std::uint32_t>(
          static_cast<double>(audioBytes) * 8.0 / seconds / 1000.0 + 0.5);
    }
    return true;
  }

  std::unique_ptr<ByteSource> takeSource() { return std::move(source_); }

  SourceFormat format() const override { return format_; }

  ReadResult read(float* out, std::size_t maxFrames) override {
    ReadResult result;
    // Zero frames and an error both end the stream.
    const sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(maxFrames));
    if (got <= 0) {
      result.ended = true;
    } else {
      result.frames = static_cast<std::size_t>(got);
    }
    return result;
  }

  bool seek(std::uint64_t frame) override {
    // A file libsndfile calls unseekable refuses seeks without calling it.
    return seekable_ && sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }
  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }

 private:
  std::unique_ptr<ByteSource> source_;
  SF_VIRTUAL_IO io_{};
  SNDFILE* file_ = nullptr;
  SourceFormat format_;
  std::int64_t lengthFrames_ = 0;
  bool seekable_ = false;
  std::uint32_t bitRateKbps_ = 0;
};

}  // namespace

// Walks the chunks after the 12-byte RIFF header, each an ID and a little-endian 32-bit size,
// skipping a pad byte after odd sizes. Example: a 16-byte fmt chunk at 12 puts the next chunk at
// 36. The data size is clamped to the bytes after its header, so a cut-short file reports what it
// holds.
std::optional<std::uint64_t> WaveDataBytes(ByteSource& source) {
  std::uint8_t header[12];
  if (source.readAt(0, header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::uint64_t at = 12;
  while (at + 8 <= source.size()) {
    std::uint8_t chunk[8];
    if (source.readAt(at, chunk, 8) != 8) {
      break;
    }
    const std::uint64_t size = ReadLe32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      return std::min(size, source.size() - (at + 8));
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::unique_ptr<Decoder> OpenSndfileDecoder(std::unique_ptr<ByteSource>& source) {
  auto decoder = std::make_unique<SndfileDecoder>(std::move(source));
  if (!decoder->open()) {
    source = decoder->takeSource();
    return nullptr;
  }
  return decoder;
}

}  // namespace tonaro::audiolib
