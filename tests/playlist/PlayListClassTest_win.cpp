// The playlist on Windows, with the Windows path rules as the native ones:
// lists found by wide-character names, relative entries resolved against
// the list's folder, a missing list read as empty, the save atomic.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/WideText.h"
#include "platform/WinFiles.h"
#include "playlist/ListEntries.h"
#include "playlist/PlayListClass.h"

namespace tonaro {
namespace {

using test::Entries;
using test::Entry;
using test::ReadFileW;
using test::WinTempFolder;
using test::WriteFileW;

TEST(PlaylistOnWindows, NativeRulesAreTheWindowsOnes) {
  EXPECT_EQ(TPlaylist().GetPathStyle(), platform::PathStyle::Windows);
}

TEST(PlaylistOnWindows, LoadsAListInAFolderWithAWideNameAndResolvesItsEntries) {
  WinTempFolder dir(L"Muzika \u0161\u0111");  // "Muzika šđ"
  const std::string folder = dir.path();
  // The first two characters of the folder are its drive (such as "C:"), which a root-relative
  // entry like \root\c.mp3 takes from the list's location.
  const std::string drive = folder.substr(0, 2);
  const std::string list = dir.File("Lista \xC4\x8D.pls");  // "Lista č.pls"
  WriteFileW(list,
             "[playlist]\r\n"
             "File1=a.mp3\r\n"
             "File2=..\\up\\b.wav\r\n"
             "File3=\\root\\c.mp3\r\n"
             "File4=D:\\Other\\d.ogg\r\n"
             "File5=\\\\server\\share\\e.mp3\r\n"
             "File6=http://radio.example/stream\r\n"
             "Title6=Radio\r\n"
             "Length1=215\r\n"
             "NumberOfEntries=6\r\n");
  TPlaylist playlist;
  ASSERT_TRUE(playlist.LoadPLS(list, true));
  // Relative entries are joined to the folder with a backslash, and ".." is kept as written.
  // Drive, UNC and URL entries stay as they are. Titles follow the file name without its extension
  // unless a TitleN key is given, as for entry 6. The third field is "215" only where Length1
  // exists and "0" everywhere else.
  EXPECT_EQ(Entries(playlist), (std::vector<Entry>{
                                   {folder + "\\a.mp3", "a", "215"},
                                   {folder + "\\..\\up\\b.wav", "b", "0"},
                                   {drive + "\\root\\c.mp3", "c", "0"},
                                   {"D:\\Other\\d.ogg", "d", "0"},
                                   {"\\\\server\\share\\e.mp3", "e", "0"},
                                   {"http://radio.example/stream", "Radio", "0"},
                               }));

  const std::string m3u = dir.File("x.m3u");
  WriteFileW(m3u, "#EXTM3U\r\nsub\\f.mp3\r\n");
  // Loading the M3U into the same object replaces the six PLS entries, so only its one entry is
  // left.
  ASSERT_TRUE(playlist.LoadM3U(m3u, true));
  EXPECT_EQ(Entries(playlist), (std::vector<Entry>{{folder + "\\sub\\f.mp3", "f", "0"}}));
}

TEST(PlaylistOnWindows, AMissingListIsEmptyForPlsAndAFailureForM3u) {
  WinTempFolder dir;
  TPlaylist playlist;
  playlist.Add("C:\\m\\a.mp3", "A");
  // With the second argument false, loading a missing PLS succeeds and leaves the entry added
  // earlier in place.
  EXPECT_TRUE(playlist.LoadPLS(dir.File("missing.pls"), false));
  EXPECT_EQ(playlist.Count(), 1);
  // A missing M3U loaded with the second argument true fails, yet the playlist still ends up
  // emptied.
  EXPECT_FALSE(playlist.LoadM3U(dir.File("missing.m3u"), true));
  EXPECT_EQ(playlist.Count(), 0);
}

TEST(PlaylistOnWindows, SavesAndReadsBackUnderAWideName) {
  WinTempFolder dir;
  const std::string list = dir.File(
      "\xC5\xBD"
      "elje.pls");  // "Želje.pls"
  TPlaylist playlist;
  playlist.Add(
      "C:\\Muzika\\\xC5\xA1"
      "ala.mp3",
      "\xC5\xA0"
      "ala");  // "šala", "Šala"
  playlist.Add("http://radio.example/stream", "Radio");
  // LastError is printed only when the assertion fails, to show why the save was refused.
  ASSERT_TRUE(playlist.SavePLS(list)) << playlist.LastError();
  EXPECT_NE(ReadFileW(list).find("File1=C:\\Muzika\\\xC5\xA1"
                                 "ala.mp3"),
            std::string::npos);

  TPlaylist loaded;
  ASSERT_TRUE(loaded.LoadPLS(list, true));
  EXPECT_EQ(Entries(loaded), Entries(playlist));
  // The save is expected to leave only the list file itself, with no extra temporary name beside
  // it.
  EXPECT_EQ(dir.Names().size(), 1u) << "a temporary file was left behind";
}

TEST(PlaylistOnWindows, AFailedSaveKeepsTheOldListAndSaysWhy) {
  WinTempFolder dir;
  const std::string list = dir.File("old.pls");
  WriteFileW(list, "[playlist]\r\nNumberOfEntries=0\r\n");
  // The read-only attribute makes replacing the file fail. SetFileAttributesW returns nonzero on
  // success, so the assertion stops the test if the attribute could not be set.
  ASSERT_TRUE(SetFileAttributesW(platform::WideFromUtf8(list).c_str(), FILE_ATTRIBUTE_READONLY));
  TPlaylist playlist;
  playlist.Add("C:\\m\\a.mp3", "A");
  EXPECT_FALSE(playlist.SavePLS(list));
  EXPECT_FALSE(playlist.LastError().empty());
  // After the failed save the old bytes are still there, unchanged.
  EXPECT_EQ(ReadFileW(list), "[playlist]\r\nNumberOfEntries=0\r\n");
}

}  // namespace
}  // namespace tonaro
