// List-file I/O on Windows: wide-character names from UTF-8, failures as the
// playlist expects them, and the atomic replace keeping the old file.

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "WinFiles.h"
#include "platform/ListFileIO.h"
#include "platform/WideText.h"

namespace tonaro::platform {
namespace {

using namespace std::string_literals;
using test::ReadFileW;
using test::WinTempFolder;
using test::WriteFileW;

// "šđč ž" in UTF-8: a name that only the wide-character calls can reach.
const std::string kSerbianName = "\xC5\xA1\xC4\x91\xC4\x8D \xC5\xBE.pls";

// Both the folder name and the file name hold non-ASCII characters, so each of them goes through
// the UTF-8 to wide conversion.
TEST(ReadWholeFileWin, GivesEveryByteOfAWideName) {
  WinTempFolder dir(L"tonaro-\u0161");
  // The ""s literal keeps the embedded NUL. The content therefore has a zero byte, a CR LF pair
  // that text mode would change, a high byte and 200000 more bytes, so a read that stops at NUL,
  // translates line ends or keeps only one buffer's worth fails the comparison.
  const std::string bytes = "a\0b\r\n\xFF"s + std::string(200000, 'z');
  // Written by its wide name, so the test does not rely on the code under test.
  const std::wstring wideName = dir.wide() + L"\\\u0161\u0111\u010D \u017E.pls";
  FILE* file = _wfopen(wideName.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);

  // Starts out non-empty, so the comparison shows that the output is replaced, not appended to.
  std::string read = "stale";
  const FileResult result = ReadWholeFile(dir.File(kSerbianName), read);
  EXPECT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(read, bytes);
}

// One failing name and the errno value that ReadWholeFile must report for it; `what` labels the
// case in failure output and in the generated test name.
struct ReadFailureCase {
  const char* what;
  std::string name;  // "{dir}" stands for the temporary folder
  int error;
};

void PrintTo(const ReadFailureCase& c, std::ostream* os) { *os << c.what << " '" << c.name << "'"; }

class ReadWholeFileFailure : public ::testing::TestWithParam<ReadFailureCase> {};

TEST_P(ReadWholeFileFailure, FailsWithTheExpectedErrorAndNoBytes) {
  WinTempFolder dir;
  // Made in every case so that the "folder" case finds a directory under that name; the other
  // cases do not touch it.
  CreateDirectoryW((dir.wide() + L"\\folder.pls").c_str(), nullptr);
  std::string name = GetParam().name;
  // rfind at position 0 tests for a "{dir}" prefix, and substr(5) drops its five characters, so
  // "{dir}\\missing.pls" becomes the folder path followed by "\\missing.pls". "NUL" has no prefix
  // and is used as it is.
  if (name.rfind("{dir}", 0) == 0) name = dir.path() + name.substr(5);

  std::string read = "stale";
  const FileResult result = ReadWholeFile(name, read);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_FALSE(result.reason.empty());
  // Even on failure the output must be emptied, not left holding "stale".
  EXPECT_EQ(read, "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReadWholeFileFailure,
    ::testing::Values(ReadFailureCase{"missing file", "{dir}\\missing.pls", ENOENT},
                      ReadFailureCase{"missing folder", "{dir}\\no\\such.pls", ENOENT},
                      ReadFailureCase{"folder", "{dir}\\folder.pls", EISDIR},
                      ReadFailureCase{"device", "NUL", EINVAL}),
    [](const auto& info) {
      // gtest names may not hold blanks, so each one becomes an underscore: "missing file" gives
      // "missing_file".
      std::string name = info.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// A pipe would hand out bytes for as long as its writer likes: refused
// without reading.
TEST(ReadWholeFileWin, RefusesAPipe) {
  // The process id in the pipe name keeps test processes running side by side from sharing one
  // pipe.
  const std::string name = "\\\\.\\pipe\\tonaro-list-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeW(WideFromUtf8(name).c_str(), PIPE_ACCESS_OUTBOUND,
                                 PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::string read;
  const FileResult result = ReadWholeFile(name, read);
  // Closed only after the call, so the pipe exists for as long as ReadWholeFile runs.
  CloseHandle(pipe);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, EINVAL);
}

TEST(ReadWholeFileWin, RefusesAFileLargerThanTheLimit) {
  WinTempFolder dir;
  const std::string name = dir.File("huge.pls");
  HANDLE file = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  // One byte over kMaxListFileBytes is the smallest size that must be refused.
  size.QuadPart = static_cast<LONGLONG>(kMaxListFileBytes + 1);
  // Moving the file pointer and calling SetEndOfFile sets the length without writing any bytes.
  ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);

  std::string read = "stale";
  const FileResult result = ReadWholeFile(name, read);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, EFBIG);
  EXPECT_EQ(read, "");
}

// A new file, then a shorter replacement, then an empty one: each exact read-back shows that no
// tail of the old contents survives.
TEST(ReplaceFileAtomicallyWin, WritesNewAndReplacesWholeLeavingNoTemporaryFile) {
  WinTempFolder dir;
  const std::string name = dir.File(kSerbianName);
  ASSERT_TRUE(ReplaceFileAtomically(name, std::string(100000, 'o')).ok);
  EXPECT_EQ(ReadFileW(name), std::string(100000, 'o'));
  const FileResult shorter = ReplaceFileAtomically(name, "new\r\n");
  ASSERT_TRUE(shorter.ok) << shorter.reason;
  EXPECT_EQ(ReadFileW(name), "new\r\n");
  ASSERT_TRUE(ReplaceFileAtomically(name, "").ok);
  EXPECT_EQ(ReadFileW(name), "");
  // Listed by wide names, so this check does not depend on the UTF-8 conversion of the code under
  // test.
  EXPECT_EQ(dir.Names(), std::vector<std::wstring>{L"\u0161\u0111\u010D \u017E.pls"});
}

// A target that may not be written keeps its contents, and the attempt
// leaves nothing behind.
TEST(ReplaceFileAtomicallyWin, KeepsTheOldFileWhenItCannotBeReplaced) {
  WinTempFolder dir;
  const std::string readOnly = dir.File("read-only.pls");
  WriteFileW(readOnly, "old");
  // The read-only attribute makes the replacement fail with EACCES while the old bytes stay in
  // place.
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const FileResult refused = ReplaceFileAtomically(readOnly, "new");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, EACCES);
  EXPECT_EQ(ReadFileW(readOnly), "old");

