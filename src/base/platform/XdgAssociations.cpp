#include "platform/XdgAssociations.h"

#include <cstddef>
#include <cstdint>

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

constexpr std::string_view kDefaultGroup = "Default Applications";
constexpr std::string_view kEntryGroup = "Desktop Entry";
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// The mark of an entry a registration wrote.
constexpr std::string_view kRegisteredMark = "X-Tonaro-Registration=true";

// Characters that the desktop-entry rules let stand in a program's path
// only inside quotes.
bool IsReserved(char c) {
  return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// The string escapes of a desktop entry value; control characters other
// than newline, tab and carriage return cannot be written.
std::string EscapedValue(std::string_view value, std::string_view exePath) {
  std::string escaped;
  for (char c : value) {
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

// The string escapes undone (\s, \n, \t, \r, \\); others stay as they are.
std::string UnescapedValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += value[i];
    }
  }
  return out;
}

void RequireUtf8(std::string_view exePath) {
  if (!text::IsValidUtf8(exePath)) {
    throw UnnamableProgram("The program's path is not UTF-8: " + std::string(exePath));
  }
}

// The path in quotes, with the characters that are special inside them
// escaped and % doubled, before the string escapes.
std::string QuotedProgram(std::string_view exePath) {
  std::string quoted = "\"";
  for (char c : exePath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  return quoted + '"';
}

// What registrations wrote before the entry was built from the installed
// one: always quoted, and only the mp3 and wav types.
std::string EarlierRegistrationText(std::string_view exePath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tonaro\n"
         "Exec=" +
         EscapedValue(QuotedProgram(exePath), exePath) +
         " %f\n"
         "Terminal=false\n"
         "MimeType=audio/mpeg;audio/x-wav;audio/wav;audio/vnd.wave;\n"
         "Categories=AudioVideo;Audio;Player;\n";
}

// The line without a byte-order mark when it is the file's first.
std::string_view WithoutBom(std::string_view line, bool first) {
  if (first && line.substr(0, kBom.size()) == kBom) line.remove_prefix(kBom.size());
  return line;
}

// The ids of a list such as "a.desktop;b.desktop;", blanks trimmed.
std::vector<std::string> IdsOf(std::string_view list) {
  std::vector<std::string> ids;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    const std::string_view id = Trim(list.substr(0, end));
    if (!id.empty()) ids.emplace_back(id);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return ids;
}

// The index in `types` of the key of `line` (a line of the group), or
// types.size(); `value` gets what follows "=".
std::size_t TypeOfLine(std::string_view line, const std::vector<std::string>& types,
                       std::string_view& value) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return types.size();
  const std::string_view key = Trim(line.substr(0, equals));
  std::size_t which = 0;
  while (which < types.size() && !ascii::EqualsNoCase(key, types[which])) ++which;
  value = Trim(line.substr(equals + 1));
  return which;
}

}  // namespace

std::vector<std::string> PlayerMimeTypes() {
  return IdsOf(DesktopEntryValue(InstalledDesktopEntry(), "MimeType").value_or(""));
}

std::vector<std::string> MimeTypesOf(std::string_view ext) {
  if (ascii::EqualsNoCase(ext, "mp3")) return {"audio/mpeg"};
  if (ascii::EqualsNoCase(ext, "wav")) return {"audio/x-wav", "audio/wav", "audio/vnd.wave"};
  return {};
}

std::string ExecProgram(std::string_view exePath) {
  RequireUtf8(exePath);
  bool needsQuotes = exePath.empty();
  for (char c : exePath) needsQuotes = needsQuotes || IsReserved(c);
  if (needsQuotes) return EscapedValue(QuotedProgram(exePath), exePath);
  std::string plain;
  for (char c : exePath) {
    plain += c;
    if (c == '%') plain += '%';
  }
  return EscapedValue(plain, exePath);
}

std::string ExecProgramOf(std::string_view exec) {
  const std::string value = UnescapedValue(Trim(exec));
  std::string program;
  std::size_t i = 0;
  if (!value.empty() && value[0] == '"') {
    for (i = 1; i < value.size() && value[i] != '"'; ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      program += value[i];
    }
  } else {
    for (; i < value.size() && value[i] != ' ' && value[i] != '\t'; ++i) program += value[i];
  }
  std::string unpercented;
  for (std::size_t k = 0; k < program.size(); ++k) {
    unpercented += program[k];
    if (program[k] == '%' && k + 1 < program.size() && program[k + 1] == '%') ++k;
  }
  return unpercented;
}

