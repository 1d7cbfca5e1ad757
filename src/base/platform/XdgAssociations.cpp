#include "platform/XdgAssociations.h"

#include <cstddef>

#include "text/AsciiText.h"
#include "text/Utf8.h"

namespace tonaro::platform {

namespace {

// Desktop files count only spaces and tabs (and the CR of a CRLF line) as
// blanks: other control characters are kept, unlike ascii::Trim.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// The group name when `line` is a group header, else empty.
std::string_view GroupOf(std::string_view line) {
  line = Trim(line);
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    return line.substr(1, line.size() - 2);
  }
  return {};
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "tonaro.desktop;" followed by the ids of `previous` other than it.
std::string DefaultList(std::string_view previous, std::string_view desktopId) {
  std::string list = std::string(desktopId) + ";";
  while (!previous.empty()) {
    const std::size_t end = previous.find(';');
    const std::string_view id = Trim(previous.substr(0, end));
    if (!id.empty() && id != desktopId) list += std::string(id) + ";";
    if (end == std::string_view::npos) break;
    previous.remove_prefix(end + 1);
  }
  return list;
}

constexpr std::string_view kDefaultGroup = "Default Applications";

}  // namespace

std::vector<std::string> MimeTypesOf(std::string_view ext) {
  if (ascii::EqualsNoCase(ext, "mp3")) return {"audio/mpeg"};
  if (ascii::EqualsNoCase(ext, "wav")) return {"audio/x-wav", "audio/wav", "audio/vnd.wave"};
  return {};
}

std::string ExecProgram(std::string_view exePath) {
  if (!text::IsValidUtf8(exePath)) {
    throw UnnamableProgram("The program's path is not UTF-8: " + std::string(exePath));
  }
  std::string quoted = "\"";
  for (char c : exePath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  // The string escapes come on top of the quoting.
  std::string escaped;
  for (char c : quoted) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          throw UnnamableProgram("The program's path holds a control character: " +
                                 std::string(exePath));
        }
        escaped += c;
    }
  }
  return escaped;
}

std::string DesktopEntryText(std::string_view exePath) {
  std::string types;
  for (const char* ext : {"mp3", "wav"}) {
    for (const std::string& type : MimeTypesOf(ext)) types += type + ";";
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tonaro\n"
         "Exec=" +
         ExecProgram(exePath) +
         " %f\n"
         "Terminal=false\n"
         "MimeType=" +
         types +
         "\n"
         "Categories=AudioVideo;Audio;Player;\n";
}

std::string WithDefaultApplication(std::string_view mimeapps, const std::vector<std::string>& types,
                                   std::string_view desktopId) {
  const std::vector<std::string_view> lines = SplitLines(mimeapps);
  std::vector<std::string> out;
  std::vector<bool> written(types.size(), false);
  bool inGroup = false;
  std::size_t groupEnd = std::string::npos;  // where missing types go: after the group's last line

  for (std::string_view line : lines) {
    const std::string_view group = GroupOf(line);
    if (!group.empty()) inGroup = group == kDefaultGroup;
    if (inGroup && group.empty()) {
      const std::size_t equals = line.find('=');
      if (equals != std::string_view::npos) {
        const std::string_view key = Trim(line.substr(0, equals));
        std::size_t which = 0;
        while (which < types.size() && !ascii::EqualsNoCase(key, types[which])) ++which;
        if (which < types.size()) {
          if (written[which]) continue;  // a repeated key would contradict the first
          written[which] = true;
          out.push_back(types[which] + "=" + DefaultList(Trim(line.substr(equals + 1)), desktopId));
          groupEnd = out.size();
          continue;
        }
      }
    }
    out.emplace_back(line);
    if (inGroup && !Trim(line).empty()) groupEnd = out.size();
  }

  std::vector<std::string> missing;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (!written[i]) missing.push_back(types[i] + "=" + std::string(desktopId) + ";");
  }
  if (groupEnd == std::string::npos && !missing.empty()) {
    while (!out.empty() && Trim(out.back()).empty()) out.pop_back();
    if (!out.empty()) out.emplace_back();
    out.push_back("[" + std::string(kDefaultGroup) + "]");
    groupEnd = out.size();
  }
  if (!missing.empty()) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(groupEnd), missing.begin(), missing.end());
  }

  std::string text;
  for (const std::string& line : out) text += line + "\n";
  return text;
}

}  // namespace tonaro::platform
