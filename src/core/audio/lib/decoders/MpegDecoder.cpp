/*
 * Opens MPEG audio: OpenMpegDecoder skips an ID3v2 tag, probes up to 64 KiB after it for a chain
 * of frame headers, and hands the source to an MpegDecoder whose window begins at the first frame
 * found. libmpg123 reads that window through IoRead and IoSeek, which shift its offsets by
 * MpegIo::base and turn a throw into -1. open() must succeed before read, seek or the length are
 * used: it forces float output at every rate, scans the whole file for the exact length and
 * derives a bit rate. Any refusal gives the source back to the caller for the next decoder.
 */
#include "audio/lib/decoders/MpegDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "audio/lib/Boundary.h"
#include "audio/lib/decoders/DecoderLimits.h"
#include "audio/lib/decoders/MpegProbe.h"

namespace tonaro::audiolib {

namespace {

// Bytes after any ID3v2 tag that the frame probe looks at; a shorter remainder is probed whole.
constexpr std::size_t kProbeWindow = 64 * 1024;
constexpr long kResyncLimit = 256 * 1024;

// libmpg123 reads through these callbacks a window of the source that begins
// at the first frame the probe found, so junk before it never confuses it.
struct MpegIo {
  ByteSource* source = nullptr;
  // Source offset of the first frame; offsets libmpg123 sees are relative to it, so its offset 0
  // is that frame.
  std::uint64_t base = 0;
};

// What throws under libmpg123's reads and seeks is a failed read or seek.
constexpr const char* kWhere = "decoder input";

// Resolves the offset against the window start, the current position or the window end, where the
// window runs to the end of the source, trailing tags included. Example: base 100, size 1100,
// SEEK_END with -10 gives target 990 and seeks the source to 1090. A target outside the window or
// a failed seek sets errno to EINVAL and returns -1, as lseek does.
off_t SeekWithin(MpegIo* io, off_t offset, int whence) {
  const std::int64_t length = static_cast<std::int64_t>(io->source->size() - io->base);
  std::int64_t target = offset;
  if (whence == SEEK_CUR) {
    target += static_cast<std::int64_t>(io->source->tell() - io->base);
  } else if (whence == SEEK_END) {
    target += length;
  }
  if (target < 0 || target > length ||
      !io->source->seek(io->base + static_cast<std::uint64_t>(target))) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<off_t>(target);
}

// Returns the byte count the source read, or -1 when the read throws.
mpg123_ssize_t IoRead(void* handle, void* out, size_t size) {
  auto* io = static_cast<MpegIo*>(handle);
  return GuardBoundary(kWhere, mpg123_ssize_t{-1},
                       [&] { return static_cast<mpg123_ssize_t>(io->source->read(out, size)); });
}

off_t IoSeek(void* handle, off_t offset, int whence) {
  auto* io = static_cast<MpegIo*>(handle);
  return GuardBoundary(kWhere, off_t{-1}, [&] { return SeekWithin(io, offset, whence); });
}

// libmpg123 is initialised once per process, whichever thread opens the first MPEG file.
void InitLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });  // a no-op since 1.27, needed before
}

// Counts an ID3v1 tag (the last 128 bytes, starting "TAG") and an APEv2 tag whose footer ends at
// the end or just before the ID3v1 tag. The footer's little-endian size in bytes 12..15 covers
// items and footer; bit 0x80 of byte 23 adds a 32-byte header. Example: APE size 200 with a header
// plus ID3v1 gives 128 + 232 = 360. The subtraction is clamped so a bogus size cannot wrap below
// zero.
std::uint64_t TrailingTagBytes(ByteSource& source) {
  std::uint64_t end = source.size();
  std::uint8_t tail[128];
  if (end >= 128 && source.readAt(end - 128, tail, 128) == 128 &&
      std::memcmp(tail, "TAG", 3) == 0) {
    end -= 128;
  }
  std::uint8_t footer[32];
  if (end >= 32 && source.readAt(end - 32, footer, 32) == 32 &&
      std::memcmp(footer, "APETAGEX", 8) == 0) {
    const std::uint64_t apeSize =
        footer[12] | (footer[13] << 8) | (footer[14] << 16) | (std::uint64_t{footer[15]} << 24);
    const bool hasHeader = (footer[23] & 0x80) != 0;
    end -= std::min<std::uint64_t>(end, apeSize + (hasHeader ? 32 : 0));
  }
  return source.size() - end;
}