std::optional<std::string> DesktopEntryValue(std::string_view entry, std::string_view key) {
  bool inGroup = false;
  bool first = true;
  for (std::string_view line : SplitLines(entry)) {
    line = WithoutBom(line, first);
    first = false;
    const std::string_view group = GroupOf(line);
    if (!group.empty()) {
      inGroup = group == kEntryGroup;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (inGroup && equals != std::string_view::npos && Trim(line.substr(0, equals)) == key) {
      return std::string(Trim(line.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

std::string DesktopEntryText(std::string_view exePath, bool besideInstalled) {
  const std::string exec = ExecProgram(exePath);
  std::string text;
  bool inGroup = false;
  for (std::string_view line : SplitLines(InstalledDesktopEntry())) {
    const std::string_view group = GroupOf(line);
    if (!group.empty()) inGroup = group == kEntryGroup;
    if (inGroup && ascii::StartsWith(line, "TryExec=")) continue;  // names the installed program
    if (inGroup && ascii::StartsWith(line, "Exec=")) {
      text += "Exec=" + exec + " %f\n";
      text += std::string(kRegisteredMark) + "\n";
    } else if (inGroup && besideInstalled && ascii::StartsWith(line, "Name=")) {
      text += "Name=Tonaro (" + EscapedValue(exePath, exePath) + ")\n";
    } else {
      text += std::string(line) + "\n";
    }
  }
  return text;
}

std::string PrivateDesktopId(std::string_view exePath) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : exePath) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string id = "tonaro-";
  for (int shift = 28; shift >= 0; shift -= 4) id += kHex[(hash >> shift) & 0xF];
  return id + ".desktop";
}

bool IsWrittenByRegistration(std::string_view entry) {
  for (std::string_view line : SplitLines(entry)) {
    if (Trim(line) == kRegisteredMark) return true;
  }
  const std::optional<std::string> exec = DesktopEntryValue(entry, "Exec");
  if (!exec) return false;
  const std::string program = ExecProgramOf(*exec);
  try {
    return entry == EarlierRegistrationText(program);
  } catch (const UnnamableProgram&) {
    return false;
  }
}

std::string WithDefaultApplication(std::string_view mimeapps, const std::vector<std::string>& types,
                                   std::string_view desktopId) {
  const std::vector<std::string_view> lines = SplitLines(mimeapps);

  // Every occurrence of each type in the group (which may itself be given
  // more than once): their programs, the one in effect (the last) first.
  std::vector<std::vector<std::string>> previous(types.size());
  {
    bool inGroup = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string_view line = WithoutBom(lines[n], n == 0);
      const std::string_view group = GroupOf(line);
      if (!group.empty()) {
        inGroup = group == kDefaultGroup;
        continue;
      }
      std::string_view value;
      const std::size_t which = inGroup ? TypeOfLine(line, types, value) : types.size();
      if (which == types.size()) continue;
      std::vector<std::string> ids = IdsOf(value);
      ids.insert(ids.end(), previous[which].begin(), previous[which].end());
      previous[which] = std::move(ids);
    }
  }
  auto listFor = [&](std::size_t which) {
    std::string list = std::string(desktopId) + ";";
    std::vector<std::string_view> seen{desktopId};
    for (const std::string& id : previous[which]) {
      bool known = false;
      for (std::string_view s : seen) known = known || s == id;
      if (known) continue;
      seen.push_back(id);
      list += id + ";";
    }
    return types[which] + "=" + list;
  };

  std::vector<std::string> out;
  std::vector<bool> written(types.size(), false);
  bool inGroup = false;
  std::size_t groupEnd = std::string::npos;  // where missing types go: after the group's last line
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = WithoutBom(lines[n], n == 0);
    const std::string_view group = GroupOf(line);
    if (!group.empty()) inGroup = group == kDefaultGroup;
    if (inGroup && group.empty()) {
      std::string_view value;
      const std::size_t which = TypeOfLine(line, types, value);
      if (which < types.size()) {
        if (written[which]) continue;  // its programs went into the first one
        written[which] = true;
        out.push_back(listFor(which));
        groupEnd = out.size();
        continue;
      }
    }
    out.emplace_back(lines[n]);
    if (inGroup && !Trim(line).empty()) groupEnd = out.size();
  }

  std::vector<std::string> missing;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (!written[i]) missing.push_back(listFor(i));
  }
  if (groupEnd == std::string::npos && !missing.empty()) {
    // After the file's own trailing blank lines; a blank line between
    // groups when it has none.
    if (!out.empty() && !Trim(WithoutBom(out.back(), out.size() == 1)).empty()) out.emplace_back();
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
