/*
 * Checks CheckCanOpen on each kind of name a user might pick: a playlist file, an empty file, a
 * FIFO, a missing file, a folder, a path running through a file, and the empty name. Each case
 * expects ok exactly when its error is 0, that errno value itself, and a time bound on the call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "../playlist/ListFiles.h"
#include "platform/FileAccess.h"
#include "support/TempFolder.h"

namespace tonaro::platform {
namespace {

using test::WriteFile;
using testsupport::TempFolder;

TEST(CheckCanOpen, AnswersForEachKindOfName) {
  TempFolder dir;
  WriteFile(dir.File("list.pls"), "[playlist]\n");
  WriteFile(dir.File("empty.pls"), "");
  ASSERT_EQ(::mkdir(dir.File("folder.pls").c_str(), 0755), 0);
  // A pipe nobody writes to: opening it for reading must not wait.
  ASSERT_EQ(::mkfifo(dir.File("pipe.pls").c_str(), 0644), 0);

  struct Case {
    std::string name;
    int error;  // 0: can be opened
  };
  const Case cases[] = {
      {dir.File("list.pls"), 0},
      {dir.File("empty.pls"), 0},
      {dir.File("pipe.pls"), 0},
      {dir.File("missing.pls"), ENOENT},
      {dir.File("folder.pls"), EISDIR},
      {dir.File("list.pls") + "/below.pls", ENOTDIR},
      {"", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const FileResult result = CheckCanOpen(c.name);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(result.ok, c.error == 0);
    EXPECT_EQ(result.error, c.error);
    // The reason must be empty on success and, on failure, equal the system category's message for
    // that errno, so the missing file and the empty name both expect the text for ENOENT.
    EXPECT_EQ(result.reason,
              c.error == 0 ? std::string() : std::system_category().message(c.error));
  }
}

}  // namespace
}  // namespace tonaro::platform
