/*
 * Gathers the header lines of the latest HTTP or ICY response into a bounded list, turns them into
 * a tag block, and reads the metadata interval, bit rate and content type from such lines. addLine
 * keeps state across calls: a status line resets the list, an empty line closes the response, and
 * later lines are ignored until the next status line.
 */
#include "audio/lib/net/IcyHeaders.h"

#include "text/AsciiText.h"

namespace tonaro::audiolib {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Leading decimal digits as a number, capped so that it cannot overflow.
std::uint64_t LeadingNumber(std::string_view s, std::size_t* digits) {
  std::uint64_t n = 0;
  std::size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // Once n reaches 2^40, further digits are counted but no longer added, so a very long number
    // yields a value of at least 2^40 instead of wrapping; that is still far above kMaxMetaInt and
    // the icy-br limit.
    if (n < (std::uint64_t{1} << 40)) n = n * 10 + static_cast<std::uint64_t>(s[i] - '0');
  }
  *digits = i;
  return n;
}

}  // namespace

bool HeaderCollector::addLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // In the tag block a NUL ends a line and an empty line ends the block: a
  // NUL sent inside a header line must not cut it or hide the lines after it.
  std::string clean;
  // A copy is made only when a NUL is present; `line` then views `clean`, which lives until the
  // function returns.
  if (line.find('\0') != std::string_view::npos) {
    for (char c : line) {
      if (c != '\0') clean.push_back(c);
    }
    if (clean.empty()) return true;
    line = clean;
  }
  if (StartsWith(line, "HTTP/") || StartsWith(line, "ICY ")) {
    lines_.clear();
    bytes_ = 0;
    inResponse_ = true;
  } else if (!inResponse_) {
    return true;
  } else if (line.empty()) {
    inResponse_ = false;
    return true;
  }
  bytes_ += line.size() + 1;
  // The count includes one byte per line for its terminator, matching the tag block's layout; past
  // the limit the line is not kept, and bytes_ stays over it until the next status line.
  if (bytes_ > kMaxBytes) return false;
  lines_.emplace_back(line);
  return true;
}

std::optional<std::string> HeaderCollector::tagBlock() const {
  if (lines_.empty()) return std::nullopt;
  std::string block;
  for (const std::string& line : lines_) {
    block += line;
    block += '\0';
  }
  // This second terminator after the last line's own makes the empty line that closes the block.
  block += '\0';
  return block;
}

std::size_t ParseMetaInt(std::string_view value) {
  value = Trim(value);
  std::size_t digits = 0;
  const std::uint64_t n = LeadingNumber(value, &digits);
  // Trailing text such as "8192abc", a zero, or a value above the cap all give 0.
  if (digits == 0 || digits != value.size() || n == 0 || n > kMaxMetaInt) return 0;
  return static_cast<std::size_t>(n);
}

StreamInfo ParseStreamInfo(const std::vector<std::string>& lines) {
  StreamInfo info;
  for (const std::string& line : lines) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view name = Trim(std::string_view(line).substr(0, colon));
    const std::string_view value = Trim(std::string_view(line).substr(colon + 1));
    if (ascii::EqualsNoCase(name, "icy-metaint")) {
      info.metaInt = ParseMetaInt(value);
    } else if (ascii::EqualsNoCase(name, "icy-br")) {
      // Some servers send "128,128"; the first figure is the stream's.
      std::size_t digits = 0;
      const std::uint64_t kbps = LeadingNumber(value, &digits);
      info.bitRateKbps = (digits > 0 && kbps <= 100000) ? static_cast<std::uint32_t>(kbps) : 0;
    } else if (ascii::EqualsNoCase(name, "content-type")) {
      info.contentType = ascii::Lower(Trim(value.substr(0, value.find(';'))));
    }
  }
  return info;
}

}  // namespace tonaro::audiolib
