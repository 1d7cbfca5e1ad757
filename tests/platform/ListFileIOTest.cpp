#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/ListFileIO.h"
#include "../playlist/ListFiles.h"

namespace tonaro::platform {
namespace {

using namespace std::string_literals;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(ReadWholeFile, GivesEveryByte) {
  TempFolder dir;
  const std::string bytes = "a\0b\r\n\xFF"s + std::string(200000, 'z');
  WriteFile(dir.File("f"), bytes);
  std::string read = "stale";
  FileResult result = ReadWholeFile(dir.File("f"), read);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(read, bytes);
}

TEST(ReadWholeFile, FailuresCarryTheSystemReason) {
  TempFolder dir;
  std::string read = "stale";
  FileResult missing = ReadWholeFile(dir.File("missing"), read);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(missing.reason, std::system_category().message(ENOENT));
  EXPECT_EQ(read, "");
  FileResult folder = ReadWholeFile(dir.path().string(), read);
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.error, EISDIR);
}

// A new list is an ordinary new file: the umask decides its mode, as it
// would for any file the user creates.
TEST(ReplaceFileAtomically, NewFileFollowsTheUmask) {
  TempFolder dir;
  const mode_t previous = ::umask(027);
  FileResult result = ReplaceFileAtomically(dir.File("new"), "abc");
  ::umask(previous);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(ReadFile(dir.File("new")), "abc");
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReplaceFileAtomically, ReplacesContentsWhole) {
  TempFolder dir;
  WriteFile(dir.File("f"), std::string(100000, 'o'));
  ASSERT_TRUE(ReplaceFileAtomically(dir.File("f"), "new").ok);
  EXPECT_EQ(ReadFile(dir.File("f")), "new");
  ASSERT_TRUE(ReplaceFileAtomically(dir.File("f"), "").ok);
  EXPECT_EQ(ReadFile(dir.File("f")), "");
}

}  // namespace
}  // namespace tonaro::platform
