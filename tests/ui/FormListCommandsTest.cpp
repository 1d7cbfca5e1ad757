// The list pane's commands: adding files, the double click, saving and
// loading lists, emptying the playlist and removing an entry; play after a
// load; the marked row.

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <string>
#include <system_error>

#include "FormFixture.h"
#include "playlist/PlayListClass.h"
#include "widgets/BusyBlocks.h"
#include "widgets/BusyRing.h"
#include "widgets/ListPane.h"

namespace tonaro::test {
namespace {

using Kind = AnsweringDialogs::Kind;

// The helpers drive the window as a user would, through mouse clicks and triggered actions.
class FormListCommandsTest : public FormFixture {
 protected:
  // A shown window with its list pane open, as a user sees it.
  ui::TFormPlayer& Shown(const QStringList& arguments = {}) {
    ui::TFormPlayer& form = StartShown(arguments);
    form.mnuListaClick();
    return form;
  }

  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < form_->ListBox->count(); ++i) rows << form_->ListBox->item(i)->text();
    return rows;
  }

  // Adds songs through "Otvori", as a click on the button would.
  void AddSongs(const QStringList& names) {
    // Each name is registered through Song, and the paths are queued as the dialog's answer before
    // the click opens it.
    QStringList paths;
    for (const QString& name : names) paths << Song(name);
    dialogs_.Answer(paths);
    QTest::mouseClick(form_->btnOtvori, Qt::LeftButton);
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  std::string Playing() const { return form_->player().FileName; }

  // Both indicators must run; one running alone satisfies neither BusyOn nor BusyOff.
  bool BusyOn() const { return form_->krug->isActive() && form_->kocka->isActive(); }
  bool BusyOff() const { return !form_->krug->isActive() && !form_->kocka->isActive(); }

  // Row rectangles are in viewport coordinates, so the clicks go to the viewport.
  QRect RowRect(int row) const { return form_->ListBox->visualItemRect(form_->ListBox->item(row)); }
  // A plain click at the row centre comes before the double click.
  void DoubleClickRow(int row) {
    QTest::mouseClick(form_->ListBox->viewport(), Qt::LeftButton, {}, RowRect(row).center());
    QTest::mouseDClick(form_->ListBox->viewport(), Qt::LeftButton, {}, RowRect(row).center());
  }
  void SelectRow(int row) {
    QTest::mouseClick(form_->ListBox->viewport(), Qt::LeftButton, {}, RowRect(row).center());
  }

  // Reads the written file back through TPlaylist::LoadPLS. EXPECT is used because gtest's ASSERT
  // cannot stand in a function that returns a value.
  static std::vector<std::string> SavedFiles(const QString& listFile) {
    TPlaylist saved;
    EXPECT_TRUE(saved.LoadPLS(listFile.toStdString(), true));
    return saved.FFiles;
  }
  std::vector<std::string> PlaylistFiles() const { return form_->player().Playlist().FFiles; }
};

// The filter alternates description and pattern around '|', so even indices hold the descriptions;
// "A|*.a|B|*.b" gives {"A", "B"}.
QStringList Descriptions(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList descriptions;
  for (qsizetype i = 0; i < parts.size(); i += 2) descriptions << parts[i];
  return descriptions;
}

TEST_F(FormListCommandsTest, ListMenuAndOtvoriAreEnabledInTheirOrder) {
  // Start, not StartShown: the menu checks need no shown window.
  ui::TFormPlayer& form = Start();
  EXPECT_TRUE(form.btnOtvori->isEnabled());
  EXPECT_EQ(form.btnOtvori->text(), "Otvori");
  QStringList captions;
  for (QAction* action : form.PopupMenu1->actions()) {
    // Separators are recorded as empty strings to pin their places.
    captions << (action->isSeparator() ? QString() : action->text());
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(action->shortcut().isEmpty());
  }
  EXPECT_EQ(captions, QStringList({"Sačuvaj listu", "Učitaj listu", "", "Dodaj numeru",
                                   "Ukloni numeru", "", "Isprazni listu"}));
  EXPECT_EQ(form.EnsureListPane()->headerText(), "Lista izabranih numera");
}

TEST_F(FormListCommandsTest, AddingToAnEmptyPlaylistShowsTheRowsAndPlaysTheFirst) {
  ui::TFormPlayer& form = Shown();
  ASSERT_TRUE(BusyOff());
  AddSongs({"a.mp3", "b.mp3"});
  EXPECT_EQ(Rows(), QStringList({"a", "b"}));
  EXPECT_EQ(Playing(), Path("a.mp3").toStdString());
  EXPECT_EQ(form.player().State, asPlaying);
  EXPECT_TRUE(BusyOn());
  // Adding marks the playing row but selects none.
  EXPECT_TRUE(form.ListBox->selectedItems().isEmpty());
  EXPECT_EQ(form.ListaPanel->headerText(), "Lista izabranih numera");

  ASSERT_EQ(dialogs_.runs.size(), 1u);
  const ui::FileDialogRequest& request = dialogs_.runs[0].request;
  EXPECT_EQ(dialogs_.runs[0].kind, Kind::OpenFiles);
  EXPECT_EQ(request.title, "Otvori (izaberi) muzičke datoteke");
  // Descriptions are compared in order; the endsWith below also pins the patterns of the last
  // four.
  EXPECT_EQ(
      Descriptions(request.filter),
      QStringList({"mp1/mp2/mp3/wav/ogg/mod/s3m/it/umx/mo3/mtm/xm/flac/opus/oga/m4a/m4b/mp4/aac",
                   "Streams (mp1/mp2/mp3/wav/ogg)", "Trackers (mod/s3m/it/umx/mo3/mtm/xm)",
                   "Playlist (pls/m3u)", "Sve datoteke (*.*)", "FLAC/Opus (flac/opus/oga)",
                   "AAC/M4A (m4a/m4b/mp4/aac)"}));
  EXPECT_TRUE(
      request.filter.endsWith("|Playlist (pls/m3u)|*.pls;*.m3u|Sve datoteke (*.*)|*.*|"
                              "FLAC/Opus (flac/opus/oga)|*.flac;*.opus;*.oga|"
                              "AAC/M4A (m4a/m4b/mp4/aac)|*.m4a;*.m4b;*.mp4;*.aac"));
  EXPECT_TRUE(request.folder.isEmpty());
  EXPECT_TRUE(request.defaultSuffix.isEmpty());
}

TEST_F(FormListCommandsTest, DodajNumeruAddsLikeOtvoriAndAListAmongTheFilesIsRead) {
  ui::TFormPlayer& form = Shown();
  // z.txt is neither registered nor written and adds nothing. y.pls is replaced by its two
  // entries, shown with their extensions.
  dialogs_.Answer({Song("x.mp3"), PlsList("y.pls", {"p.mp3", "q.mp3"}), Path("z.txt")});
  form.Dodajnumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"x", "p.mp3", "q.mp3"}));
  EXPECT_EQ(Playing(), Path("x.mp3").toStdString());
}

