/*
 * Provides the two concrete byte sources and the shared helpers of `ByteSource`. One source is a
 * window of an open file and the other is an owned vector of bytes. Decoders see only `read`,
 * `seek`, `tell` and `size`. `readAt` and `readAll` build on these by saving and restoring the
 * position, so probing a header leaves a decoder's place in the stream untouched. `FileSource`
 * keeps its own logical position and moves the underlying stream only when a read follows a seek
 * or a short read.
 */
#include "audio/lib/decoders/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tonaro::audiolib {

// When `seek` refuses the offset, nothing is read and 0 comes back. The old position is restored
// either way.
std::size_t ByteSource::readAt(std::uint64_t offset, void* out, std::size_t size) {
  const std::uint64_t keep = tell();
  std::size_t got = 0;
  if (seek(offset)) {
    got = read(out, size);
  }
  seek(keep);
  return got;
}

// Example: with a cap of 64 MiB and a 10-byte source, the buffer is sized to 10, read from 0, then
// shrunk to the count actually read. A source larger than `cap` returns empty without reading.
std::vector<std::uint8_t> ByteSource::readAll(std::uint64_t cap) {
  std::vector<std::uint8_t> bytes;
  if (size() > cap) {
    return bytes;
  }
  bytes.resize(static_cast<std::size_t>(size()));
  bytes.resize(readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

namespace {

// Offsets here are relative to `base_`, so offset 0 is file byte `base_`.
class FileSource final : public ByteSource {
 public:
  FileSource(std::ifstream file, std::uint64_t base, std::uint64_t length)
      : file_(std::move(file)), base_(base), length_(length) {}

  std::size_t read(void* out, std::size_t size) override {
    // `min` keeps the subtraction from wrapping. Example: length 100, position 90, request 32
    // gives `want` 10.
    const std::uint64_t left = length_ - std::min(position_, length_);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    if (want == 0) {
      return 0;
    }
    if (!positioned_) {
      // A short read leaves failbit set, and `seekg` does nothing on a failed stream, so the flags
      // are cleared first.
      file_.clear();
      file_.seekg(static_cast<std::streamoff>(base_ + position_));
      positioned_ = static_cast<bool>(file_);
      if (!positioned_) {
        return 0;
      }
    }
    file_.read(static_cast<char*>(out), static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(file_.gcount());
    position_ += got;
    // Whatever stopped the read, the stream is no longer trusted at `position_`; the next read
    // repositions it.
    if (got < want) {
      positioned_ = false;
    }
    return got;
  }
  bool seek(std::uint64_t offset) override {
    // `offset` equal to `length_` is allowed: it is the end, where `read` returns 0.
    if (offset > length_) {
      return false;
    }
    // Seeking to the current position keeps `positioned_`, so sequential reads through `readAt`
    // avoid a `seekg` each time.
    if (offset != position_) {
      position_ = offset;
      positioned_ = false;
    }
    return true;
  }
  std::uint64_t tell() const override { return position_; }
  std::uint64_t size() const override { return length_; }

 private:
  std::ifstream file_;
  std::uint64_t base_;
  std::uint64_t length_;
  std::uint64_t position_ = 0;
  bool positioned_ = false;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::size_t read(void* out, std::size_t size) override {
    // `position_` never exceeds `bytes_.size()`, because `seek` refuses beyond it and `read`
    // advances by at most what is left, so this cannot underflow.
    const std::size_t want = std::min(size, bytes_.size() - position_);
    if (want > 0) {
      std::memcpy(out, bytes_.data() + position_, want);
    }
    position_ += want;
    return want;
  }
  bool seek(std::uint64_t offset) override {
    if (offset > bytes_.size()) {
      return false;
    }
    position_ = static_cast<std::size_t>(offset);
    return true;
  }
  std::uint64_t tell() const override { return position_; }
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace

// Example: a 1000-byte file with offset 200 gives a window of 800 for length 0 or 5000, and 300
// for length 300. Offset 1000 gives an empty window; offset 1001 gives nullptr.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::uint64_t offset,
                                           std::uint64_t length) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return nullptr;  // directories and devices may open but are no audio files
  }
  const std::uint64_t fileSize = std::filesystem::file_size(path, error);
  if (error || fileSize < offset) {
    return nullptr;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return nullptr;
  }
  const std::uint64_t available = fileSize - offset;
  const std::uint64_t window = length == 0 ? available : std::min(length, available);
  return std::make_unique<FileSource>(std::move(file), offset, window);
}

std::unique_ptr<ByteSource> OpenMemorySource(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}

}  // namespace tonaro::audiolib
