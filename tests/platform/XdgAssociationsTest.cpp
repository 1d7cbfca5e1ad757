// The text of the desktop entry and of mimeapps.list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/XdgAssociations.h"

namespace tonaro::platform {
namespace {

TEST(MimeTypesOf, NamesTheTypesOfMp3AndWav) {
  EXPECT_EQ(MimeTypesOf("mp3"), std::vector<std::string>{"audio/mpeg"});
  EXPECT_EQ(MimeTypesOf("WAV"),
            (std::vector<std::string>{"audio/x-wav", "audio/wav", "audio/vnd.wave"}));
  EXPECT_TRUE(MimeTypesOf("pls").empty());
}

TEST(ExecProgram, QuotesAndEscapesByTheDesktopEntryRules) {
  struct Case {
    std::string path;
    std::string expected;  // as it stands in the file
  };
  const Case cases[] = {
      {"/usr/bin/tonaro", R"("/usr/bin/tonaro")"},
      {"/opt/My Apps/tonaro", R"("/opt/My Apps/tonaro")"},
      {"/a\"b", R"("/a\\"b")"},
      {"/a`b$c", R"("/a\\`b\\$c")"},
      {"/a\\b", R"("/a\\\\b")"},  // four backslashes for one
      {"/100%/t", R"("/100%%/t")"},
      {"/a\nb\tc", R"("/a\nb\tc")"},
      {"/\xC5\xA1kola/tonaro", "\"/\xC5\xA1kola/tonaro\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecProgram(c.path), c.expected) << c.path;
}

TEST(ExecProgram, RefusesWhatAnEntryCannotName) {
  for (const std::string path : {"/a\x01"
                                 "b",
                                 "/a\xFF"
                                 "b",
                                 "/a\xC5"}) {
    EXPECT_THROW(ExecProgram(path), UnnamableProgram) << path;
  }
}

TEST(DesktopEntryText, OpensOneFileWithTheRunningProgram) {
  const std::string text = DesktopEntryText("/home/u/bin/tonaro (1)");
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nExec=\"/home/u/bin/tonaro (1)\" %f\n"), std::string::npos);
  EXPECT_NE(text.find("\nMimeType=audio/mpeg;audio/x-wav;audio/wav;audio/vnd.wave;\n"),
            std::string::npos);
}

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

const std::vector<std::string> kWav = {"audio/x-wav", "audio/wav", "audio/vnd.wave"};

INSTANTIATE_TEST_SUITE_P(
    Texts, WithDefaultApplicationCase,
    ::testing::Values(MimeAppsCase{"no file yet",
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
                      MimeAppsCase{
                          "missing types go at the end of the group, before its blank lines",
                          "[Default Applications]\naudio/WAV = vlc.desktop\n\n[Other]\nk=v", kWav,
                          "[Default Applications]\naudio/wav=tonaro.desktop;vlc.desktop;\n"
                          "audio/x-wav=tonaro.desktop;\naudio/vnd.wave=tonaro.desktop;\n\n"
                          "[Other]\nk=v\n"},
                      MimeAppsCase{"group added after the others",
                                   "[Added Associations]\r\naudio/mpeg=vlc.desktop;\r\n\n\n",
                                   {"audio/mpeg"},
                                   "[Added Associations]\r\naudio/mpeg=vlc.desktop;\r\n\n"
                                   "[Default Applications]\naudio/mpeg=tonaro.desktop;\n"},
                      MimeAppsCase{"again: nothing doubles, a repeated key goes",
                                   "[Default Applications]\naudio/mpeg=tonaro.desktop;\n"
                                   "audio/mpeg=other.desktop;\n",
                                   {"audio/mpeg"},
                                   "[Default Applications]\naudio/mpeg=tonaro.desktop;\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace tonaro::platform