TEST_F(FormListCommandsTest, CancellingTheOpenDialogLeavesTheIndicatorsOff) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  ASSERT_TRUE(BusyOn());
  const int opens = Opens();
  QTest::mouseClick(form.btnOtvori, Qt::LeftButton);  // no answer: cancelled
  EXPECT_EQ(dialogs_.runs.size(), 2u);
  // The cancelled dialog leaves both indicators off, though they were on before the click.
  EXPECT_TRUE(BusyOff());
  EXPECT_EQ(Opens(), opens);
  EXPECT_EQ(Rows(), QStringList({"a"}));
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, EmptyingTheListKeepsWhatPlaysAndLeavesTheStepsNothing) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
  // Emptying removes every entry but stops nothing.
  form.Ispraznilistu1->trigger();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(form.ListaPanel->headerText(), "Prazna lista");
  EXPECT_EQ(form.player().Count(), 0);
  EXPECT_EQ(Playing(), Path("a.mp3").toStdString());
  EXPECT_EQ(form.player().State, asPlaying);

  const int opens = Opens();
  // With no entries, next and previous open nothing.
  form.btnSled->click();
  form.btnPred->click();
  EXPECT_EQ(Opens(), opens);
  EXPECT_EQ(Playing(), Path("a.mp3").toStdString());

  dialogs_.Answer({Path("empty")});
  // Saving the empty list still writes empty.pls, holding no entries.
  form.Sauvajlistu1->trigger();
  EXPECT_TRUE(SavedFiles(Path("empty.pls")).empty());

  // The next refill shows only what was added since; the caption no longer
  // says the list is empty.
  AddSongs({"c.mp3"});
  EXPECT_EQ(Rows(), QStringList({"c"}));
  // c.mp3 plays on adding, as the first entry added to an empty playlist does.
  EXPECT_EQ(Playing(), Path("c.mp3").toStdString());
  EXPECT_EQ(form.ListaPanel->headerText(), "Lista izabranih numera");
}

