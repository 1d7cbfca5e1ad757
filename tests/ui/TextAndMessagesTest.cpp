/*
 * Checks text and start-up rules that need no window. It covers how bytes are decoded, when a full
 * stop is added to error reports, how a handler that throws is reported through UserMessages, how
 * command-line names are kept as raw bytes and turned into player names, and where the LISTE
 * folder is placed. The ListFolder tests share one QtTestApp and switch QStandardPaths to test
 * mode, so AppDataLocation never points at the user's real data.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "QtTestApp.h"
#include "dialogs/UserMessages.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/ListFolder.h"
#include "rules/NativeName.h"
#include "rules/TextDecoding.h"

namespace tonaro::ui {
namespace {

// Valid UTF-8 and plain ASCII decode unchanged, and empty input gives a null QString, compared
// here against QString().
TEST(DecodeText, Utf8StaysUtf8) {
  EXPECT_EQ(DecodeText("Pogre\xC5\xA1na \xC4\x8D"), QStringLiteral("Pogrešna č"));
  EXPECT_EQ(DecodeText("plain"), QStringLiteral("plain"));
  EXPECT_EQ(DecodeText(""), QString());
}

TEST(DecodeText, OtherBytesAreWindows1250) {
  // "Šđčćž" in Windows-1250, not valid UTF-8.
  EXPECT_EQ(DecodeText("\x8A\xF0\xE8\xE6\x9E"), QStringLiteral("Šđčćž"));
  EXPECT_EQ(DecodeText("\x80 \x96 \xB9"), QStringLiteral("€ – ą"));
  // An unassigned byte keeps its value rather than vanishing.
  EXPECT_EQ(DecodeText("a\x81").size(), 2);
}

// The cases pin down the rule by character code: '-' is 0x2D, '.' is 0x2E and '/' is 0x2F. So "x-"
// stays bare, "path/" gets a full stop, and letters and digits, being higher still, get one too.
TEST(ErrorReport, FullStopOnlyAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(ErrorReportText("Datoteka ne postoji"), "Datoteka ne postoji.");
  EXPECT_EQ(ErrorReportText("Gotovo."), "Gotovo.");
  EXPECT_EQ(ErrorReportText("Kraj!"), "Kraj!");             // "!" sorts before "."
  EXPECT_EQ(ErrorReportText("Greška 404"), "Greška 404.");  // digits sort after "."
  EXPECT_EQ(ErrorReportText("path/"), "path/.");            // "/" is right after "."
  EXPECT_EQ(ErrorReportText("x-"), "x-");                   // "-" is right before "."
  EXPECT_EQ(ErrorReportText(""), "");
}

// Records each error and message instead of showing it, so a test can count reports and read their
// exact text.
class RecordingMessages : public UserMessages {
 public:
  void ShowError(const QString& message) override { errors.push_back(message); }
  void ShowMessage(const QString& message) override { messages.push_back(message); }
  std::vector<QString> errors, messages;
};

// The runtime_error text comes back with the full stop added, and the second RunHandler still runs
// its lambda, so the exception does not escape the first call.
TEST(ErrorReport, FailingHandlerIsReportedAndTheCallerCarriesOn) {
  RecordingMessages messages;
  bool after = false;
  RunHandler(messages, [] { throw std::runtime_error("Nema datoteke"); });
  RunHandler(messages, [&] { after = true; });
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0], "Nema datoteke.");
  EXPECT_TRUE(after);
}

// Names are passed on byte for byte from argv[1] on, invalid UTF-8 included, and argc of 1 yields
// no names at all.
TEST(CommandLineNames, AreTheArgumentsAfterTheProgramAsTheSystemGaveThem) {
  char program[] = "tonaro";
  char notUtf8[] =
      "/m/\x8A"
      "est\xE8.wav";
  char utf8[] = "/m/Pesma \xC4\x8D.mp3";
  char address[] = "http://radio.example/live";
  char* argv[] = {program, notUtf8, utf8, address, nullptr};
  EXPECT_EQ(CommandLineNames(4, argv), (std::vector<std::string>{notUtf8, utf8, address}));
  EXPECT_TRUE(CommandLineNames(1, argv).empty());
}

// The scheme is matched regardless of case, as FTP shows. A local path gets native separators and
// comes back as UTF-8 bytes, so the č becomes two bytes.
TEST(ToPlayerName, LocalPathsInNativeSeparatorsAddressesUnchanged) {
  EXPECT_EQ(ToPlayerName("http://radio.example.org/a/b.mp3"), "http://radio.example.org/a/b.mp3");
  EXPECT_EQ(ToPlayerName("FTP://host/x/y.ogg"), "FTP://host/x/y.ogg");
  EXPECT_EQ(ToPlayerName("/music/a/Song.mp3"),
            QDir::toNativeSeparators("/music/a/Song.mp3").toStdString());
  EXPECT_EQ(ToPlayerName(QStringLiteral("/m/Pesma č.mp3")), "/m/Pesma \xC4\x8D.mp3");
}

class ListFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::QtTestApp();
    QStandardPaths::setTestModeEnabled(true);
  }
};

// With a writable executable folder, LISTE is made inside it and is made again by a later call
// after it was removed.
TEST_F(ListFolderTest, BesideAWritableExecutableFolder) {
  QTemporaryDir exeDir;
  ASSERT_TRUE(exeDir.isValid());
  const QString path = EnsureListFolder(exeDir.path());
  EXPECT_EQ(path, QDir(exeDir.path()).filePath("LISTE"));
  EXPECT_TRUE(QFileInfo(path).isDir());
  // Made again after it was removed.
  ASSERT_TRUE(QDir(path).removeRecursively());
  EnsureListFolder(exeDir.path());
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(ListFolderTest, UserDataFolderWhenTheExecutableFolderCannotBeWritten) {
  QTemporaryDir exeDir;
  ASSERT_TRUE(exeDir.isValid());
  // Owner read and execute only: for a non-root user the folder can then no longer be written.
  QFile::setPermissions(exeDir.path(), QFile::ReadOwner | QFile::ExeOwner);
  // As root every folder is writable; a folder that does not exist stands in.
  const QString unwritable = QFileInfo(exeDir.path()).isWritable()
                                 ? QDir(exeDir.path()).filePath("missing/bin")
                                 : exeDir.path();
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Clearing AppDataLocation first shows that EnsureListFolder creates the whole chain of folders,
  // not just the last one.
  QDir(data).removeRecursively();  // its parents may be missing too

  const QString path = EnsureListFolder(unwritable);

  // Write permission is given back so the QTemporaryDir can remove its folder when it goes out of
  // scope.
  QFile::setPermissions(exeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(path, QDir(data).filePath("LISTE"));
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_FALSE(QFileInfo(QDir(unwritable).filePath("LISTE")).exists());
  QDir(data).removeRecursively();
}

// Whole leading components decide the result. /usr, /opt, /bin, /snap and /nix/store count as
// installed, while lookalikes such as /usr2, /optional or /tmp/usr/bin do not.
TEST_F(ListFolderTest, InstalledProgramFoldersAreToldByTheirPath) {
  const struct {
    const char* dir;
    bool installed;
  } cases[] = {
      {"/usr/bin", true},
      {"/usr/local/bin", true},
      {"/usr", true},
      {"/opt/tonaro/bin", true},
      {"/bin", true},
      {"/snap/tonaro/12/bin", true},
      {"/nix/store/abc-tonaro/bin", true},
      {"/usr2/bin", false},
      {"/home/ana/tonaro", false},
      {"/tmp/usr/bin", false},
      {"/optional/bin", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInstalledProgramFolder(QString::fromUtf8(c.dir)), c.installed) << c.dir;
  }

  // A prefix of the user's own (~/.local): bin beside share is installed, a
  // bare copy's folder is portable.
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  ASSERT_TRUE(QDir(home.path()).mkpath(".local/bin") && QDir(home.path()).mkpath("copy/bin"));
  // Under a home folder, bin alone is portable. It counts as installed only once share exists
  // beside it, as the next two checks show.
  EXPECT_FALSE(IsInstalledProgramFolder(home.filePath(".local/bin")));
  ASSERT_TRUE(QDir(home.path()).mkpath(".local/share"));
  EXPECT_TRUE(IsInstalledProgramFolder(home.filePath(".local/bin")));
  EXPECT_FALSE(IsInstalledProgramFolder(home.filePath("copy/bin")));
  EXPECT_FALSE(IsInstalledProgramFolder(home.filePath("copy")));
}

TEST_F(ListFolderTest, AnInstalledProgramNeverWritesBesideItselfEvenAsRoot) {
  // As root /usr/bin is writable: the folder's place alone must keep the
  // lists out of it. As a user it holds for the plainer reason.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Whether /usr/bin/LISTE already existed is noted, so its absence afterwards is checked only
  // when this run could have made it.
  const bool hadListFolder = QFileInfo::exists(QStringLiteral("/usr/bin/LISTE"));

  const QString path = EnsureListFolder(QStringLiteral("/usr/bin"));

  EXPECT_EQ(path, QDir(data).filePath("LISTE"));
  EXPECT_TRUE(QFileInfo(path).isDir());
  if (!hadListFolder) {
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/usr/bin/LISTE")));
  }
  QDir(data).removeRecursively();
}

}  // namespace
}  // namespace tonaro::ui
