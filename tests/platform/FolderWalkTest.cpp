// The walk of a dropped folder: name order, subfolders, links followed once,
// unreadable entries skipped, only the kept files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../playlist/ListFiles.h"
#include "platform/FolderWalk.h"
#include "support/TempFolder.h"
#include "text/AsciiText.h"

namespace tonaro::platform {
namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

bool IsAudio(std::string_view name) {
  const std::string upper = ascii::Upper(name);
  for (const char* ext : {".MP3", ".OGG", ".WAV"}) {
    if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ext) == 0) return true;
  }
  return false;
}

void Touch(const fs::path& path) { test::WriteFile(path.string(), "x"); }

// Names relative to `root`, in the order walked.
std::vector<std::string> Walked(const fs::path& root) {
  std::vector<std::string> names;
  for (const std::string& name : FilesUnderFolder(root.string(), IsAudio)) {
    names.push_back(fs::path(name).lexically_relative(root).generic_string());
  }
  return names;
}

TEST(FolderWalk, NameOrderSubfoldersAndOnlyKeptFiles) {
  TempFolder dir;
  const fs::path root = dir.path() / "music";
  fs::create_directories(root / "b disc" / "inner");
  fs::create_directories(root / "empty");
  for (const char* name : {"C.mp3", "a.MP3", "b.Ogg", "notes.txt", "cover.jpg", "b disc/02.wav",
                           "b disc/01.mp3", "b disc/inner/x.mp3", "b disc/list.pls"}) {
    Touch(root / name);
  }
  // A folder whose name looks playable is still a folder.
  fs::create_directories(root / "d.mp3");
  Touch(root / "d.mp3" / "e.mp3");
  EXPECT_EQ(Walked(root),
            (std::vector<std::string>{"a.MP3", "b disc/01.mp3", "b disc/02.wav",
                                      "b disc/inner/x.mp3", "b.Ogg", "C.mp3", "d.mp3/e.mp3"}));
}

// A link back up (a loop) and a second link to a folder already walked end
// there; a link to a file is a file; dangling links and FIFOs are skipped
// (a FIFO would block whoever opened it).
TEST(FolderWalk, LinksAreFollowedOnceAndOddEntriesSkipped) {
  TempFolder dir;
  const fs::path root = dir.path() / "music";
  fs::create_directories(root / "sub");
  Touch(root / "sub" / "x.ogg");
  Touch(dir.path() / "outside.mp3");
  fs::create_directory_symlink("..", root / "sub" / "loop");
  fs::create_directory_symlink(root / "sub", root / "alias");
  fs::create_symlink(dir.path() / "outside.mp3", root / "link.mp3");
  fs::create_symlink(dir.path() / "missing.mp3", root / "dangling.mp3");
  ASSERT_EQ(::mkfifo((root / "fifo.mp3").c_str(), 0600), 0);

  std::optional<int> count = test::RunBounded([&] { return int(Walked(root).size()); });
  ASSERT_TRUE(count.has_value()) << "the walk hung or ran away";
  // "alias" comes before "sub" in name order: the folder is walked there.
  EXPECT_EQ(Walked(root), (std::vector<std::string>{"alias/x.ogg", "link.mp3"}));
}

TEST(FolderWalk, MissingOrPlainFileGivesNothing) {
  TempFolder dir;
  Touch(dir.path() / "a.mp3");
  EXPECT_TRUE(FilesUnderFolder(dir.File("missing"), IsAudio).empty());
  EXPECT_TRUE(FilesUnderFolder(dir.File("a.mp3"), IsAudio).empty());
  EXPECT_TRUE(IsFolder(dir.path().string()));
  EXPECT_FALSE(IsFolder(dir.File("a.mp3")));
  EXPECT_FALSE(IsFolder(dir.File("missing")));
}

// A folder the user may not read is skipped and the rest is walked. The
// superuser reads everything, so then the walk runs as an ordinary user in a
// child process.
TEST(FolderWalk, UnreadableFolderIsSkipped) {
  TempFolder dir;
  const fs::path root = dir.path() / "music";
  fs::create_directories(root / "locked");
  fs::create_directories(root / "open");
  Touch(root / "a.mp3");
  Touch(root / "locked" / "hidden.mp3");
  Touch(root / "open" / "z.mp3");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((root / "open").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((root / "locked").c_str(), 0000), 0);

  // 1: as expected; 2: the locked file was found; 3: something else missing.
  std::optional<int> result = test::RunBounded([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 4;
    const std::vector<std::string> names = Walked(root);
    if (names == std::vector<std::string>{"a.mp3", "open/z.mp3"}) return 1;
    for (const std::string& name : names) {
      if (name == "locked/hidden.mp3") return 2;
    }
    return 3;
  });
  ::chmod((root / "locked").c_str(), 0755);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 1);
}

}  // namespace
}  // namespace tonaro::platform
