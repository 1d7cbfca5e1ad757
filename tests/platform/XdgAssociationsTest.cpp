// The text of the desktop entry and of mimeapps.list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/XdgAssociations.h"

namespace tonaro::platform {
namespace {

// The upper-case "WAV" is accepted, and an extension with no audio type, such as "pls", gives an
// empty list.
TEST(MimeTypesOf, NamesTheTypesOfMp3AndWav) {
  EXPECT_EQ(MimeTypesOf("mp3"), std::vector<std::string>{"audio/mpeg"});
  EXPECT_EQ(MimeTypesOf("WAV"),
            (std::vector<std::string>{"audio/x-wav", "audio/wav", "audio/vnd.wave"}));
  EXPECT_TRUE(MimeTypesOf("pls").empty());
}

// The one list: what the installed entry declares is what the player
// announces, and it covers every type a registration makes it the default for.
TEST(PlayerMimeTypes, AreTheInstalledEntrysAndCoverTheRegisteredTypes) {
  const std::vector<std::string> types = PlayerMimeTypes();
  std::string joined;
  for (const std::string& type : types) joined += type + ";";
  // In a MimeType value every item ends in ";", so the joined string has a trailing ";" as well:
  // {"a", "b"} gives "a;b;".
  EXPECT_EQ(DesktopEntryValue(InstalledDesktopEntry(), "MimeType"), joined);
  // Each type that a registration for mp3 or wav makes the player the default for must also be
  // declared by the entry.
  for (const char* ext : {"mp3", "wav"}) {
    for (const std::string& type : MimeTypesOf(ext)) {
      EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    }
  }
  // Further types that the player must announce, beyond those of mp3 and wav.
  for (const char* type :
       {"audio/x-vorbis+ogg", "audio/x-mod", "audio/x-scpls", "audio/x-mpegurl"}) {
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
  }
}

// The table gives the rule. "%" is always doubled, and the path is quoted only when it holds a
// blank or one of the characters below, while "-", "_", "+", "=", ",", "@" and non-ASCII bytes
// need no quoting. Inside quotes, '"', '`', '$' and '\\' each get a backslash, and the string
// escaping of the file then doubles every backslash, so one '"' ends up after two backslashes and
// one '\\' becomes four. A newline and a tab are written as "\n" and "\t".
TEST(ExecProgram, QuotesOnlyWhatTheDesktopEntryRulesReserve) {
  struct Case {
    std::string path;
    std::string expected;  // as it stands in the file
  };
  const Case cases[] = {
      {"/usr/bin/tonaro", "/usr/bin/tonaro"},
      {"/home/u/bin/tonaro-1.0_x+y=z,w@v", "/home/u/bin/tonaro-1.0_x+y=z,w@v"},
      {"/\xC5\xA1kola/tonaro", "/\xC5\xA1kola/tonaro"},
      {"/100%/t", "/100%%/t"},
      {"/opt/My Apps/tonaro", R"("/opt/My Apps/tonaro")"},
      {"/a\"b", R"("/a\\"b")"},
      {"/a`b$c", R"("/a\\`b\\$c")"},
      {"/a\\b", R"("/a\\\\b")"},  // four backslashes for one
      {"/a\nb\tc", R"("/a\nb\tc")"},
      {"/50% off/t", R"("/50%% off/t")"},
      {"/a'b", R"("/a'b")"},
      {"/a>b", R"("/a>b")"},
      {"/a<b", R"("/a<b")"},
      {"/~u/t", R"("/~u/t")"},
      {"/a|b", R"("/a|b")"},
      {"/a&b", R"("/a&b")"},
      {"/a;b", R"("/a;b")"},
      {"/a*b", R"("/a*b")"},
      {"/a?b", R"("/a?b")"},
      {"/a#b", R"("/a#b")"},
      {"/t (1)", "\"/t (1)\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecProgram(c.path), c.expected) << c.path;
    // And the reading side gets the path back.
    EXPECT_EQ(ExecProgramOf(ExecProgram(c.path) + " %f"), c.path) << c.path;
  }
}

TEST(ExecProgram, RefusesWhatAnEntryCannotName) {
  // A control byte, a 0xFF byte and a lone UTF-8 lead byte at the end must each throw. The
  // literals are split so that "b" is not read as part of the preceding hex escape.
  for (const std::string path : {"/a\x01"
                                 "b",
                                 "/a\xFF"
                                 "b",
                                 "/a\xC5"}) {
    EXPECT_THROW(ExecProgram(path), UnnamableProgram) << path;
  }
}

TEST(ExecProgramOf, ReadsTheProgramOfAnInstalledEntry) {
  // The installed entry names the program without a folder.
  EXPECT_EQ(ExecProgramOf(*DesktopEntryValue(InstalledDesktopEntry(), "Exec")), "tonaro");
  EXPECT_EQ(ExecProgramOf("/usr/bin/tonaro"), "/usr/bin/tonaro");
  // \s is a blank once the string escapes are undone, so it ends the word.
  EXPECT_EQ(ExecProgramOf(R"(/opt/a\sb %U)"), "/opt/a");
  // Inside quotes the blank that "\s" gives stays within the word, which yields "/opt/a b".
  EXPECT_EQ(ExecProgramOf(R"("/opt/a\sb" %U)"), "/opt/a b");
  EXPECT_EQ(ExecProgramOf(""), "");
}

// The user's entry is the installed one with the running program in it.
TEST(DesktopEntryText, IsTheInstalledEntryRunningThisProgram) {
  // The blank and the parentheses force the Exec value to be quoted.
  const std::string exe = "/home/u/bin/tonaro (1)";
  const std::string text = DesktopEntryText(exe, false);
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_EQ(DesktopEntryValue(text, "Exec"), "\"/home/u/bin/tonaro (1)\" %f");
  // The user's entry has no TryExec key, and a missing key reads as nullopt.
  EXPECT_EQ(DesktopEntryValue(text, "TryExec"), std::nullopt);
  for (const char* key : {"Name", "Icon", "Categories", "MimeType", "Type", "Comment"}) {
    EXPECT_EQ(DesktopEntryValue(text, key), DesktopEntryValue(InstalledDesktopEntry(), key)) << key;
  }
  // The text that DesktopEntryText writes is recognised as the registration's own, while the
  // installed entry is not.
  EXPECT_TRUE(IsWrittenByRegistration(text));
  EXPECT_FALSE(IsWrittenByRegistration(InstalledDesktopEntry()));

  // Beside an installed entry of another program the menus tell them apart.
  EXPECT_EQ(DesktopEntryValue(DesktopEntryText(exe, true), "Name"), "Tonaro (" + exe + ")");
}

// Both texts are exact entries written by earlier registrations, differing only in their Exec
// path. One added line makes an entry count as the user's, and empty text never counts.
TEST(IsWrittenByRegistration, KnowsWhatEarlierVersionsWroteAndNothingElse) {
  const std::string earlier =
      "[Desktop Entry]\nType=Application\nName=Tonaro\nExec=\"/opt/t dir/tonaro\" %f\n"
      "Terminal=false\nMimeType=audio/mpeg;audio/x-wav;audio/wav;audio/vnd.wave;\n"
      "Categories=AudioVideo;Audio;Player;\n";
  EXPECT_TRUE(IsWrittenByRegistration(earlier));
  EXPECT_TRUE(IsWrittenByRegistration(
      "[Desktop Entry]\nType=Application\nName=Tonaro\nExec=\"/usr/bin/tonaro\" %f\n"
      "Terminal=false\nMimeType=audio/mpeg;audio/x-wav;audio/wav;audio/vnd.wave;\n"
      "Categories=AudioVideo;Audio;Player;\n"));
  // Edited by the user: theirs now.
  EXPECT_FALSE(IsWrittenByRegistration(earlier + "NoDisplay=true\n"));
  EXPECT_FALSE(IsWrittenByRegistration(""));
}

// The id depends only on the path: the same path gives the same id, another path gives another id,
// and it differs from kDesktopId. It starts with "tonaro-", has the length of
// "tonaro-12345678.desktop", and holds only letters, digits, "-" and ".".
TEST(PrivateDesktopId, OneValidIdPerPath) {
  const std::string a = PrivateDesktopId("/home/u/build/tonaro");
  EXPECT_EQ(a, PrivateDesktopId("/home/u/build/tonaro"));
  EXPECT_NE(a, PrivateDesktopId("/home/u/build2/tonaro"));
  EXPECT_NE(a, std::string(kDesktopId));
  EXPECT_EQ(a.rfind("tonaro-", 0), 0u);
  EXPECT_EQ(a.size(), std::string("tonaro-12345678.desktop").size());
  // Cast to unsigned char because std::isalnum is undefined for negative values other than EOF.
  for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.');
}

// One mimeapps.list text, the types to register in it, and the exact text expected afterwards.
struct MimeAppsCase {
  const char* what;
  std::string before;
  std::vector<std::string> types;
  std::string after;
};

void PrintTo(const MimeAppsCase& c, std::ostream* os) { *os << c.what; }

class WithDefaultApplicationCase : public ::testing::TestWithParam<MimeAppsCase> {};

TEST_P(WithDefaultApplicationCase, SetsTheTypesAndKeepsEverythingElse) {
  const MimeAppsCase& c = GetParam();
  EXPECT_EQ(WithDefaultApplication(c.before, c.types, "tonaro.desktop"), c.after);
}

// The three wav types in the order MimeTypesOf("WAV") gives them.
const std::vector<std::string> kWav = {"audio/x-wav", "audio/wav", "audio/vnd.wave"};

// Only [Default Applications] changes: comments, other groups, CR LF line ends and a leading
// byte-order mark stay byte for byte. A key that is already present, matched regardless of letter
// case and of blanks around "=", is rewritten as the given type, with tonaro.desktop first and
// then the earlier programs without repeats, each followed by ";". Keys not yet present follow the
// group's last entry, before its blank lines. Repeated keys or groups merge into the first
// occurrence, with the programs of the one in effect first: "a;tonaro" and then "b;a" gives
// "tonaro;b;a". With no such group, one is appended, after a blank line only when the text does
// not already end in one, and a final newline is added.
INSTANTIATE_TEST_SUITE_P(
    Texts, WithDefaultApplicationCase,
    ::testing::Values(
        MimeAppsCase{"no file yet",
                     "",
                     {"audio/mpeg"},
                     "[Default Applications]\naudio/mpeg=tonaro.desktop;\n"},
        MimeAppsCase{"other groups and handlers kept",
                     "# mine\n[Added Associations]\naudio/mpeg=vlc.desktop;\n\n"
                     "[Default Applications]\ntext/plain=gedit.desktop;\n"
                     "audio/mpeg=vlc.desktop;mpv.desktop;\n\n[Removed Associations]\n"
                     "audio/wav=x.desktop;\n",
                     {"audio/mpeg"},
                     "# mine\n[Added Associations]\naudio/mpeg=vlc.desktop;\n\n"
                     "[Default Applications]\ntext/plain=gedit.desktop;\n"
                     "audio/mpeg=tonaro.desktop;vlc.desktop;mpv.desktop;\n\n"
                     "[Removed Associations]\naudio/wav=x.desktop;\n"},
        MimeAppsCase{"missing types go at the end of the group, before its blank lines",
                     "[Default Applications]\naudio/WAV = vlc.desktop\n\n[Other]\nk=v", kWav,
                     "[Default Applications]\naudio/wav=tonaro.desktop;vlc.desktop;\n"
                     "audio/x-wav=tonaro.desktop;\naudio/vnd.wave=tonaro.desktop;\n\n"
                     "[Other]\nk=v\n"},
        MimeAppsCase{"group added after the others, their trailing blank lines kept",
                     "[Added Associations]\r\naudio/mpeg=vlc.desktop;\r\n\n\n",
                     {"audio/mpeg"},
                     "[Added Associations]\r\naudio/mpeg=vlc.desktop;\r\n\n\n"
                     "[Default Applications]\naudio/mpeg=tonaro.desktop;\n"},
        MimeAppsCase{"again: nothing doubles",
                     "[Default Applications]\naudio/mpeg=tonaro.desktop;vlc.desktop;\n",
                     {"audio/mpeg"},
                     "[Default Applications]\naudio/mpeg=tonaro.desktop;vlc.desktop;\n"},
        MimeAppsCase{"a repeated key: every occurrence's programs, the one in effect first",
                     "[Default Applications]\naudio/mpeg=a.desktop;tonaro.desktop;\n"
                     "text/plain=gedit.desktop;\naudio/mpeg=b.desktop;a.desktop;\n",
                     {"audio/mpeg"},
                     "[Default Applications]\n"
                     "audio/mpeg=tonaro.desktop;b.desktop;a.desktop;\n"
                     "text/plain=gedit.desktop;\n"},
        MimeAppsCase{"a repeated group: one key, the programs of both",
                     "[Default Applications]\naudio/mpeg=a.desktop;\n\n[X]\nk=v\n\n"
                     "[Default Applications]\naudio/mpeg=b.desktop\n",
                     {"audio/mpeg"},
                     "[Default Applications]\naudio/mpeg=tonaro.desktop;b.desktop;a.desktop;\n\n"
                     "[X]\nk=v\n\n[Default Applications]\n"},
        MimeAppsCase{"trailing blank lines after the group kept",
                     "[Default Applications]\ntext/plain=gedit.desktop;\n\n\n",
                     {"audio/mpeg"},
                     "[Default Applications]\ntext/plain=gedit.desktop;\n"
                     "audio/mpeg=tonaro.desktop;\n\n\n"},
        MimeAppsCase{"one trailing blank line before the added group kept, none added",
                     "[Added Associations]\naudio/mpeg=vlc.desktop;\n\n",
                     {"audio/mpeg"},
                     "[Added Associations]\naudio/mpeg=vlc.desktop;\n\n"
                     "[Default Applications]\naudio/mpeg=tonaro.desktop;\n"},
        MimeAppsCase{"a byte-order mark before the group: still the one group",
                     "\xEF\xBB\xBF[Default Applications]\naudio/mpeg=vlc.desktop;\n",
                     {"audio/mpeg"},
                     "\xEF\xBB\xBF[Default Applications]\n"
                     "audio/mpeg=tonaro.desktop;vlc.desktop;\n"},
        MimeAppsCase{"a byte-order mark before another group stays",
                     "\xEF\xBB\xBF[Added Associations]\naudio/mpeg=vlc.desktop;\n",
                     {"audio/mpeg"},
                     "\xEF\xBB\xBF[Added Associations]\naudio/mpeg=vlc.desktop;\n\n"
                     "[Default Applications]\naudio/mpeg=tonaro.desktop;\n"},
        MimeAppsCase{"the last line without its newline",
                     "[Default Applications]\ntext/plain=gedit.desktop;", kWav,
                     "[Default Applications]\ntext/plain=gedit.desktop;\n"
                     "audio/x-wav=tonaro.desktop;\naudio/wav=tonaro.desktop;\n"
                     "audio/vnd.wave=tonaro.desktop;\n"}),

    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace tonaro::platform