TEST_F(FormListCommandsTest, SavedNamesEndInPls) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
  // A .pls suffix in any case is kept and anything else gets ".pls" appended. So "mix.m3u" becomes
  // "mix.m3u.pls", and "mix." becomes "mix..pls".
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"mix", "mix.pls"},         {"MIX.PLS", "MIX.PLS"}, {"Mix2.Pls", "Mix2.Pls"},
      {"mix.m3u", "mix.m3u.pls"}, {"mix.", "mix..pls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    dialogs_.Answer({Path(c.chosen)});
    form.Sauvajlistu1->trigger();
    ASSERT_TRUE(QFileInfo(Path(c.written)).isFile());
    EXPECT_EQ(SavedFiles(Path(c.written)), PlaylistFiles());
  }
  EXPECT_FALSE(QFileInfo::exists(Path("mix")));
  EXPECT_FALSE(QFileInfo::exists(Path("mix.m3u")));
  // Each name is new when saved, so no replace question comes.
  EXPECT_TRUE(dialogs_.replaceQuestions.empty());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, TheOfferedNameIsSavedInTheListFolder) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  dialogs_.Answer({QDir(form.listFolder()).filePath("Nova lista 1")});
  form.Sauvajlistu1->trigger();

  // runs[0] was Otvori; runs[1] is the save dialog.
  ASSERT_EQ(dialogs_.runs.size(), 2u);
  const ui::FileDialogRequest& request = dialogs_.runs[1].request;
  EXPECT_EQ(dialogs_.runs[1].kind, Kind::SaveFile);
  EXPECT_EQ(request.title, "Sačuvaj listu");
  EXPECT_EQ(request.filter, "Tonaro lista MD (*.pls)|*.pls");
  EXPECT_EQ(request.fileName, "Nova lista 1");
  // The dialog opens in LISTE under the fixture's folder, where listFolder also points.
  EXPECT_EQ(request.folder, QDir(dir_.path()).filePath("LISTE"));
  EXPECT_TRUE(request.defaultSuffix.isEmpty());
  // The .pls suffix is added to the offered name.
  const QString saved = QDir(dir_.path()).filePath("LISTE/Nova lista 1.pls");
  ASSERT_TRUE(QFileInfo(saved).isFile());
  EXPECT_EQ(SavedFiles(saved), PlaylistFiles());
}

TEST_F(FormListCommandsTest, ARemovedEntryIsNeitherSteppedToNorSavedNorShownAgain) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
  // Row 1 is b.
  SelectRow(1);
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a", "c", "d"}));
  EXPECT_EQ(form.player().Count(), 3);

  std::vector<std::string> stepped;
  // From a, the current entry, next gives c, then d, then wraps to a. Previous from a wraps to d,
  // never reaching b.
  for (int i = 0; i < 3; ++i) {
    form.btnSled->click();
    stepped.push_back(Playing());
  }
  form.btnPred->click();
  stepped.push_back(Playing());
  EXPECT_EQ(stepped,
            (std::vector<std::string>{Path("c.mp3").toStdString(), Path("d.mp3").toStdString(),
                                      Path("a.mp3").toStdString(), Path("d.mp3").toStdString()}));

  dialogs_.Answer({Path("kept")});
  form.Sauvajlistu1->trigger();
  // The saved list keeps a, c and d in that order.
  const std::vector<std::string> kept{Path("a.mp3").toStdString(), Path("c.mp3").toStdString(),
                                      Path("d.mp3").toStdString()};
  EXPECT_EQ(SavedFiles(Path("kept.pls")), kept);

  AddSongs({"e.mp3"});
  EXPECT_EQ(Rows(), QStringList({"a", "c", "d", "e"}));
  // Loading kept.pls replaces the four rows with its three, so e goes.
  dialogs_.Answer({Path("kept.pls")});
  form.Uitajlistu1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a", "c", "d"}));
  EXPECT_EQ(PlaylistFiles(), kept);
}

