#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "../playlist/ListFiles.h"
#include "platform/ListFileIO.h"
#include "support/TempFolder.h"

namespace tonaro::platform {
namespace {

using namespace std::string_literals;
using test::ReadFile;
using test::WriteFile;
using testsupport::TempFolder;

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

// Only regular files are read, and none beyond the cap: a FIFO would block
// for ever, /dev/zero would fill the memory. Each read runs in a child that
// is stopped after 10 s or 1 GiB, so a fault that came back fails the test
// instead of hanging it.
struct RefusedCase {
  const char* name;
  int error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ReadWholeFileRefuses : public ::testing::TestWithParam<RefusedCase> {};

std::string MakeRefused(const TempFolder& dir, const std::string& name) {
  const std::string path = dir.File(name + ".pls");
  if (name == "Fifo") {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  } else if (name == "LinkToDevZero") {
    std::filesystem::create_symlink("/dev/zero", path);
  } else if (name == "LinkToFifo") {
    const std::string fifo = dir.File("real-fifo");
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    std::filesystem::create_symlink(fifo, path);
  } else if (name == "Device") {
    return "/dev/zero";
  } else if (name == "LargerThanTheCap") {
    // Sparse: no disk space is used, and nothing of it must be read.
    WriteFile(path, "");
    std::filesystem::resize_file(path, kMaxListFileBytes + 1);
  }
  return path;
}

TEST_P(ReadWholeFileRefuses, WithoutWaitingOrReading) {
  TempFolder dir;
  const std::string path = MakeRefused(dir, GetParam().name);
  std::optional<int> error = test::RunBounded([&] {
    std::string bytes;
    FileResult result = ReadWholeFile(path, bytes);
    return result.ok ? 0 : result.error;
  });
  ASSERT_TRUE(error.has_value()) << "the read hung or ate memory";
  EXPECT_EQ(*error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadWholeFileRefuses,
                         ::testing::Values(RefusedCase{"Fifo", EINVAL},
                                           RefusedCase{"LinkToFifo", EINVAL},
                                           RefusedCase{"LinkToDevZero", EINVAL},
                                           RefusedCase{"Device", EINVAL},
                                           RefusedCase{"LargerThanTheCap", EFBIG}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWholeFile, ReadsAFileAtTheCapWhole) {
  TempFolder dir;
  WriteFile(dir.File("f"), "");
  std::filesystem::resize_file(dir.File("f"), kMaxListFileBytes);
  std::string read;
  ASSERT_TRUE(ReadWholeFile(dir.File("f"), read).ok);
  EXPECT_EQ(read.size(), kMaxListFileBytes);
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
