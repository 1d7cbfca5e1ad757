// List files made to hurt: each case says what becomes of it (read whole,
// bounded, kept as text), and whatever is read survives a save and a load.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "playlist/ListFiles.h"
#include "playlist/PlayListClass.h"
#include "support/TempFolder.h"

namespace tonaro {
namespace {

using namespace std::string_literals;
using platform::PathStyle;
using test::WriteFile;
using testsupport::TempFolder;

struct Entry {
  std::string file;
  std::string title;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{'" << e.file.substr(0, 80) << "', '" << e.title.substr(0, 80) << "'}";
}

std::vector<Entry> Entries(const TPlaylist& list) {
  std::vector<Entry> out;
  for (int i = 0; i < list.Count(); ++i) {
    out.push_back(Entry{list.GetEntryFileName(i), list.GetEntryTitle(i)});
  }
  return out;
}

bool Load(TPlaylist& list, const std::string& name) {
  return name.ends_with(".pls") ? list.LoadPLS(name, true) : list.LoadM3U(name, true);
}

const std::string kMegabyte(1 << 20, 'x');
const std::string k64K(64 << 10, 't');

std::string Repeated(std::string_view line, int times) {
  std::string out;
  out.reserve(line.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

struct HostileCase {
  const char* name;
  const char* listName;  // its extension picks the reader
  std::string text;
  std::vector<Entry> expected;  // "{dir}" stands for the list's folder with "/"
  PathStyle style = PathStyle::Posix;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileList : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileList, ReadsAsTheCaseSaysAndSurvivesASave) {
  const HostileCase& c = GetParam();
  TempFolder dir;
  const std::string name = dir.File(c.listName);
  WriteFile(name, c.text);
  TPlaylist list;
  list.SetPathStyle(c.style);
  ASSERT_TRUE(Load(list, name));
  std::vector<Entry> expected = c.expected;
  for (Entry& e : expected) e.file = test::WithDir(e.file, dir.Prefix());
  EXPECT_EQ(Entries(list), expected);

  ASSERT_TRUE(list.SavePLS(dir.File("saved.pls"))) << list.LastError();
  TPlaylist again;
  again.SetPathStyle(c.style);
  ASSERT_TRUE(again.LoadPLS(dir.File("saved.pls"), true));
  EXPECT_EQ(Entries(again), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileList,
    ::testing::Values(
        // Read whole: the file's size is the only bound of a value.
        HostileCase{
            "MegabyteValues",
            "x.pls",
            "[playlist]\nFile1=/m/" + kMegabyte + "\nTitle1=" + kMegabyte + "\nNumberOfEntries=1\n",
            {{"/m/" + kMegabyte, kMegabyte}}},
        HostileCase{"ExtinfTitleOf64K",
                    "x.m3u",
                    "#EXTM3U\n#EXTINF:1," + k64K + "\n/m/a.mp3\n",
                    {{"/m/a.mp3", k64K}}},
        // Bounded: a count far beyond the keys reads the keys present.
        HostileCase{"CountOfInt32MaxOverTwoEntries",
                    "x.pls",
                    "[playlist]\nFile1=/m/a\nFile2=/m/b\nNumberOfEntries=2147483647\n",
                    {{"/m/a", "a"}, {"/m/b", "b"}}},
        // Keys given again and again: the first counts, every time.
        HostileCase{"KeysRepeated",
                    "x.pls",
                    "[playlist]\nNumberOfEntries=1\n" + Repeated("File1=/m/a\nTitle1=A\n", 100000) +
                        Repeated("NumberOfEntries=100000\n[playlist]\nFile2=/m/b\n", 1000),
                    {{"/m/a", "A"}}},
        // Kept as text: names of other schemes and share names are names,
        // never contacted; the POSIX rule reads "\" as "/".
        HostileCase{"SharesAndOtherSchemesAsText",
                    "x.pls",
                    "[playlist]\nFile1=smb://host/share/a.mp3\nFile2=\\\\host\\share\\b.mp3\n"
                    "NumberOfEntries=2\n",
                    {{"{dir}smb://host/share/a.mp3", "a"}, {"//host/share/b.mp3", "b"}}},
        HostileCase{"ShareNamesUnderTheWindowsRule",
                    "x.m3u",
                    "\\\\host\\share\\b.mp3\r\nsmb://host/share/a.mp3\r\n",
                    {{"\\\\host\\share\\b.mp3", "b"}, {"smb://host/share/a.mp3", "//host/share/a"}},
                    PathStyle::Windows},
        // Bytes that are not UTF-8 stay as they are; a NUL ends a value (PLS)
        // or the text (M3U), and a key broken by one is no key.
        HostileCase{"InvalidUtf8AndNulInPls",
                    "x.pls",
                    "[playlist]\nFile1=/m/\xFF\xFE.mp3\nTitle1=\xC3\x28\0hidden\nFi\0le2=/m/b\n"
                    "NumberOfEntries=2\n"s,
                    {{"/m/\xFF\xFE.mp3", "\xC3\x28"}}},
        HostileCase{"InvalidUtf8AndNulInM3u",
                    "x.m3u",
                    "#EXTINF:1,\x8A\xE8\n/m/\xC0\xAF.mp3\n/m/b\0.mp3\n/m/c.mp3\n"s,
                    {{"/m/\xC0\xAF.mp3", "\x8A\xE8"}, {"/m/b", "b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The peak memory of the process above what it held before, in bytes;
// nullopt where the system does not tell.
class PeakMemory {
 public:
  PeakMemory() : before_(Read("VmRSS:")) {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak
  }
  std::optional<long long> Growth() const {
    std::optional<long long> peak = Read("VmHWM:");
    if (!peak || !before_) return std::nullopt;
    return *peak - *before_;
  }

 private:
  static std::optional<long long> Read(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(field, 0) == 0) return std::stoll(line.substr(field.size())) * 1024;
    }
    return std::nullopt;
  }
  std::optional<long long> before_;
};

double SecondsToLoad(const std::string& name) {
  const auto start = std::chrono::steady_clock::now();
  TPlaylist list;
  list.SetPathStyle(PathStyle::Posix);
  EXPECT_TRUE(Load(list, name));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A million lines load in time that grows with the lines, not faster, and
// in memory that is a bounded multiple of the file. The bounds are loose
// enough for a loaded machine and a sanitizer build; a quadratic walk or a
// copy per line would still break them by far.
TEST(HostileList, MillionLinesInLinearTimeAndBoundedMemory) {
  TempFolder dir;
  struct Kind {
    const char* ext;
    std::string (*line)(int);
  };
  const Kind kinds[] = {
      {".m3u", [](int i) { return "/m/" + std::to_string(i) + ".mp3\n"; }},
      {".pls",
       [](int i) {
         // One entry is three lines.
         const std::string n = std::to_string(i / 3 + 1);
         switch (i % 3) {
           case 0:
             return "File" + n + "=/m/" + n + ".mp3\n";
           case 1:
             return "Title" + n + "=Song " + n + "\n";
           default:
             return "Length" + n + "=-1\n";
         }
       }},
  };
  for (const Kind& kind : kinds) {
    auto make = [&](int lines) {
      std::string text = std::string(kind.ext) == ".pls" ? "[playlist]\n" : "";
      for (int i = 0; i < lines; ++i) text += kind.line(i);
      if (std::string(kind.ext) == ".pls")
        text += "NumberOfEntries=" + std::to_string(lines / 3) + "\n";
      const std::string name = dir.File(std::to_string(lines) + kind.ext);
      WriteFile(name, text);
      return std::pair{name, text.size()};
    };
    const auto [small, smallSize] = make(100002);
    const auto [large, largeSize] = make(1000002);
    const double smallSeconds = std::min(SecondsToLoad(small), SecondsToLoad(small));

    PeakMemory peak;
    const double largeSeconds = SecondsToLoad(large);
    EXPECT_LT(largeSeconds, 40 * smallSeconds + 1.0) << kind.ext;
    if (std::optional<long long> growth = peak.Growth()) {
      EXPECT_LT(*growth, 30 * static_cast<long long>(largeSize)) << kind.ext;
      std::printf("%s: %zu bytes, %.3f s (small %.3f s), peak growth %lld bytes\n", kind.ext,
                  largeSize, largeSeconds, smallSeconds, *growth);
    }
  }
}

}  // namespace
}  // namespace tonaro