TEST_F(FormListCommandsTest, CancellingTheSaveDialogWritesNothing) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  // No answer is queued, so the dialog is cancelled and the list folder stays empty.
  form.Sauvajlistu1->trigger();
  EXPECT_TRUE(QDir(form.listFolder()).isEmpty());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, ReplacingAnExistingListAsksFirst) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  dialogs_.Answer({Path("mix")});
  form.Sauvajlistu1->trigger();
  ASSERT_TRUE(dialogs_.replaceQuestions.empty());
  QFile first(Path("mix.pls"));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  const QByteArray firstBytes = first.readAll();
  first.close();

  // Refused: the dialog comes back with the name it asked about; cancelled
  // there, the first list stays as it was.
  AddSongs({"b.mp3"});
  // A refusal reopens the save dialog with the name asked about, "mix.pls", in that folder. With
  // no answer left, that run counts as cancelled.
  dialogs_.Answer({Path("mix")});
  dialogs_.replaceAnswers = {false};
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(dialogs_.replaceQuestions, std::vector<QString>({Path("mix.pls")}));
  // Five runs: two Otvori, the first save, the refused save and the reopened dialog.
  ASSERT_EQ(dialogs_.runs.size(), 5u);
  EXPECT_EQ(dialogs_.runs[4].kind, Kind::SaveFile);
  EXPECT_EQ(dialogs_.runs[4].request.fileName, "mix.pls");
  EXPECT_EQ(dialogs_.runs[4].request.folder, dir_.path());
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), firstBytes);
  first.close();

  // Refused, then another name: that one is written.
  dialogs_.Answer({Path("mix.pls")});
  // The first answer is refused, and the reopened dialog takes this second one.
  dialogs_.Answer({Path("other")});
  dialogs_.replaceAnswers = {false};
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(SavedFiles(Path("other.pls")), PlaylistFiles());
  // mix.pls still holds the one entry from the first save.
  EXPECT_EQ(SavedFiles(Path("mix.pls")).size(), 1u);

  // Agreed: replaced.
  dialogs_.Answer({Path("mix")});
  dialogs_.replaceAnswers = {true};
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(SavedFiles(Path("mix.pls")), PlaylistFiles());
  // Three questions: two refusals and this agreement.
  EXPECT_EQ(dialogs_.replaceQuestions.size(), 3u);

  // The question is about the name written: an existing 'mix.m3u' is not
  // touched by saving as 'mix.m3u', so nothing is asked.
  QFile m3u(Path("mix.m3u"));
  // This file exists beside mix.pls, but the name written will be mix.m3u.pls.
  ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
  m3u.write("#EXTM3U\n");
  m3u.close();
  dialogs_.Answer({Path("mix.m3u")});
  form.Sauvajlistu1->trigger();
  // No new question is asked, because mix.m3u.pls did not exist.
  EXPECT_EQ(dialogs_.replaceQuestions.size(), 3u);
  EXPECT_TRUE(QFileInfo(Path("mix.m3u.pls")).isFile());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  // A folder named folder.pls, so saving as "folder" meets a directory.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.pls"));
  QFile readOnly(Path("locked.pls"));
  ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
  readOnly.write("old");
  readOnly.close();
  // Made read-only for everyone, so the write after the agreed replace question is refused.
  ASSERT_TRUE(readOnly.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

  const struct {
    QString chosen;
    QString written;
    int error;
  } cases[] = {
      {Path("folder"), Path("folder.pls"), EISDIR},  // a name that is a folder
      {Path("no such folder/mix"), Path("no such folder/mix.pls"), ENOENT},
      {Path("locked"), Path("locked.pls"), EACCES},  // read-only, replace agreed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    messages_.errors.clear();
    dialogs_.Answer({c.chosen});
    // Every question is agreed, so only the write itself can fail.
    dialogs_.replaceAnswers = {true};
    form.Sauvajlistu1->trigger();
    ASSERT_EQ(messages_.errors.size(), 1u);
    // The message names the path as written, with ".pls" added, followed by the system's text for
    // the error and a full stop.
    EXPECT_EQ(messages_.errors[0],
              "Cannot create file \"" + c.written + "\". " +
                  QString::fromStdString(std::system_category().message(c.error)) + ".");
  }
  ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
  EXPECT_EQ(readOnly.readAll(), "old");
  // folder.pls is left as a folder.
  EXPECT_TRUE(QFileInfo(Path("folder.pls")).isDir());
  // Asked only about the existing file, never about the folder.
  EXPECT_EQ(dialogs_.replaceQuestions, std::vector<QString>({Path("locked.pls")}));
}

