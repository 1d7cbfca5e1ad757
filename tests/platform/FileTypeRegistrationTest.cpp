// The four registry writes of a file-type registration, on the in-memory
// registry: their order, what is left alone, and where a failure stops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileTypeRegistration.h"
#include "platform/MemoryRegistry.h"

namespace tonaro::platform {
namespace {

using Lines = std::vector<std::string>;

// Blanks and parentheses in this path are what force the command value to quote the executable, so
// that "Tonaro (1).exe" stays one argument.
const std::string kExe = "C:\\Program Files\\Tonaro\\Tonaro (1).exe";

// The notifier only journals "notify", so each test can see whether notification happened and
// where it falls among the key operations.
void Register(MemoryRegistry& registry, const std::string& ext, const std::string& exe = kExe) {
  RegisterFileTypeIn(
      registry, [&] { registry.Note("notify"); }, ext, exe);
}

// The extension key and the two value keys are each opened, written and closed in turn, while the
// type key is only created and gets no value; notify comes after the last close.
TEST(RegisterFileTypeIn, WritesTheFourEntriesInOrderThenNotifies) {
  MemoryRegistry registry;
  Register(registry, "mp3");
  EXPECT_EQ(registry.Journal(), (Lines{
                                    "open .mp3",
                                    "write .mp3\\=mp3file",
                                    "close .mp3",
                                    "create mp3file",
                                    "open mp3file\\DefaultIcon",
                                    "write mp3file\\DefaultIcon\\=" + kExe + ",0",
                                    "close mp3file\\DefaultIcon",
                                    "open mp3file\\shell\\open\\command",
                                    "write mp3file\\shell\\open\\command\\=\"" + kExe + "\" \"%1\"",
                                    "close mp3file\\shell\\open\\command",
                                    "notify",
                                }));
  // Every key opened along the way must be closed again by the end.
  EXPECT_FALSE(registry.KeyIsOpen());
}

// The icon is the executable's path plus ",0", and the command is the quoted path followed by a
// quoted "%1"; e.g. C:\Player\Tonaro.exe gives "C:\Player\Tonaro.exe,0" and
// "\"C:\Player\Tonaro.exe\" \"%1\"", and a path with non-ASCII UTF-8 bytes passes through
// unchanged.
TEST(RegisterFileTypeIn, ValuesNameTheExecutableItselfAndQuoteItInTheCommand) {
  struct Case {
    std::string exe;
    std::string icon;
    std::string command;
  };
  const Case cases[] = {
      {"C:\\Player\\Tonaro.exe", "C:\\Player\\Tonaro.exe,0", "\"C:\\Player\\Tonaro.exe\" \"%1\""},
      // A renamed download stays itself, and blanks in the path are quoted.
      {kExe, kExe + ",0", "\"" + kExe + "\" \"%1\""},
      {"D:\\\xC5\xA0kola\\t.exe", "D:\\\xC5\xA0kola\\t.exe,0",
       "\"D:\\\xC5\xA0kola\\t.exe\" \"%1\""},
  };
  for (const Case& c : cases) {
    MemoryRegistry registry;
    Register(registry, "wav", c.exe);
    EXPECT_EQ(registry.Value(".wav"), "wavfile") << c.exe;
    // The type key must exist even though registration writes no value into it.
    EXPECT_TRUE(registry.HasKey("wavfile")) << c.exe;
    EXPECT_EQ(registry.Value("wavfile\\DefaultIcon"), c.icon) << c.exe;
    EXPECT_EQ(registry.Value("wavfile\\shell\\open\\command"), c.command) << c.exe;
  }
}

// Only the extension's default value changes, from OtherPlayer.mp3 to mp3file; Content Type, the
// MP3File description, the play verb, DelegateExecute beside the open command and the other
// player's own command all survive.
TEST(RegisterFileTypeIn, LeavesEveryOtherValueAndKeyAlone) {
  MemoryRegistry registry;
  registry.Set(".mp3", "", "OtherPlayer.mp3");
  registry.Set(".mp3", "Content Type", "audio/mpeg");
  registry.Set("OtherPlayer.mp3\\shell\\open\\command", "", "other.exe \"%1\"");
  registry.Set("MP3File", "", "MP3 Format Sound");
  registry.Set("mp3file\\shell\\play\\command", "", "old.exe /play \"%1\"");
  registry.Set("mp3file\\shell\\open\\command", "DelegateExecute", "{guid}");
  Register(registry, "mp3");
  Register(registry, "mp3");  // again: the same data, and it succeeds

  EXPECT_EQ(registry.Contents(), (Lines{
                                     ".mp3\\=mp3file",
                                     ".mp3\\Content Type=audio/mpeg",
                                     "MP3File\\=MP3 Format Sound",
                                     "mp3file\\DefaultIcon\\=" + kExe + ",0",
                                     "mp3file\\shell\\open\\command\\=\"" + kExe + "\" \"%1\"",
                                     "mp3file\\shell\\open\\command\\DelegateExecute={guid}",
                                     "mp3file\\shell\\play\\command\\=old.exe /play \"%1\"",
                                     "OtherPlayer.mp3\\shell\\open\\command\\=other.exe \"%1\"",
                                 }));
  // One notify per successful registration, so two after registering twice.
  int notes = 0;
  for (const std::string& entry : registry.Journal()) notes += entry == "notify";
  EXPECT_EQ(notes, 2);
}

// inject points at one of the MemoryRegistry failure setters and is applied to key before
// registering; message is the expected exception text.
struct FailureCase {
  const char* what;
  void (MemoryRegistry::*inject)(const std::string&);
  std::string key;
  std::string message;
  Lines kept;  // everything in the registry afterwards
};

// Lets gtest show the case's description instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class RegisterFileTypeFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RegisterFileTypeFailure, StopsThereKeepsWhatWasWrittenAndDoesNotNotify) {
  const FailureCase& c = GetParam();
  MemoryRegistry registry;
  (registry.*c.inject)(c.key);
  // Registration must throw RegistryError; reaching FAIL means it returned normally.
  try {
    Register(registry, "mp3", "C:\\T\\Tonaro.exe");
    FAIL() << "no error";
  } catch (const RegistryError& error) {
    EXPECT_STREQ(error.what(), c.message.c_str());
  }
  EXPECT_EQ(registry.Contents(), c.kept);
  // A failed registration must never notify, at whatever step it stopped.
  EXPECT_NE(registry.Journal().back(), "notify");
  // The key being written when the failure hit must still have been closed.
  EXPECT_FALSE(registry.KeyIsOpen());
}

// The cases follow the steps in order, so each one's kept lists exactly the writes of the steps
// before it. Write failures report the empty value name rather than the key, so three different
// steps share one message and only kept tells them apart.
INSTANTIATE_TEST_SUITE_P(Steps, RegisterFileTypeFailure,
                         ::testing::Values(
                             // Opening reports nothing itself: the write into no key fails.
                             FailureCase{"extension key cannot be opened",
                                         &MemoryRegistry::FailOpen,
                                         ".mp3",
                                         "Failed to set data for ''",
                                         {}},
                             FailureCase{"type key cannot be created",
                                         &MemoryRegistry::FailCreate,
                                         "mp3file",
                                         "Failed to create key mp3file",
                                         {".mp3\\=mp3file"}},
                             FailureCase{"icon cannot be written",
                                         &MemoryRegistry::FailWrite,
                                         "mp3file\\DefaultIcon",
                                         "Failed to set data for ''",
                                         {".mp3\\=mp3file"}},
                             FailureCase{
                                 "command key cannot be opened",
                                 &MemoryRegistry::FailOpen,
                                 "mp3file\\shell\\open\\command",
                                 "Failed to set data for ''",
                                 {".mp3\\=mp3file", "mp3file\\DefaultIcon\\=C:\\T\\Tonaro.exe,0"}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace tonaro::platform
