/*
 * Splits a byte stream into audio and ICY metadata with a three-state machine kept across calls:
 * an audio run of metaInt bytes, then one length byte, then a block of that many times 16 bytes,
 * after which the next audio run starts.
 */
#include "audio/lib/net/IcyDemuxer.h"

#include <algorithm>

namespace tonaro::audiolib {

IcyDemuxer::IcyDemuxer(std::size_t metaInt) : metaInt_(metaInt), left_(metaInt) {}

bool IcyDemuxer::feed(const char* data, std::size_t size, std::string& audio) {
  if (metaInt_ == 0) {
    audio.append(data, size);
    return false;
  }
  bool changed = false;
  std::size_t pos = 0;
  while (pos < size) {
    switch (part_) {
      case Part::Audio: {
        // n never exceeds the bytes left in this call, so a run split across reads goes on at the
        // next feed.
        const std::size_t n = std::min(left_, size - pos);
        audio.append(data + pos, n);
        pos += n;
        left_ -= n;
        if (left_ == 0) part_ = Part::Length;
        break;
      }
      case Part::Length: {
        // For example, length byte 2 gives a 32-byte block; byte 0 means no block, and audio
        // resumes at once.
        const std::size_t blockSize = static_cast<unsigned char>(data[pos++]) * std::size_t{16};
        if (blockSize == 0) {
          pastFirst_ = true;
          part_ = Part::Audio;
          left_ = metaInt_;
        } else {
          part_ = Part::Block;
          left_ = blockSize;
          block_.clear();
        }
        break;
      }
      case Part::Block: {
        const std::size_t n = std::min(left_, size - pos);
        block_.append(data + pos, n);
        pos += n;
        left_ -= n;
        if (left_ == 0) {
          // The text ends at its first NUL; the rest is padding.
          const std::size_t end = block_.find('\0');
          std::string text = block_.substr(0, end);
          // A block of nothing but padding leaves the previous text in place and reports no
          // change.
          if (!text.empty()) {
            latest_ = std::move(text);
            changed = true;
          }
          pastFirst_ = true;
          part_ = Part::Audio;
          left_ = metaInt_;
        }
        break;
      }
    }
  }
  return changed;
}

}  // namespace tonaro::audiolib