TEST_F(FormListCommandsTest, LoadingThreeEntriesOverTenShowsExactlyThree) {
  ui::TFormPlayer& form = Shown();
  QStringList ten;
  // s0.mp3 through s9.mp3.
  for (int i = 0; i < 10; ++i) ten << QStringLiteral("s%1.mp3").arg(i);
  AddSongs(ten);
  const QString list = PlsList("three.pls", {"x.mp3", "y.mp3", "z.mp3"});
  const int opens = Opens();
  const std::string playing = Playing();
  dialogs_.Answer({list});
  form.Uitajlistu1->trigger();

  // Entries from a list show with their extensions, and the ten rows are gone.
  EXPECT_EQ(Rows(), QStringList({"x.mp3", "y.mp3", "z.mp3"}));
  EXPECT_EQ(form.player().Count(), 3);
  // The header shows the loaded list's path instead of the default caption.
  EXPECT_EQ(form.ListaPanel->headerText(), list);
  EXPECT_TRUE(QFileInfo(form.ListaPanel->headerText()).isAbsolute());
  EXPECT_EQ(Opens(), opens);  // loading starts nothing
  EXPECT_EQ(Playing(), playing);

  // The last run is the load dialog.
  const AnsweringDialogs::Run& run = dialogs_.runs.back();
  EXPECT_EQ(run.kind, Kind::OpenList);
  EXPECT_EQ(run.request.filter, "Tonaro liste|*.pls");
  EXPECT_EQ(run.request.defaultSuffix, "pls");
  EXPECT_EQ(run.request.folder, form.listFolder());
  EXPECT_TRUE(run.request.title.isEmpty());
}

TEST_F(FormListCommandsTest, LoadingANonListFileShowsThePlaylistAgain) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
  QFile notes(Path("notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  // The file holds a "File1=" line but is not read as a list: the playlist and its rows stay.
  notes.write("File1=elsewhere.mp3\n");
  notes.close();
  dialogs_.Answer({Path("notes.txt")});
  form.Uitajlistu1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a", "b"}));
  EXPECT_EQ(form.player().Count(), 2);
  // The header shows the chosen file's path, although nothing was loaded.
  EXPECT_EQ(form.ListaPanel->headerText(), Path("notes.txt"));
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, AListThatCannotBeOpenedIsReportedAndThePaneRefilled) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.pls"));
  const struct {
    QString chosen;
    int error;
  } cases[] = {
      {Path("missing.pls"), ENOENT},  // a typed name of a missing file
      {Path("folder.pls"), EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    messages_.errors.clear();
    dialogs_.Answer({c.chosen});
    form.Uitajlistu1->trigger();
    ASSERT_EQ(messages_.errors.size(), 1u);
    // The message names the chosen path as given, with no suffix added, unlike a failed save.
    EXPECT_EQ(messages_.errors[0],
              "Cannot open file \"" + c.chosen + "\". " +
                  QString::fromStdString(std::system_category().message(c.error)) + ".");
    EXPECT_EQ(form.player().Count(), 2);
    EXPECT_EQ(Rows(), QStringList({"a", "b"}));
    // The pane is refilled from the playlist, under the default header.
    EXPECT_EQ(form.ListaPanel->headerText(), "Lista izabranih numera");
  }
}

TEST_F(FormListCommandsTest, CancellingTheLoadDialogChangesNothing) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  // No answer is queued, so the dialog is cancelled.
  form.Uitajlistu1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a"}));
  EXPECT_EQ(form.ListaPanel->headerText(), "Lista izabranih numera");
  EXPECT_EQ(form.player().Count(), 1);
}

