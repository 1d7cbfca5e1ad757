#include "platform/PathStyle.h"

#include "text/AsciiText.h"

namespace tonaro::platform {

namespace {

bool IsSeparator(char c, PathStyle style) {
  if (style == PathStyle::Windows) return c == '\\' || c == ':';
  return c == '/' || c == '\\';
}

std::size_t NameStart(std::string_view path, PathStyle style) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1], style)) return i;
  }
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = HexValue(s[i + 1]);
      int lo = HexValue(s[i + 2]);
      // "%00" stays as written: a NUL would cut the name short later.
      if (hi >= 0 && lo >= 0 && hi * 16 + lo != 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// Bytes that stand for themselves in the path of a "file://" address.
bool IsUnreservedInPath(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

std::string FileUri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  out.reserve(out.size() + path.size() * 3);
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreservedInPath(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

// Whether a full POSIX name comes back from its plain form: nothing is
// trimmed off its end, no "\" turns into "/", and no control byte (which
// the list file cannot hold in every case) is in it.
bool PlainFormCarries(std::string_view path) {
  if (static_cast<unsigned char>(path.back()) <= 32) return false;
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || ch == '\\') return false;
  }
  return true;
}

std::string ResolveWindows(std::string_view p, std::string_view list) {
  if (p.size() >= 1 && p[0] == '\\') {
    // "\\server\share\..." is already a full name; joining it to the list's
    // folder would make a path that can never open.
    if (p.size() >= 2 && p[1] == '\\') return std::string(p);
    // From the root of the list file's drive.
    return std::string(list.substr(0, 2)) + std::string(p);
  }
  if (p.size() >= 3 && p[1] == ':' && p[2] == '\\') return std::string(p);
  std::size_t slash = list.rfind('\\');
  std::string folder =
      slash == std::string_view::npos ? std::string() : std::string(list.substr(0, slash + 1));
  return folder + std::string(p);
}

std::string ResolvePosix(std::string_view raw, std::string_view list) {
  std::string p(raw);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  if (!p.empty() && p[0] == '/') return p;
  if (ascii::StartsWithNoCase(p, "FILE://")) {
    std::string_view rest = std::string_view(p).substr(7);
    // file://host/path: only the local host (empty or "localhost") names a
    // file here; any other host is left as written and simply fails to open.
    if (ascii::StartsWithNoCase(rest, "LOCALHOST/")) rest.remove_prefix(9);
    if (!rest.empty() && rest[0] == '/') return PercentDecode(rest);
    return p;
  }
  std::size_t slash = list.rfind('/');
  std::string folder =
      slash == std::string_view::npos ? std::string() : std::string(list.substr(0, slash + 1));
  return folder + p;
}

}  // namespace

PathStyle NativePathStyle() {
#ifdef _WIN32
  return PathStyle::Windows;
#else
  return PathStyle::Posix;
#endif
}

std::string FileNamePart(std::string_view path, PathStyle style) {
  return std::string(path.substr(NameStart(path, style)));
}

std::string ExtensionOf(std::string_view path, PathStyle style) {
  std::string_view name = path.substr(NameStart(path, style));
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(name.substr(dot));
}

std::string TitleFromPath(std::string_view path, PathStyle style) {
  std::string_view name = path.substr(NameStart(path, style));
  std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool HasNetworkPrefix(std::string_view path) {
  return ascii::StartsWithNoCase(path, "HTTP://") || ascii::StartsWithNoCase(path, "HTTPS://") ||
         ascii::StartsWithNoCase(path, "FTP://");
}

std::string ResolveListPath(std::string_view path, std::string_view listFileName, PathStyle style) {
  std::string_view p = ascii::Trim(path);
  if (HasNetworkPrefix(p)) return std::string(p);
  return style == PathStyle::Windows ? ResolveWindows(p, listFileName)
                                     : ResolvePosix(p, listFileName);
}

std::string ListPathForWriting(std::string_view path, PathStyle style) {
  if (style == PathStyle::Posix && !path.empty() && path[0] == '/' && !PlainFormCarries(path)) {
    return FileUri(path);
  }
  return std::string(path);
}

}  // namespace tonaro::platform