  // Held open by another program that shares nothing.
  const std::string locked = dir.File("locked.pls");
  WriteFileW(locked, "old");
  // Share mode 0 denies every other open of the file, including one for delete, until CloseHandle.
  HANDLE holder = CreateFileW(WideFromUtf8(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const FileResult busy = ReplaceFileAtomically(locked, "new");
  CloseHandle(holder);
  EXPECT_FALSE(busy.ok);
  EXPECT_EQ(busy.error, EACCES);
  EXPECT_FALSE(busy.reason.empty());
  EXPECT_EQ(ReadFileW(locked), "old");

  // The folder "no" does not exist, so there is nowhere to create even a temporary file.
  const FileResult noFolder = ReplaceFileAtomically(dir.File("no\\such.pls"), "new");
  EXPECT_FALSE(noFolder.ok);
  EXPECT_EQ(noFolder.error, ENOENT);

  CreateDirectoryW((dir.wide() + L"\\folder.pls").c_str(), nullptr);
  const FileResult folder = ReplaceFileAtomically(dir.File("folder.pls"), "new");
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.error, EISDIR);

  // The three expected entries are read-only.pls, locked.pls and folder.pls; a fourth one would be
  // something left behind by a failed attempt.
  EXPECT_EQ(dir.Names().size(), 3u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace tonaro::platform