TEST_F(FormListCommandsTest, ADoubleClickedRowPlaysTheEntryItShowsAfterARemoval) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"A.mp3", "B.mp3", "C.mp3", "D.mp3"});
  // Stopped first, so the double click is what starts playback and the indicators.
  form.btnStop->click();
  SelectRow(1);
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"A", "C", "D"}));
  // The removal clears the selection.
  EXPECT_TRUE(form.ListBox->selectedItems().isEmpty());

  ASSERT_TRUE(BusyOff());
  // Row 1 now shows C, and C plays, not B, which used to sit at index 1.
  DoubleClickRow(1);
  EXPECT_EQ(Playing(), Path("C.mp3").toStdString());
  EXPECT_EQ(form.player().State, asPlaying);
  EXPECT_TRUE(BusyOn());
  // Previous from C goes to A, since B is gone.
  form.btnPred->click();
  EXPECT_EQ(Playing(), Path("A.mp3").toStdString());
  DoubleClickRow(2);
  EXPECT_EQ(Playing(), Path("D.mp3").toStdString());
}

// The current entry is the third of four ('C'); one row is removed. What
// plays keeps playing, the mark stays on its row (none when it was removed),
// and ">>" goes on from it, to the entry that took its place when it was
// the one removed.
TEST_F(FormListCommandsTest, TheCurrentEntryFollowsARemovalAboveAtOrBelowIt) {
  // current is the row double-clicked; marked is the bold row expected, with -1 for none. In
  // "above", A goes, C moves from row 2 to row 1, and >> gives D. In "below", D goes and >> wraps
  // to A. In "at, the last", nothing takes D's place, so >> wraps to A.
  const struct {
    const char* name;
    int current;
    int removed;
    QStringList rows;
    int marked;
    const char* next;
  } cases[] = {
      {"above", 2, 0, {"B", "C", "D"}, 1, "D.mp3"},
      {"at", 2, 2, {"A", "B", "D"}, -1, "D.mp3"},
      {"below", 2, 3, {"A", "B", "C"}, 2, "A.mp3"},
      {"at, the first", 0, 0, {"B", "C", "D"}, -1, "B.mp3"},
      {"at, the last", 3, 3, {"A", "B", "C"}, -1, "A.mp3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh shown window for each case.
    ui::TFormPlayer& form = Shown();
    AddSongs({"A.mp3", "B.mp3", "C.mp3", "D.mp3"});
    DoubleClickRow(c.current);
    const std::string playing = Playing();
    const int opens = Opens();
    // Only selects; the removal acts on the selection.
    SelectRow(c.removed);
    form.Ukloninumeru1->trigger();
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(Playing(), playing);
    EXPECT_EQ(form.player().State, asPlaying);
    // The removal opens nothing.
    EXPECT_EQ(Opens(), opens);
    EXPECT_EQ(form.ListaPanel->markedRow(), c.marked);
    form.btnSled->click();
    EXPECT_EQ(Playing(), Path(c.next).toStdString());
  }
}

TEST_F(FormListCommandsTest, RemovingWithNoRowSelectedDoesNothing) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
  // Nothing is selected, so nothing is removed.
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a", "b"}));
  EXPECT_EQ(form.player().Count(), 2);
  // A removal leaves no row selected, so a second one removes nothing.
  SelectRow(0);
  form.Ukloninumeru1->trigger();
  // The second removal finds no selection.
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"b"}));
  EXPECT_EQ(form.player().Count(), 1);
}

TEST_F(FormListCommandsTest, ADoubleClickBelowTheRowsPlaysNothingButStartsTheIndicators) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  form.btnStop->click();
  ASSERT_TRUE(BusyOff());
  const int opens = Opens();
  // 5 px above the viewport's bottom, below the only row.
  const QPoint below(10, form.ListBox->viewport()->height() - 5);
  ASSERT_FALSE(form.ListBox->itemAt(below));
  QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(Opens(), opens);
  // The indicators start although nothing opens.
  EXPECT_TRUE(BusyOn());
  // Nor does a double click with the right button count.
  form.btnStop->click();
  // A right-button double click on a row starts neither playback nor the indicators.
  QTest::mouseDClick(form.ListBox->viewport(), Qt::RightButton, {}, RowRect(0).center());
  EXPECT_TRUE(BusyOff());
}

