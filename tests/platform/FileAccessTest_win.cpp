// The check "Učitaj listu" makes before loading, on Windows: wide names from
// UTF-8, and the error numbers the window reports.

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "WinFiles.h"
#include "platform/FileAccess.h"

namespace tonaro::platform {
namespace {

using test::WinTempFolder;

TEST(CheckCanOpenWin, AnswersForEachKindOfName) {
  WinTempFolder dir(L"tonaro-access-\u0161");
  // "šđč.pls": reachable only through the wide-character calls.
  const std::wstring wideList = dir.wide() + L"\\\u0161\u0111\u010D.pls";
  FILE* file = _wfopen(wideList.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fputs("[playlist]\r\n", file);
  std::fclose(file);
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"\\folder.pls").c_str(), nullptr));

  struct Case {
    std::string name;
    int error;  // 0: can be opened
  };
  const Case cases[] = {
      {dir.File("\xC5\xA1\xC4\x91\xC4\x8D.pls"), 0},
      {dir.File("missing.pls"), ENOENT},
      {dir.File("folder.pls"), EISDIR},
      {dir.File("no-such-folder\\x.pls"), ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileResult result = CheckCanOpen(c.name);
    EXPECT_EQ(result.ok, c.error == 0);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.reason.empty(), c.error == 0);
  }
}

}  // namespace
}  // namespace tonaro::platform
