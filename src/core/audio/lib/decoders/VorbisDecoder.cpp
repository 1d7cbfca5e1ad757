#include "audio/lib/decoders/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/lib/Boundary.h"
#include "audio/lib/decoders/DecoderLimits.h"

namespace tonaro::audiolib {

namespace {

// vorbisfile reads through these: what throws under them is a failed read.
constexpr const char* kWhere = "decoder input";

size_t IoRead(void* out, size_t size, size_t count, void* handle) {
  if (size == 0) {
    return 0;
  }
  return GuardBoundary(kWhere, size_t{0}, [&] {
    return static_cast<ByteSource*>(handle)->read(out, size * count) / size;
  });
}

int IoSeek(void* handle, ogg_int64_t offset, int whence) {
  return GuardBoundary(kWhere, -1, [&] {
    auto* source = static_cast<ByteSource*>(handle);
    std::int64_t target = offset;
    if (whence == SEEK_CUR) {
      target += static_cast<std::int64_t>(source->tell());
    } else if (whence == SEEK_END) {
      target += static_cast<std::int64_t>(source->size());
    }
    return target >= 0 && source->seek(static_cast<std::uint64_t>(target)) ? 0 : -1;
  });
}

long IoTell(void* handle) {
  return GuardBoundary(kWhere, -1L,
                       [&] { return static_cast<long>(static_cast<ByteSource*>(handle)->tell()); });
}

constexpr ov_callbacks kCallbacks = {IoRead, IoSeek, nullptr, IoTell};

// Holes (lost pages) are skipped; this many in a row end the stream.
constexpr int kMaxHolesInARow = 64;

class VorbisDecoder final : public Decoder {
 public:
  explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  ~VorbisDecoder() override {
    if (opened_) {
      ov_clear(&file_);
    }
  }

  bool open() {
    source_->seek(0);
    if (ov_open_callbacks(source_.get(), &file_, nullptr, 0, kCallbacks) != 0) {
      return false;
    }
    opened_ = true;
    if (!refreshFormat(-1)) {
      return false;
    }
    // Links of a chained file may differ in rate: count each at the rate
    // of the first, the rate the length is given in.
    double frames = 0;
    for (int link = 0; link < ov_streams(&file_); ++link) {
      const vorbis_info* info = ov_info(&file_, link);
      const ogg_int64_t total = ov_pcm_total(&file_, link);
      if (info != nullptr && info->rate > 0 && total > 0) {
        frames += static_cast<double>(total) * format_.rate / static_cast<double>(info->rate);
      }
    }
    lengthFrames_ = static_cast<std::int64_t>(std::llround(frames));
    computeBitRate();
    // After opening, libvorbisfile may stand at the last link of a chained
    // file, or past the damage of a damaged one: nothing before would play.
    // A raw seek back to the start works for both (a sample seek fails on
    // damaged files).
    if (ov_seekable(&file_)) {
      ov_raw_seek(&file_, 0);
    }
    link_ = ov_seekable(&file_) ? file_.current_link : 0;
    return refreshFormat(-1);
  }

  std::unique_ptr<ByteSource> takeSource() { return std::move(source_); }

  SourceFormat format() const override { return format_; }

  ReadResult read(float* out, std::size_t maxFrames) override {
    ReadResult result;
    for (int holes = 0; holes < kMaxHolesInARow;) {
      if (stashFrames_ > 0) {
        result.frames = takeStash(out, maxFrames);
        return result;
      }
      float** pcm = nullptr;
      int link = 0;
      const long got = ov_read_float(
          &file_, &pcm, static_cast<int>(std::min<std::size_t>(maxFrames, 4096)), &link);
      if (got == OV_HOLE) {
        ++holes;
        continue;
      }
      if (got <= 0) {
        result.ended = true;  // the end, or a stream that cannot be read on
        return result;
      }
      stash_ = pcm;
      stashFrames_ = static_cast<std::size_t>(got);
      stashOffset_ = 0;
      if (link != link_) {
        // A new link of a chained stream: its format may differ, so its
        // frames wait for the next read, after the caller saw the format.
        link_ = link;
        if (!refreshFormat(link)) {
          result.ended = true;
        }
        return result;
      }
    }
    result.ended = true;
    return result;
  }

  bool seek(std::uint64_t frame) override {
    if (ov_pcm_seek(&file_, static_cast<ogg_int64_t>(frame)) != 0) {
      return false;
    }
    stashFrames_ = 0;
    link_ = ov_seekable(&file_) ? file_.current_link : link_;
    return refreshFormat(-1);
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }
  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }

 private:
  bool refreshFormat(int link) {
    const vorbis_info* info = ov_info(&file_, link);
    if (info == nullptr || !IsSupportedFormat(info->rate, info->channels)) {
      return false;
    }
    format_ = SourceFormat{static_cast<int>(info->rate), info->channels};
    return true;
  }

  std::size_t takeStash(float* out, std::size_t maxFrames) {
    const std::size_t frames = std::min(maxFrames, stashFrames_);
    const int channels = format_.channels;
    for (std::size_t i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        *out++ = stash_[c][stashOffset_ + i];
      }
    }
    stashOffset_ += frames;
    stashFrames_ -= frames;
    return frames;
  }

  // Audio pages only: the header packets (comments, embedded pictures) of
  // every link are left out.
  void computeBitRate() {
    const double seconds = ov_time_total(&file_, -1);
    if (!ov_seekable(&file_) || seconds <= 0.0) {
      return;
    }
    double audioBytes = static_cast<double>(source_->size());
    for (int i = 0; i < file_.links; ++i) {
      audioBytes -= static_cast<double>(file_.dataoffsets[i] - file_.offsets[i]);
    }
    bitRateKbps_ =
        static_cast<std::uint32_t>(std::max(0.0, audioBytes * 8.0 / seconds / 1000.0 + 0.5));
  }

  std::unique_ptr<ByteSource> source_;
  OggVorbis_File file_{};
  bool opened_ = false;
  SourceFormat format_;
  int link_ = 0;
  float** stash_ = nullptr;
  std::size_t stashFrames_ = 0;
  std::size_t stashOffset_ = 0;
  std::int64_t lengthFrames_ = 0;
  std::uint32_t bitRateKbps_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource>& source) {
  auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
  if (!decoder->open()) {
    source = decoder->takeSource();
    return nullptr;
  }
  return decoder;
}

}  // namespace tonaro::audiolib
