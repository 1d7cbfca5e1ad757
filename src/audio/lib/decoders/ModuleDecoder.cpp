/*
 * Plays tracker modules through libopenmpt as stereo at a fixed 44100 Hz. OpenModuleDecoder
 * rejects empty or oversized sources, checks the file head with libopenmpt's probe, then reads the
 * whole file and builds the module; any failure gives nullptr. The decoder plays the song once and
 * works out length and bit rate from its duration. It counts rendered frames in position_ so that
 * read can stop at that length, and seek resets the count.
 */
#include "audio/lib/decoders/ModuleDecoder.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "audio/lib/decoders/DecoderLimits.h"

namespace tonaro::audiolib {

namespace {

constexpr int kModuleRate = 44100;

// libopenmpt writes warnings about odd files to a log stream; nobody reads it.
std::ostream& NullLog() {
  // A stream with no buffer sets its badbit on every write and discards the text.
  static std::ostream sink(nullptr);
  return sink;
}

class ModuleDecoder final : public Decoder {
 public:
  ModuleDecoder(std::unique_ptr<openmpt::module> module, std::uint64_t fileBytes)
      : module_(std::move(module)) {
    module_->set_repeat_count(0);  // play once: a repeating module never ends
    const double seconds = module_->get_duration_seconds();
    if (std::isfinite(seconds) && seconds > 0.0) {
      lengthFrames_ = static_cast<std::int64_t>(std::llround(seconds * kModuleRate));
      // Average over the whole file: 1,000,000 bytes over 200 s give 8,000,000 / 200 / 1000 = 40
      // kbps, and the +0.5 rounds to nearest.
      bitRateKbps_ = static_cast<std::uint32_t>(static_cast<double>(fileBytes) * 8.0 / seconds / 1000.0 + 0.5);
    }
  }

  SourceFormat format() const override { return SourceFormat{kModuleRate, 2}; }

  ReadResult read(float* out, std::size_t maxFrames) override {
    ReadResult result;
    // The song ends where its duration says, so that what plays and the
    // length agree (libopenmpt may render a little beyond it).
    if (lengthFrames_ > 0) {
      // The read is clamped to the frames left: length 1000, position 900 and 256 asked give 100;
      // at or past the length it gives 0.
      maxFrames = static_cast<std::size_t>(std::min<std::int64_t>(
          static_cast<std::int64_t>(maxFrames), std::max<std::int64_t>(0, lengthFrames_ - position_)));
    }
    try {
      // An exception from libopenmpt is taken as the end of the song.
      result.frames = maxFrames == 0 ? 0 : module_->read_interleaved_stereo(kModuleRate, maxFrames, out);
    } catch (...) {
      result.frames = 0;
    }
    position_ += static_cast<std::int64_t>(result.frames);
    // Zero frames means the end, including when the clamp above left nothing to read.
    result.ended = result.frames == 0;
    return result;
  }

  bool seek(std::uint64_t frame) override {
    try {
      module_->set_position_seconds(static_cast<double>(frame) / kModuleRate);
      // position_ moves only once libopenmpt accepts the position, so a failed seek leaves the
      // count as it was.
      position_ = static_cast<std::int64_t>(frame);
      return true;
    } catch (...) {
      return false;
    }
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }
  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }
  bool isModule() const override { return true; }

 private:
  std::unique_ptr<openmpt::module> module_;
  std::int64_t lengthFrames_ = 0;
  std::int64_t position_ = 0;  // frames rendered, from the last seek's frame on
  std::uint32_t bitRateKbps_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> OpenModuleDecoder(ByteSource& source) {
  const std::uint64_t size = source.size();
  if (size == 0 || size > kMaxModuleBytes) {
    return nullptr;
  }
  // The probe reads libopenmpt's recommended head size, capped by the file size, then keeps only
  // the bytes actually read.
  std::vector<std::uint8_t> head(std::min<std::size_t>(openmpt::probe_file_header_get_recommended_size(), size));
  head.resize(source.readAt(0, head.data(), head.size()));
  if (openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, head.data(), head.size(), size) !=
      openmpt::probe_file_header_result_success) {
    return nullptr;
  }
  const std::vector<std::uint8_t> bytes = source.readAll(kMaxModuleBytes);
  // A short read, whether an error or the limit, rejects the file rather than loading part of it.
  if (bytes.size() != size) {
    return nullptr;
  }
  try {
    auto module = std::make_unique<openmpt::module>(bytes.data(), bytes.size(), NullLog());
    return std::make_unique<ModuleDecoder>(std::move(module), size);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tonaro::audiolib
