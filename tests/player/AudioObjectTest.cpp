/*
 * Exercises TAudioObject against a FakeAudioLibrary. Each test builds songs and PLS or M3U lists
 * in a temporary folder and registers them with the fake as streams. It then drives the player
 * through arguments, drops, adds, loads, steps and removals. Finally it checks the playlist rows,
 * the current index, the file that plays, and how many sources the fake was asked to open.
 * Background title connections for network addresses are finished by hand through the fake, then
 * collected by CheckTrackEnd or by spinning the Qt event loop. SetUp gives each test a fresh
 * player and folder, while the application object is shared by all.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fakes/FakeAudioLibrary.h"
#include "player/AudioObject.h"
#include "text/AsciiText.h"

namespace tonaro {
namespace {

using fakes::BytesOfMs;
using fakes::FakeAudioLibrary;

// Creates the single QCoreApplication on first use and returns it afterwards. argc and argv are
// static because Qt keeps referring to them for the application's whole life.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "player-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);  // lives to the end
  return *app;
}

class AudioObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared application must exist before any test processes events through RunEventsFor.
    App();
    // A fatal assertion in SetUp stops the test, so no case writes into a folder that was never
    // made.
    ASSERT_TRUE(dir_.isValid());
    player_ = std::make_unique<TAudioObject>(lib_, nullptr);
  }

  // A local file the fake opens as a stream of `seconds`.
  std::string Song(const std::string& name, int seconds = 60) {
    // No file is written: the song exists only in the fake, so the player can reach it only
    // through the library. The duration is multiplied in long long before conversion to bytes.
    const std::string path = Path(name);
    lib_.AddStreamFile(path, BytesOfMs(seconds * 1000LL));
    return path;
  }

  std::string Path(const std::string& name) const {
    return QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString();
  }

  // A PLS list of the given songs (absolute paths), registered as streams.
  std::string PlsList(const std::string& name, const std::vector<std::string>& songs) {
    // Builds a PLS with CRLF line ends, numbering entries from 1. For {"a.mp3"} it writes
    // File1=<folder>/a.mp3, Title1=a.mp3 and Length1=1, then NumberOfEntries=1. Every song is
    // registered as a stream through Song.
    std::string text = "[playlist]\r\n";
    for (std::size_t i = 0; i < songs.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      text += "File" + n + "=" + Song(songs[i]) + "\r\nTitle" + n + "=" + songs[i] + "\r\nLength" +
              n + "=1\r\n";
    }
    text += "NumberOfEntries=" + std::to_string(songs.size()) + "\r\n";
    return Write(name, text);
  }

  std::string M3uList(const std::string& name, const std::vector<std::string>& songs) {
    // Each song gets an #EXTINF line carrying its bare name as the title, followed by its absolute
    // path.
    std::string text = "#EXTM3U\r\n";
    for (const std::string& song : songs)
      text += "#EXTINF:1," + song + "\r\n" + Song(song) + "\r\n";
    return Write(name, text);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    QFile file(QString::fromStdString(path));
    // A failed open is only an expectation, so the test goes on and fails later where the list is
    // read.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
    // QFile closes, and so flushes, when it leaves scope here, before the caller hands the path to
    // the player.
    return path;
  }

  // How many sources the engine tried to open so far.
  int Opens() const {
    // Counts both local and network opens in the fake's call log, which ClearLog resets.
    return lib_.CountCalls("StreamCreateFile") + lib_.CountCalls("StreamCreateURL");
  }

  // A playlist of `n` songs "s0.mp3" … added one by one without playing.
  void FillWith(int n) {
    std::vector<std::string> names;
    // Names run s0.mp3 to s{n-1}.mp3. They are loaded with replace false, which appends them and
    // opens nothing. Every call rewrites the same fill.pls.
    for (int i = 0; i < n; ++i) names.push_back("s" + std::to_string(i) + ".mp3");
    player_->LoadList(PlsList("fill.pls", names), false);
  }

  // The open stream of Url that the player's title fetch made; 0 when none.
  AudioHandle OpenUrlHandle(const std::string& url) const {
    // Handles are numbered from 1, which leaves 0 free to mean none. The first handle still open
    // whose source name equals the address is taken.
    for (AudioHandle h = 1; h <= lib_.LastChannel(); ++h) {
      const fakes::FakeChannel* channel = lib_.Find(h);
      if (channel != nullptr && channel->name == url && lib_.IsOpen(h)) return h;
    }
    return 0;
  }

  // Lets the player's timers run.
  static void RunEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // Processes events in slices of at most 10 ms until the time is up, so any timer due within
    // the window gets to fire.
    while (clock.elapsed() < milliseconds) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }

  std::string Entry(int index) const { return player_->Playlist().GetEntryFileName(index); }

  // Members are destroyed in reverse order: the player goes first, then the library it was built
  // over, and the folder last.
  QTemporaryDir dir_;
  FakeAudioLibrary lib_;
  std::unique_ptr<TAudioObject> player_;
};

TEST_F(AudioObjectTest, PlayableArgumentPlaysAtOnceAndBecomesEntryZero) {
  const std::string song = Song("Song.mp3");
  player_->OpenArgument(song);
  EXPECT_EQ(Opens(), 1);
  EXPECT_EQ(player_->FileName, song);
  EXPECT_EQ(player_->State, asPlaying);
  ASSERT_EQ(player_->Count(), 1);
  std::string text;
  player_->GetEntryText(0, text);
  // An entry's text is the file name without its folder and extension.
  EXPECT_EQ(text, "Song");
  EXPECT_EQ(player_->CurrentIndex(), 0);
}

TEST_F(AudioObjectTest, ListArgumentIsAppendedAndTheFirstStepPlaysItsFirstEntry) {
  player_->OpenArgument(PlsList("party.pls", {"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(player_->Count(), 3);
  // Adding a list opens nothing. Its first step must land on entry 0, so the current index sits
  // before the list.
  EXPECT_EQ(Opens(), 0);
  player_->PlayNext();
  EXPECT_EQ(player_->FileName, Entry(0));  // not the second entry
}

TEST_F(AudioObjectTest, ListArgumentThenPreviousPlaysTheLastEntry) {
  player_->OpenArgument(M3uList("mix.m3u", {"a.mp3", "b.mp3", "c.mp3"}));
  ASSERT_EQ(player_->Count(), 3);
  // Previous from the position before the first entry wraps to the last row.
  player_->PlayPrevious();
  EXPECT_EQ(player_->FileName, Entry(2));
}

TEST_F(AudioObjectTest, ListArgumentAfterEntriesCountsFromTheEntryBeforeTheList) {
  player_->OpenArgument(Song("first.mp3"));
  player_->OpenArgument(PlsList("more.pls", {"a.mp3", "b.mp3"}));
  ASSERT_EQ(player_->Count(), 3);
  // The current index stays on the earlier entry 0, so the next step reaches row 1, the list's
  // first entry.
  player_->PlayNext();
  EXPECT_EQ(player_->FileName, Entry(1));  // the list's first entry
}

TEST_F(AudioObjectTest, OtherArgumentsChangeNothing) {
  // Each argument is ignored: the empty string, a text file, and addresses whose path has no audio
  // extension, with or without a port or trailing slash.
  for (const std::string& argument :
       {std::string(), Write("notes.txt", "x"), std::string("http://radio.example.org/"),
        std::string("http://radio.example.org:8000"), std::string("http://radio.example.org")}) {
    player_->OpenArgument(argument);
  }
  EXPECT_EQ(player_->Count(), 0);
  EXPECT_EQ(Opens(), 0);
  // The current index reads 0 even with an empty playlist.
  EXPECT_EQ(player_->CurrentIndex(), 0);
}

TEST_F(AudioObjectTest, NetworkAddressWithAnAudioExtensionPlaysAndIsAdded) {
  const std::string url = "http://127.0.0.1:9/live/stream.mp3";
  lib_.AddUrl(url, fakes::FakeSource{});
  player_->OpenArgument(url);
  EXPECT_EQ(lib_.CountCalls("StreamCreateURL"), 1);
  ASSERT_EQ(player_->Count(), 1);
  EXPECT_EQ(Entry(0), url);
}

// The connection is made in the background: the entry is added at once and
// takes its stream's title when the connection has ended, made or failed.
// Added and played at once, an address is connected once, for playing: its
// title comes from that connection.
TEST_F(AudioObjectTest, AddressOpenedInTheBackgroundTakesItsTitleOnceConnected) {
  struct Case {
    const char* way;
    std::function<void(TAudioObject&, const std::string&)> open;
    bool made;
    const char* title;
  };
  const Case cases[] = {
      {"argument", [](TAudioObject& p, const std::string& u) { p.OpenArgument(u); }, true,
       "Radio One http://one.example - Song"},
      {"argument", [](TAudioObject& p, const std::string& u) { p.OpenArgument(u); }, false,
       "Unknown Host"},
      {"dropped", [](TAudioObject& p, const std::string& u) { p.AddDropped({u}); }, true,
       "Radio One http://one.example - Song"},
      {"dropped", [](TAudioObject& p, const std::string& u) { p.AddDropped({u}); }, false,
       "Unknown Host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + (c.made ? " made" : " failed"));
    const std::string url = "http://127.0.0.1:9/live/stream.mp3";
    fakes::FakeSource station;
    station.connectsLater = true;
    // The header block holds NUL-separated lines ended by two NULs. The explicit length of 58
    // keeps every embedded NUL, which a plain literal would cut at the first.
    station.headers =
        std::string("ICY 200 OK\0icy-name:Radio One\0icy-url:http://one.example\0\0", 58);
    station.metadata = "StreamTitle='Song';";
    lib_.AddUrl(url, station);
    // Each case starts from an empty list and an empty call log, so the single URL open is counted
    // afresh.
    player_->ClearPlaylist();
    lib_.ClearLog();
    std::vector<int> retitled;
    player_->SetEntryRetitledHandler([&](int index) { retitled.push_back(index); });
    c.open(*player_, url);
    ASSERT_EQ(player_->Count(), 1);
    EXPECT_EQ(lib_.CountCalls("StreamCreateURL"), 1);
    EXPECT_TRUE(player_->Connecting());
    EXPECT_EQ(player_->Playlist().GetEntryTitle(0), "Unknown Host");  // nothing came yet
    // Finishing the connection alone does not retitle the row: CheckTrackEnd is what picks up the
    // result. A made connection gives icy-name, icy-url, " - " and the stream title, while a
    // failed one keeps "Unknown Host".
    lib_.FinishConnect(player_->Channel, c.made);
    player_->CheckTrackEnd();
    EXPECT_EQ(player_->Playlist().GetEntryTitle(0), c.title);
    // Exactly one retitle of row 0, whether the connection was made or failed.
    EXPECT_EQ(retitled, std::vector<int>{0});
  }
}

// The other addresses added with the one that plays are titled over
// connections of their own, in the background: each row reads "Unknown
// Host" until its title comes, and the title lands on its entry wherever
// that has moved; a removed entry or a cleared list gets none, and its
// connection is closed.
TEST_F(AudioObjectTest, OtherAddressesAddedAreTitledInTheBackground) {
  struct Case {
    const char* name;
    std::function<void(TAudioObject&)> meanwhile;
    std::vector<std::string> titles;  // of every row once the connections ended
    std::vector<int> retitled;
  };
  const std::string b = "http://127.0.0.1:9/b.mp3";
  const std::string c = "http://127.0.0.1:9/c.mp3";
  const std::string song = Song("song.mp3");
  const std::string bTitle = "Radio B http://b.example - Song B";
  const std::string cTitle = "Radio C http://c.example - Song C";
  const Case cases[] = {
      {"nothing", [](TAudioObject&) {}, {"song", bTitle, cTitle}, {1, 2}},
      {"the row above removed",
       [](TAudioObject& p) { p.RemoveEntry(0); },
       {bTitle, cTitle},
       {0, 1}},
      {"its own row removed", [](TAudioObject& p) { p.RemoveEntry(1); }, {"song", cTitle}, {1}},
      {"the row below removed", [](TAudioObject& p) { p.RemoveEntry(2); }, {"song", bTitle}, {1}},
      {"the list cleared and refilled",
       [&](TAudioObject& p) {
         p.ClearPlaylist();
         p.AddFiles({Song("x.mp3"), Song("y.mp3"), Song("z.mp3")});
       },
       {"x", "y", "z"},
       {}},
      {"the list replaced",
       [&](TAudioObject& p) {
         // Rows from a loaded PLS keep their Title values, extensions included, and no late title
         // reaches them.
         p.LoadList(PlsList("new.pls", {"p.mp3", "q.mp3", "r.mp3"}), true);
       },
       {"p.mp3", "q.mp3", "r.mp3"},
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto station = [](const std::string& name, const std::string& tune) {
      fakes::FakeSource s;
      s.connectsLater = true;
      const std::string head = "ICY 200 OK\nicy-name:Radio " + name + "\nicy-url:http://" +
                               ascii::Lower(name) + ".example\n\n";
      s.headers = head;
      for (char& ch : *s.headers) ch = ch == '\n' ? '\0' : ch;
      s.metadata = "StreamTitle='" + tune + "';";
      return s;
    };
    lib_.AddUrl(b, station("B", "Song B"));
    lib_.AddUrl(c, station("C", "Song C"));
    player_->ClearPlaylist();
    std::vector<int> retitled;
    player_->SetEntryRetitledHandler([&](int index) { retitled.push_back(index); });

    // Only the local song plays. The two addresses each get a connection of their own, just for
    // their titles.
    player_->AddDropped({song, b, c});
    ASSERT_EQ(player_->Count(), 3);
    EXPECT_EQ(player_->FileName, song);
    EXPECT_EQ(player_->Playlist().GetEntryTitle(1), "Unknown Host");
    EXPECT_EQ(player_->Playlist().GetEntryTitle(2), "Unknown Host");
    EXPECT_TRUE(player_->TitlesPending());
    const AudioHandle bHandle = OpenUrlHandle(b);
    const AudioHandle cHandle = OpenUrlHandle(c);
    // Both title connections must be open before the change under test runs.
    ASSERT_NE(bHandle, 0u);
    ASSERT_NE(cHandle, 0u);

    k.meanwhile(*player_);
    lib_.FinishConnect(bHandle, true);
    lib_.FinishConnect(cHandle, true);
    // These titles arrive through the player's timers, so events are run for long enough to let
    // them fire.
    RunEventsFor(200);

    std::vector<std::string> titles;
    for (int i = 0; i < player_->Count(); ++i)
      titles.push_back(player_->Playlist().GetEntryTitle(i));
    EXPECT_EQ(titles, k.titles);
    EXPECT_EQ(retitled, k.retitled);
    EXPECT_FALSE(player_->TitlesPending());
    // Every title connection is closed, whether its title was used or not.
    EXPECT_FALSE(lib_.IsOpen(bHandle));
    EXPECT_FALSE(lib_.IsOpen(cHandle));
  }
}

// An address that cannot be opened, or connects at once, is titled at once.
TEST_F(AudioObjectTest, OtherAddressesKnownAtOnceAreTitledAtOnce) {
  const std::string quick = "http://127.0.0.1:9/quick.mp3";
  fakes::FakeSource s;
  // There is no icy-url and no metadata, so the title keeps its separators around empty parts:
  // "Quick", two spaces, then "- ". The nowhere address is unknown to the fake and cannot be
  // opened.
  s.headers = std::string("ICY 200 OK\0icy-name:Quick\0\0", 27);
  lib_.AddUrl(quick, s);
  player_->AddDropped({Song("song.mp3"), quick, "http://127.0.0.1:9/nowhere.mp3"});
  ASSERT_EQ(player_->Count(), 3);
  EXPECT_EQ(player_->Playlist().GetEntryTitle(1), "Quick  - ");
  EXPECT_EQ(player_->Playlist().GetEntryTitle(2), "Unknown Host");
  EXPECT_FALSE(player_->TitlesPending());
}

TEST_F(AudioObjectTest, AddFilesAppendsFilesAndListsAndPlaysTheFirstAdded) {
  FillWith(5);
  const std::string x = Song("x.mp3");
  const std::string y = PlsList("y.pls", {"y1.mp3", "y2.mp3", "y3.mp3"});
  const std::string z = Write("z.txt", "x");
  player_->AddFiles({x, y, z});
  // The five rows plus x, y's three songs, with z.txt skipped, give 9. x lands at row 5 and y's
  // songs at rows 6 to 8.
  ASSERT_EQ(player_->Count(), 9);
  EXPECT_EQ(Entry(5), x);
  EXPECT_EQ(Entry(6), Path("y1.mp3"));
  EXPECT_EQ(Entry(8), Path("y3.mp3"));
  EXPECT_EQ(player_->FileName, x);
  // The first row added plays, so the index moves to 5.
  EXPECT_EQ(player_->CurrentIndex(), 5);
}

TEST_F(AudioObjectTest, AddFilesThatAddsNothingKeepsWhatPlays) {
  FillWith(8);
  player_->PlayIndex(7);
  const int opensBefore = Opens();
  player_->AddFiles({Write("a.txt", "x"), Write("b.doc", "y")});
  EXPECT_EQ(player_->Count(), 8);
  EXPECT_EQ(player_->CurrentIndex(), 7);
  // An add that yields no rows must neither move the index nor reopen anything.
  EXPECT_EQ(Opens(), opensBefore);  // playback is not restarted at entry 0
  EXPECT_EQ(player_->FileName, Entry(7));
}

TEST_F(AudioObjectTest, AddFilesOfNothingOnAnEmptyPlaylistThenALoadedList) {
  player_->AddFiles({Write("a.txt", "x")});
  EXPECT_EQ(Opens(), 0);
  player_->LoadList(PlsList("l.pls", {"a.mp3", "b.mp3", "c.mp3"}), false);
  // The empty add must not leave the index where the loaded list's first step would skip entry 0.
  player_->PlayNext();
  EXPECT_EQ(player_->FileName, Entry(0));
}

TEST_F(AudioObjectTest, StepsWrapAtBothEnds) {
  FillWith(3);
  player_->PlayIndex(2);
  // From the last row, next wraps to 0. Previous from 0 wraps back to 2, and previous again gives
  // 1.
  player_->PlayNext();
  EXPECT_EQ(player_->FileName, Entry(0));
  player_->PlayPrevious();
  EXPECT_EQ(player_->FileName, Entry(2));
  player_->PlayPrevious();
  EXPECT_EQ(player_->FileName, Entry(1));
}

TEST_F(AudioObjectTest, SingleEntryStepsRestartIt) {
  FillWith(1);
  player_->PlayIndex(0);
  const int opens = Opens();
  player_->PlayNext();
  player_->PlayPrevious();
  // With a single row, each step reopens it, so two steps make two opens.
  EXPECT_EQ(Opens(), opens + 2);
  EXPECT_EQ(player_->FileName, Entry(0));
  EXPECT_EQ(player_->CurrentIndex(), 0);
}

TEST_F(AudioObjectTest, StepsOnAnEmptyPlaylistDoNothing) {
  player_->PlayNext();
  player_->PlayPrevious();
  EXPECT_EQ(Opens(), 0);
  EXPECT_EQ(player_->CurrentIndex(), 0);
}

// Entry 2 of five is current. The index follows its entry; removing the
// current one leaves it playing and the next step plays the entry that took
// its place.
TEST_F(AudioObjectTest, RemovingAnEntryKeepsTheCurrentOne) {
  // Worked example for "at, the first": the current row 0 is removed, so the index becomes -1 and
  // the next step plays the new row 0, which is the original entry 1. For "at, the last", the
  // index becomes 3 and the next step wraps to the original entry 0. Indices 5 and -1 lie outside
  // the list and change nothing.
  const struct {
    const char* name;
    int current;
    int removed;
    int index;      // the current index afterwards
    int nextEntry;  // of the original five, what the next step plays
  } cases[] = {
      {"above", 2, 0, 1, 3},          {"at", 2, 2, 1, 3},           {"below", 2, 4, 2, 3},
      {"at, the first", 0, 0, -1, 1}, {"at, the last", 4, 4, 3, 0}, {"outside", 2, 5, 2, 3},
      {"none selected", 2, -1, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player_->ClearPlaylist();
    FillWith(5);
    std::vector<std::string> five;
    for (int i = 0; i < 5; ++i) five.push_back(Entry(i));
    player_->PlayIndex(c.current);
    const int opens = Opens();
    player_->RemoveEntry(c.removed);
    // Only an index within 0 to 4 removes a row.
    EXPECT_EQ(player_->Count(), c.removed >= 0 && c.removed < 5 ? 4 : 5);
    EXPECT_EQ(player_->CurrentIndex(), c.index);
    EXPECT_EQ(player_->FileName, five[c.current]);
    EXPECT_EQ(player_->State, asPlaying);
    // Removing a row never stops or reopens what plays.
    EXPECT_EQ(Opens(), opens);
    player_->PlayNext();
    EXPECT_EQ(player_->FileName, five[c.nextEntry]);
  }
}

TEST_F(AudioObjectTest, ClearingThePlaylistKeepsWhatPlaysAndTheNextAddStartsThere) {
  FillWith(3);
  player_->PlayIndex(1);
  const std::string playing = player_->FileName;
  player_->ClearPlaylist();
  // Clearing empties the list but leaves the playing stream untouched.
  EXPECT_EQ(player_->Count(), 0);
  EXPECT_EQ(player_->FileName, playing);
  EXPECT_EQ(player_->State, asPlaying);
  const int opens = Opens();
  player_->PlayNext();
  player_->PlayPrevious();
  // Steps over an empty list open nothing.
  EXPECT_EQ(Opens(), opens);
  player_->AddFiles({Song("new.mp3")});
  // Song re-registers the same path, and the first add after the clear plays at index 0.
  EXPECT_EQ(player_->FileName, Song("new.mp3"));
  EXPECT_EQ(player_->CurrentIndex(), 0);
}

TEST_F(AudioObjectTest, PlayIndexOutsideThePlaylistIsIgnored) {
  FillWith(3);
  player_->PlayIndex(1);
  const int opens = Opens();
  // Both -1 and the count itself are out of range and ignored.
  player_->PlayIndex(-1);
  player_->PlayIndex(3);
  EXPECT_EQ(Opens(), opens);
  EXPECT_EQ(player_->CurrentIndex(), 1);
}

TEST_F(AudioObjectTest, SameFileTwiceGivesTwoEntries) {
  const std::string song = Song("twice.mp3");
  // Duplicate paths are not merged.
  player_->AddFiles({song, song});
  EXPECT_EQ(player_->Count(), 2);
}

struct ListNameCase {
  const char* name;
  // Only chooses which writer makes the file. The reader is picked from the extension alone, so a
  // PLS named .txt reads nothing.
  bool pls;  // read as PLS (true) or M3U (false)
  bool read;
};

class LoadListNames : public AudioObjectTest, public ::testing::WithParamInterface<ListNameCase> {};

TEST_P(LoadListNames, ExtensionChoosesTheReaderWhateverItsCase) {
  const ListNameCase& c = GetParam();
  const std::string path =
      c.pls ? PlsList(c.name, {"a.mp3", "b.mp3"}) : M3uList(c.name, {"a.mp3", "b.mp3"});
  player_->LoadList(path, true);
  // Loading a list never starts playback, whichever reader is used.
  EXPECT_EQ(player_->Count(), c.read ? 2 : 0);
  EXPECT_EQ(Opens(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LoadListNames,
                         ::testing::Values(ListNameCase{"LIST.PLS", true, true},
                                           ListNameCase{"list.Pls", true, true},
                                           ListNameCase{"list.M3u", false, true},
                                           ListNameCase{"list.txt", true, false},
                                           ListNameCase{"list", false, false}));

TEST_F(AudioObjectTest, ReplacingLoadStartsTheNewListFromItsFirstEntry) {
  FillWith(5);
  player_->PlayIndex(1);
  player_->LoadList(PlsList("short.pls", {"n0.mp3", "n1.mp3", "n2.mp3"}), true);
  ASSERT_EQ(player_->Count(), 3);
  // A replacing load puts the index before the first row, so the next step plays row 0.
  EXPECT_EQ(player_->CurrentIndex(), -1);
  player_->PlayNext();
  EXPECT_EQ(player_->FileName, Path("n0.mp3"));
}

TEST_F(AudioObjectTest, ReplacingLoadThenPreviousPlaysTheLastEntry) {
  FillWith(5);
  // From -1, previous wraps to the new list's last row, whatever the old index was.
  player_->PlayIndex(4);  // beyond the end of the shorter list that follows
  player_->LoadList(PlsList("short.pls", {"n0.mp3", "n1.mp3"}), true);
  player_->PlayPrevious();
  EXPECT_EQ(player_->FileName, Path("n1.mp3"));
}

TEST_F(AudioObjectTest, AppendingLoadAndANonListKeepTheIndex) {
  FillWith(3);
  player_->PlayIndex(2);
  player_->LoadList(PlsList("more.pls", {"m.mp3"}), false);
  EXPECT_EQ(player_->CurrentIndex(), 2);
  // A non-list with replace true leaves both the rows and the index as they were, giving 3 plus
  // m.mp3, so 4 rows.
  player_->LoadList(Write("other.txt", "x"), true);
  EXPECT_EQ(player_->CurrentIndex(), 2);
  EXPECT_EQ(player_->Count(), 4);
}

TEST_F(AudioObjectTest, SaveListReportsWhetherTheFileWasWritten) {
  FillWith(2);
  const std::string good = Path("saved.pls");
  EXPECT_TRUE(player_->SaveList(good));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(good)));

  const std::string bad = Path("no-such-folder/saved.pls");
  EXPECT_FALSE(player_->SaveList(bad));
  // A failed save returns false and leaves a message in the playlist's LastError.
  EXPECT_FALSE(player_->Playlist().LastError().empty());
}

TEST_F(AudioObjectTest, EntryTextIsTheTitleAndLeftAloneOutsideTheList) {
  std::string text = "unchanged";
  player_->GetEntryText(0, text);
  EXPECT_EQ(text, "unchanged");
  player_->AddFiles({Song("Pesma.mp3")});
  // An index outside the list leaves the caller's text untouched rather than clearing it.
  player_->GetEntryText(1, text);
  EXPECT_EQ(text, "unchanged");
  player_->GetEntryText(0, text);
  EXPECT_EQ(text, "Pesma");
}

TEST_F(AudioObjectTest, FilterOffersListsAsAFourthPair) {
  const std::string filter = player_->GetFilter();
  const std::string tail = "|Playlist (pls/m3u)|*.pls;*.m3u";
  ASSERT_GE(filter.size(), tail.size());
  EXPECT_EQ(filter.substr(filter.size() - tail.size()), tail);
  EXPECT_EQ(filter.substr(0, filter.size() - tail.size()), player_->TAudioEngine::GetFilter());
  // Every pair is a description and a pattern joined by '|', and pairs are joined by '|' too, so
  // four pairs give 4*2-1 = 7 bars.
  EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 7);
}

TEST(IsListFileName, ExtensionsWithoutCase) {
  EXPECT_TRUE(IsListFileName("/a/b.PLS"));
  EXPECT_TRUE(IsListFileName("x.m3U"));
  // Only the last extension counts, and a folder whose name ends in .pls is not a list.
  EXPECT_FALSE(IsListFileName("x.pls.mp3"));
  EXPECT_FALSE(IsListFileName("/a.pls/b"));
}

}  // namespace
}  // namespace tonaro
