#pragma once

// The response headers of an HTTP or ICY answer: collected line by line as
// libcurl hands them over, kept as the type-4 tag block, and read for the
// few values the stream needs.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonaro::audiolib {

// Collects the header lines of the latest response. A status line ("HTTP/..."
// or "ICY ...") starts a new response, so after a redirect only the final
// answer is kept. Lines outside a response (FTP server replies) are ignored.
// NUL bytes are dropped from lines and a line of nothing but NULs is skipped,
// so that the tag block holds every line and no empty one before its end.
class HeaderCollector {
 public:
  // A hostile server must not make us keep megabytes of headers.
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  // One line as received, with or without its CR LF. False when the current
  // response's headers grew beyond kMaxBytes: the transfer must be abandoned.
  bool addLine(std::string_view line);

  const std::vector<std::string>& lines() const { return lines_; }

  // NUL-terminated lines, status line first, closed by an empty line; none
  // when no HTTP response was seen.
  std::optional<std::string> tagBlock() const;

 private:
  std::vector<std::string> lines_;
  std::size_t bytes_ = 0;
  bool inResponse_ = false;
};

struct StreamInfo {
  std::size_t metaInt = 0;        // 0: no in-band metadata
  std::uint32_t bitRateKbps = 0;  // icy-br; 0 when not sent
  std::string contentType;        // lower case, without parameters
};

// icy-metaint as a byte interval, or 0 ("no metadata") when the value is not
// a plain positive number of at most kMaxMetaInt.
inline constexpr std::size_t kMaxMetaInt = 1024 * 1024;
std::size_t ParseMetaInt(std::string_view value);

// The values of the stream's headers; the last line of a name wins.
StreamInfo ParseStreamInfo(const std::vector<std::string>& lines);

}  // namespace tonaro::audiolib
