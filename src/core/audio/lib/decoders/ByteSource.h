#pragma once

// Random-access bytes of one source: a window of a file or a copy of a memory
// block. Every file decoder reads through this, so that offsets and memory
// sources work the same for all formats.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tonaro::audiolib {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes at the current position; returns the count (0 at the end).
  virtual std::size_t read(void* out, std::size_t size) = 0;
  // Moves to an absolute offset within the source; false when out of range.
  virtual bool seek(std::uint64_t offset) = 0;
  virtual std::uint64_t tell() const = 0;
  virtual std::uint64_t size() const = 0;

  // Reads `size` bytes at `offset`, or as many as there are; keeps the position.
  std::size_t readAt(std::uint64_t offset, void* out, std::size_t size);
  // The whole source when it is at most `cap` bytes; empty otherwise.
  std::vector<std::uint8_t> readAll(std::uint64_t cap);
};

// `length` 0: to the end of the file. nullptr when the file cannot be opened
// or the window lies outside it.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path, std::uint64_t offset,
                                           std::uint64_t length);
std::unique_ptr<ByteSource> OpenMemorySource(std::vector<std::uint8_t> bytes);

}  // namespace tonaro::audiolib
