// The ini reader and writer over arbitrary bytes. Properties: a file that
// nothing was set in serializes back to its bytes (less leading byte-order
// marks); after Set() the key reads back as set (line breaks and NUL as
// blanks) and every other key of the file keeps its value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "playlist/IniFile.h"

using tonaro::IniFile;
using tonaro::fuzz::Require;

namespace {

std::vector<std::string> KeyValues(const IniFile& ini, std::string_view section) {
  std::vector<std::string> out;
  for (const IniFile::KeyLine& key : ini.KeyLines(section)) {
    out.push_back(std::string(key.key) + "=" + ini.ValueAt(key.line));
  }
  return out;
}

std::string AsWritten(std::string value) {
  for (char& c : value) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The last line of the input, if any, is the value to set; the rest is
  // the file.
  const std::size_t cut = bytes.rfind('\n');
  const std::string text = cut == std::string::npos ? bytes : bytes.substr(0, cut);
  const std::string value = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);

  const IniFile ini(text);
  std::string withoutMarks = text;
  while (withoutMarks.rfind("\xEF\xBB\xBF", 0) == 0) withoutMarks.erase(0, 3);
  Require(ini.Serialize() == withoutMarks, "untouched file serializes to its bytes");

  const std::vector<std::string> playlistBefore = KeyValues(ini, "playlist");
  const std::vector<std::string> otherBefore = KeyValues(ini, "other");
  (void)ini.Value("PLAYLIST", "file1");

  IniFile changed(text);
  changed.Set("playlist", "Title1", value);
  changed.Set("fresh", "k", value);
  const IniFile reread(changed.Serialize());
  Require(reread.Value("playlist", "TITLE1") == AsWritten(value), "set value reads back");
  Require(reread.Value("fresh", "k") == AsWritten(value), "value in a new section reads back");
  Require(KeyValues(reread, "other") == otherBefore, "other sections unchanged");

  std::vector<std::string> playlistAfter = KeyValues(reread, "playlist");
  std::vector<std::string> expected = playlistBefore;
  auto isTitle1 = [](const std::string& k) {
    return k.size() >= 7 && (k[0] | 0x20) == 't' && (k[1] | 0x20) == 'i' && (k[2] | 0x20) == 't' &&
           (k[3] | 0x20) == 'l' && (k[4] | 0x20) == 'e' && k[5] == '1' && k[6] == '=';
  };
  std::erase_if(expected, isTitle1);
  std::erase_if(playlistAfter, isTitle1);
  Require(playlistAfter == expected, "other keys of the section unchanged");
  return 0;
}