class MpegDecoder final : public Decoder {
 public:
  // The source is positioned at the first frame before libmpg123 opens it; audioBytes_ leaves out
  // what precedes that frame and the trailing tags, clamped at zero, and feeds the VBR bit rate.
  MpegDecoder(std::unique_ptr<ByteSource> source, std::uint64_t firstFrame)
      : source_(std::move(source)) {
    io_.source = source_.get();
    io_.base = firstFrame;
    source_->seek(firstFrame);
    audioBytes_ = source_->size() - firstFrame;
    audioBytes_ -= std::min(audioBytes_, TrailingTagBytes(*source_));
  }
  ~MpegDecoder() override {
    if (handle_ != nullptr) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  // On false the decoder is unusable, but the destructor still frees a handle already created.
  bool open() {
    InitLibraryOnce();
    handle_ = mpg123_new(nullptr, nullptr);
    if (handle_ == nullptr) {
      return false;
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_FLOAT,
                 0.0);
    // Damage in the middle of a file is skipped over, up to this much of it.
    mpg123_param(handle_, MPG123_RESYNC_LIMIT, kResyncLimit, 0.0);
    // Clearing every format and then allowing only 32-bit float, mono or stereo, at each rate
    // libmpg123 lists makes its output the float layout read() assumes.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
      mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_replace_reader_handle(handle_, IoRead, IoSeek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, &io_) != MPG123_OK || !refreshFormat()) {
      return false;
    }
    // Counting every frame gives the exact length, also of VBR files
    // without a Xing header, where the estimate is far off.
    if (mpg123_scan(handle_) != MPG123_OK) {
      return false;
    }
    const off_t length = mpg123_length(handle_);
    // An unknown (negative) length becomes 0; open still succeeds as long as audio bytes remain.
    lengthFrames_ = length > 0 ? length : 0;
    computeBitRate();
    return lengthFrames_ > 0 || audioBytes_ > 0;
  }

  SourceFormat format() const override { return format_; }

  // maxFrames becomes a byte count for the current channel count, and the bytes delivered are
  // divided back into whole frames.
  ReadResult read(float* out, std::size_t maxFrames) override {
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(format_.channels);
    std::size_t done = 0;
    const int status = mpg123_read(handle_, out, maxFrames * frameBytes, &done);
    ReadResult result;
    result.frames = done / frameBytes;
    // A new format applies from this point on; one outside what refreshFormat accepts ends the
    // stream.
    if (status == MPG123_NEW_FORMAT) {
      if (!refreshFormat()) {
        result.ended = true;
      }
    } else if (status != MPG123_OK && result.frames == 0) {
      result.ended = true;  // the end, or damage that cannot be passed
    }
    return result;
  }

  // A negative result from libmpg123 means the seek failed.
  bool seek(std::uint64_t frame) override {
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
  }

  std::int64_t lengthFrames() const override { return lengthFrames_; }

  // Used only after a failed open, to hand the source back; the decoder is unusable afterwards.
  std::unique_ptr<ByteSource> takeSource() { return std::move(source_); }

  std::uint32_t bitRateKbps() const override { return bitRateKbps_; }

 private:
  // Accepts only the float encoding allowed in open and a rate and channel count IsSupportedFormat
  // takes; on refusal format_ keeps its old value.
  bool refreshFormat() {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_FLOAT_32 || !IsSupportedFormat(static_cast<int>(rate), channels)) {
      return false;
    }
    format_ = SourceFormat{static_cast<int>(rate), channels};
    return true;
  }

  // A constant-rate file has the rate its frames announce; otherwise the
  // audio bytes over the time all frames take (encoder delay included, as
  // the bytes include it).
  void computeBitRate() {
    mpg123_frameinfo info{};
    if (mpg123_info(handle_, &info) == MPG123_OK && info.vbr == MPG123_CBR && info.bitrate > 0) {
      bitRateKbps_ = static_cast<std::uint32_t>(info.bitrate);
      return;
    }
    const off_t frames = mpg123_framelength(handle_);
    const int samplesPerFrame = mpg123_spf(handle_);
    if (frames <= 0 || samplesPerFrame <= 0 || format_.rate <= 0) {
      return;
    }
    // Example: 10000 frames of 1152 samples at 44100 Hz last about 261.2 s; 4,180,000 audio bytes
    // over that time give 128 kbps after rounding.
    const double seconds = static_cast<double>(frames) * samplesPerFrame / format_.rate;
    bitRateKbps_ =
        static_cast<std::uint32_t>(static_cast<double>(audioBytes_) * 8.0 / seconds / 1000.0 + 0.5);
  }

  std::unique_ptr<ByteSource> source_;
  MpegIo io_;
  mpg123_handle* handle_ = nullptr;
  SourceFormat format_;
  std::int64_t lengthFrames_ = 0;
  std::uint64_t audioBytes_ = 0;
  std::uint32_t bitRateKbps_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> OpenMpegDecoder(std::unique_ptr<ByteSource>& source) {
  // A short read shrinks head, so Id3v2TagSize sees only real bytes and yields 0 for fewer than
  // ten.
  std::vector<std::uint8_t> head(10);
  head.resize(source->readAt(0, head.data(), head.size()));
  const std::uint64_t tag = Id3v2TagSize(head.data(), head.size());
  // A tag that covers the whole source leaves no audio, so the file is refused.
  if (tag >= source->size()) {
    return nullptr;
  }
  std::vector<std::uint8_t> window(
      static_cast<std::size_t>(std::min<std::uint64_t>(kProbeWindow, source->size() - tag)));
  window.resize(source->readAt(tag, window.data(), window.size()));
  // Tells the probe it sees everything after the tag, so a run of fewer than four frames ending at
  // the end may still count.
  const bool wholeFile = tag + window.size() >= source->size();
  const auto start = FindMpegFrames(window.data(), window.size(), wholeFile);
  if (!start) {
    return nullptr;
  }
  // *start is relative to the window, so adding tag gives the source offset of the first frame.
  auto decoder = std::make_unique<MpegDecoder>(std::move(source), tag + *start);
  if (!decoder->open()) {
    source = decoder->takeSource();  // the next decoder tries the same bytes
    return nullptr;
  }
  return decoder;
}

}  // namespace tonaro::audiolib