TEST_F(FormListCommandsTest, AListFromTheCommandLineShowsInThePane) {
  ui::TFormPlayer& form = StartShown({PlsList("party.pls", {"a.mp3", "b.mp3", "c.mp3"})});
  form.mnuListaClick();
  EXPECT_EQ(Rows(), QStringList({"a.mp3", "b.mp3", "c.mp3"}));
  // Unlike a list loaded from the pane, the header keeps the default caption.
  EXPECT_EQ(form.ListaPanel->headerText(), "Lista izabranih numera");
  DoubleClickRow(2);
  // The played name is compared with the playlist's own entry 2.
  EXPECT_EQ(Playing(), form.player().Playlist().GetEntryFileName(2));
}

// Nothing opened yet and a list there: the play button plays the selected
// row, or the first entry. Once a source was opened it replays that one.
TEST_F(FormListCommandsTest, PlayAfterALoadPlaysTheSelectedRowOrTheFirst) {
  // played -1 stands for a.mp3, which is replayed even with row 2 selected.
  const struct {
    const char* name;
    bool fromCommandLine;
    bool openedBefore;
    int selected;
    int played;  // entry of the loaded list; -1: the source opened before
  } cases[] = {
      {"loaded, no row selected", false, false, -1, 0},
      {"loaded, row 2 selected", false, false, 2, 2},
      {"given on the command line", true, false, -1, 0},
      {"given on the command line, row 1 selected", true, false, 1, 1},
      {"a source opened before the load", false, true, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString list = PlsList("three.pls", {"x.mp3", "y.mp3", "z.mp3"});
    ui::TFormPlayer& form = c.fromCommandLine ? StartShown({list}) : StartShown({});
    form.mnuListaClick();
    if (c.openedBefore) {
      AddSongs({"a.mp3"});
      // Stopped, so that the play click is what plays.
      form.btnStop->click();
    }
    if (!c.fromCommandLine) {
      dialogs_.Answer({list});
      form.Uitajlistu1->trigger();
    }
    // Neither a load nor a list from the command line starts playback.
    ASSERT_NE(form.player().State, asPlaying);
    if (c.selected >= 0) SelectRow(c.selected);
    QTest::mouseClick(form.btnStart, Qt::LeftButton);
    EXPECT_EQ(form.player().State, asPlaying);
    EXPECT_EQ(Playing(), c.played >= 0 ? form.player().Playlist().GetEntryFileName(c.played)
                                       : Path("a.mp3").toStdString());
    EXPECT_TRUE(BusyOn());
  }
}

TEST_F(FormListCommandsTest, ThePlayingRowIsBoldAndScrolledIntoView) {
  ui::TFormPlayer& form = Shown();
  QStringList songs;
  // arg(i, 2, 10, '0') pads to two digits, so the rows read s00 to s39.
  for (int i = 0; i < 40; ++i) songs << QStringLiteral("s%1.mp3").arg(i, 2, 10, QChar(u'0'));
  AddSongs(songs);
  auto isBold = [&](int row) { return form.ListBox->item(row)->font().bold(); };
  EXPECT_EQ(form.ListaPanel->markedRow(), 0);
  EXPECT_TRUE(isBold(0));
  EXPECT_FALSE(isBold(1));

  form.btnPred->click();  // wraps to the last entry, far below the view
  EXPECT_EQ(form.ListaPanel->markedRow(), 39);
  EXPECT_TRUE(isBold(39));
  EXPECT_FALSE(isBold(0));
  EXPECT_EQ(form.ListBox->item(39)->text(), "s39");
  // The whole row rectangle lies inside the viewport, so the list scrolled to it.
  EXPECT_TRUE(form.ListBox->viewport()->rect().contains(RowRect(39)));

  // A refill keeps the mark on the entry; a stop keeps it too.
  AddSongs({"t.mp3"});
  // The mark moves to row 40, the added t.
  EXPECT_EQ(form.ListaPanel->markedRow(), 40);
  form.btnStop->click();
  EXPECT_TRUE(isBold(40));
  // No row for a source that is no longer in the list.
  form.Ispraznilistu1->trigger();
  // After emptying, the playing source has no row, so nothing is marked.
  EXPECT_EQ(form.ListaPanel->markedRow(), -1);
}

TEST_F(FormListCommandsTest, EveryWayInFromThePaneWakesTheSleepingDisplay) {
  // No dialog answer is queued, so every dialog-driven way is a cancelled dialog. The double click
  // at (10, 10) lands on an empty pane.
  const struct {
    const char* name;
    // Captureless lambdas convert to this plain function pointer.
    void (*act)(ui::TFormPlayer&);
  } ways[] = {
      {"Otvori, cancelled",
       [](ui::TFormPlayer& f) { QTest::mouseClick(f.btnOtvori, Qt::LeftButton); }},
      {"Dodaj numeru", [](ui::TFormPlayer& f) { f.Dodajnumeru1->trigger(); }},
      {"Sačuvaj listu", [](ui::TFormPlayer& f) { f.Sauvajlistu1->trigger(); }},
      {"Učitaj listu", [](ui::TFormPlayer& f) { f.Uitajlistu1->trigger(); }},
      {"Isprazni listu", [](ui::TFormPlayer& f) { f.Ispraznilistu1->trigger(); }},
      {"Ukloni numeru", [](ui::TFormPlayer& f) { f.Ukloninumeru1->trigger(); }},
      {"double click",
       [](ui::TFormPlayer& f) {
         QTest::mouseDClick(f.ListBox->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ui::TFormPlayer& form = Shown();
    // Three rounds of ticks with nothing changing let each timer stop itself; the ASSERTs below
    // check that it did.
    for (int i = 0; i < 3; ++i) {
      form.Timer_StatTimer();
      form.TimerDisplayTimer();
      form.TimerVUTimer();
    }
    ASSERT_FALSE(form.Timer_Stat->isActive());
    ASSERT_FALSE(form.TimerDisplay->isActive());
    ASSERT_FALSE(form.TimerVU->isActive());
    way.act(form);
    EXPECT_TRUE(form.Timer_Stat->isActive());
    EXPECT_TRUE(form.TimerDisplay->isActive());
    EXPECT_TRUE(form.TimerVU->isActive());
  }
}

// An address added beside what plays shows "Unknown Host" at once; its row
// takes the station's title once its background connection has ended, even
// after a row above it was removed meanwhile.
TEST_F(FormListCommandsTest, AnAddedAddressRowTakesItsTitleWhenItComes) {
  ui::TFormPlayer& form = Shown();
  const std::string url = "http://127.0.0.1:9/station.mp3";
  fakes::FakeSource station;
  // The fake station finishes connecting only when FinishConnect is called.
  station.connectsLater = true;
  // The explicit length 27 keeps the embedded null characters, where the char-pointer constructor
  // would stop at the first.
  station.headers = std::string("ICY 200 OK\0icy-name:Radio\0\0", 27);
  lib_.AddUrl(url, station);
  dialogs_.Answer({Song("a.mp3"), Song("b.mp3"), QString::fromStdString(url)});
  QTest::mouseClick(form.btnOtvori, Qt::LeftButton);
  // The address row shows "Unknown Host" until its connection ends, while a.mp3, the first entry,
  // plays.
  EXPECT_EQ(Rows(), QStringList({"a", "b", "Unknown Host"}));
  EXPECT_EQ(Playing(), Path("a.mp3").toStdString());

  SelectRow(1);
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a", "Unknown Host"}));
  AudioHandle handle = 0;
  // Finds the fake channel opened for the address by its name; a handle of 0 means none was found.
  for (AudioHandle h = 1; h <= lib_.LastChannel(); ++h) {
    const fakes::FakeChannel* channel = lib_.Find(h);
    if (channel != nullptr && channel->name == url) handle = h;
  }
  ASSERT_NE(handle, 0u);
  lib_.FinishConnect(handle, true);
  // QTRY_COMPARE polls while the event loop runs until the title arrives. The row now sits at
  // index 1 after the removal.
  QTRY_COMPARE(Rows(), QStringList({"a", "Radio  - "}));
  // The channel opened for the title is closed once it has arrived.
  EXPECT_FALSE(lib_.IsOpen(handle));
}

}  // namespace
}  // namespace tonaro::test
