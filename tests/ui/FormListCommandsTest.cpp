// The list pane's commands: adding files, the double click, saving and
// loading lists, clearing the pane and removing a row.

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
    QStringList paths;
    for (const QString& name : names) paths << Song(name);
    dialogs_.Answer(paths);
    QTest::mouseClick(form_->btnOtvori, Qt::LeftButton);
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  std::string Playing() const { return form_->player().FileName; }

  bool BusyOn() const { return form_->krug->isActive() && form_->kocka->isActive(); }
  bool BusyOff() const { return !form_->krug->isActive() && !form_->kocka->isActive(); }

  QRect RowRect(int row) const { return form_->ListBox->visualItemRect(form_->ListBox->item(row)); }
  void DoubleClickRow(int row) {
    QTest::mouseClick(form_->ListBox->viewport(), Qt::LeftButton, {}, RowRect(row).center());
    QTest::mouseDClick(form_->ListBox->viewport(), Qt::LeftButton, {}, RowRect(row).center());
  }
  void SelectRow(int row) {
    QTest::mouseClick(form_->ListBox->viewport(), Qt::LeftButton, {}, RowRect(row).center());
  }

  static std::vector<std::string> SavedFiles(const QString& listFile) {
    TPlaylist saved;
    EXPECT_TRUE(saved.LoadPLS(listFile.toStdString(), true));
    return saved.FFiles;
  }
  std::vector<std::string> PlaylistFiles() const { return form_->player().Playlist().FFiles; }
};

QStringList Descriptions(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList descriptions;
  for (qsizetype i = 0; i < parts.size(); i += 2) descriptions << parts[i];
  return descriptions;
}

TEST_F(FormListCommandsTest, ListMenuAndOtvoriAreEnabledInTheirOrder) {
  ui::TFormPlayer& form = Start();
  EXPECT_TRUE(form.btnOtvori->isEnabled());
  EXPECT_EQ(form.btnOtvori->text(), "Otvori");
  QStringList captions;
  for (QAction* action : form.PopupMenu1->actions()) {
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
  EXPECT_TRUE(form.ListBox->selectedItems().isEmpty());
  EXPECT_EQ(form.ListaPanel->headerText(), "Lista izabranih numera");

  ASSERT_EQ(dialogs_.runs.size(), 1u);
  const ui::FileDialogRequest& request = dialogs_.runs[0].request;
  EXPECT_EQ(dialogs_.runs[0].kind, Kind::OpenFiles);
  EXPECT_EQ(request.title, "Otvori (izaberi) muzičke datoteke");
  EXPECT_EQ(Descriptions(request.filter),
            QStringList({"mp1/mp2/mp3/wav/ogg/mod/s3m/it/umx/mo3/mtm/xm/flac/opus/oga",
                         "Streams (mp1/mp2/mp3/wav/ogg)", "Trackers (mod/s3m/it/umx/mo3/mtm/xm)",
                         "Playlist (pls/m3u)", "Sve datoteke (*.*)", "FLAC/Opus (flac/opus/oga)"}));
  EXPECT_TRUE(
      request.filter.endsWith("|Playlist (pls/m3u)|*.pls;*.m3u|Sve datoteke (*.*)|*.*|"
                              "FLAC/Opus (flac/opus/oga)|*.flac;*.opus;*.oga"));
  EXPECT_TRUE(request.folder.isEmpty());
  EXPECT_TRUE(request.defaultSuffix.isEmpty());
}

TEST_F(FormListCommandsTest, DodajNumeruAddsLikeOtvoriAndAListAmongTheFilesIsRead) {
  ui::TFormPlayer& form = Shown();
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
  EXPECT_TRUE(BusyOff());
  EXPECT_EQ(Opens(), opens);
  EXPECT_EQ(Rows(), QStringList({"a"}));
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, AddingAfterClearingThePaneShowsEveryEntryAgain) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
  form.Ispraznilistu1->trigger();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(form.ListaPanel->headerText(), "Prazna lista");
  EXPECT_EQ(form.player().Count(), 2);

  // ">>" still plays the entries the pane no longer shows.
  form.btnSled->click();
  EXPECT_EQ(Playing(), Path("b.mp3").toStdString());

  AddSongs({"c.mp3"});
  EXPECT_EQ(Rows(), QStringList({"a", "b", "c"}));
  EXPECT_EQ(Playing(), Path("c.mp3").toStdString());
  EXPECT_EQ(form.ListaPanel->headerText(), "Prazna lista");  // adding leaves the caption
}

TEST_F(FormListCommandsTest, SavedNamesEndInPls) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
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
  EXPECT_TRUE(dialogs_.replaceQuestions.empty());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, TheOfferedNameIsSavedInTheListFolder) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  dialogs_.Answer({QDir(form.listFolder()).filePath("Nova lista 1")});
  form.Sauvajlistu1->trigger();

  ASSERT_EQ(dialogs_.runs.size(), 2u);
  const ui::FileDialogRequest& request = dialogs_.runs[1].request;
  EXPECT_EQ(dialogs_.runs[1].kind, Kind::SaveFile);
  EXPECT_EQ(request.title, "Sačuvaj listu");
  EXPECT_EQ(request.filter, "Tonaro lista MD (*.pls)|*.pls");
  EXPECT_EQ(request.fileName, "Nova lista 1");
  EXPECT_EQ(request.folder, QDir(dir_.path()).filePath("LISTE"));
  EXPECT_TRUE(request.defaultSuffix.isEmpty());
  const QString saved = QDir(dir_.path()).filePath("LISTE/Nova lista 1.pls");
  ASSERT_TRUE(QFileInfo(saved).isFile());
  EXPECT_EQ(SavedFiles(saved), PlaylistFiles());
}

TEST_F(FormListCommandsTest, ClearingThePaneThenSavingSavesTheWholePlaylist) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3", "c.mp3"});
  SelectRow(1);
  form.Ukloninumeru1->trigger();
  form.Ispraznilistu1->trigger();
  dialogs_.Answer({Path("all")});
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(SavedFiles(Path("all.pls")),
            (std::vector<std::string>{Path("a.mp3").toStdString(), Path("b.mp3").toStdString(),
                                      Path("c.mp3").toStdString()}));
}

TEST_F(FormListCommandsTest, CancellingTheSaveDialogWritesNothing) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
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
  dialogs_.Answer({Path("mix")});
  dialogs_.replaceAnswers = {false};
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(dialogs_.replaceQuestions, std::vector<QString>({Path("mix.pls")}));
  ASSERT_EQ(dialogs_.runs.size(), 5u);
  EXPECT_EQ(dialogs_.runs[4].kind, Kind::SaveFile);
  EXPECT_EQ(dialogs_.runs[4].request.fileName, "mix.pls");
  EXPECT_EQ(dialogs_.runs[4].request.folder, dir_.path());
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), firstBytes);
  first.close();

  // Refused, then another name: that one is written.
  dialogs_.Answer({Path("mix.pls")});
  dialogs_.Answer({Path("other")});
  dialogs_.replaceAnswers = {false};
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(SavedFiles(Path("other.pls")), PlaylistFiles());
  EXPECT_EQ(SavedFiles(Path("mix.pls")).size(), 1u);

  // Agreed: replaced.
  dialogs_.Answer({Path("mix")});
  dialogs_.replaceAnswers = {true};
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(SavedFiles(Path("mix.pls")), PlaylistFiles());
  EXPECT_EQ(dialogs_.replaceQuestions.size(), 3u);

  // The question is about the name written: an existing 'mix.m3u' is not
  // touched by saving as 'mix.m3u', so nothing is asked.
  QFile m3u(Path("mix.m3u"));
  ASSERT_TRUE(m3u.open(QIODevice::WriteOnly));
  m3u.write("#EXTM3U\n");
  m3u.close();
  dialogs_.Answer({Path("mix.m3u")});
  form.Sauvajlistu1->trigger();
  EXPECT_EQ(dialogs_.replaceQuestions.size(), 3u);
  EXPECT_TRUE(QFileInfo(Path("mix.m3u.pls")).isFile());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(FormListCommandsTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.pls"));
  QFile readOnly(Path("locked.pls"));
  ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
  readOnly.write("old");
  readOnly.close();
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
    dialogs_.replaceAnswers = {true};
    form.Sauvajlistu1->trigger();
    ASSERT_EQ(messages_.errors.size(), 1u);
    EXPECT_EQ(messages_.errors[0],
              "Cannot create file \"" + c.written + "\". " +
                  QString::fromStdString(std::system_category().message(c.error)) + ".");
  }
  ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
  EXPECT_EQ(readOnly.readAll(), "old");
  EXPECT_TRUE(QFileInfo(Path("folder.pls")).isDir());
  // Asked only about the existing file, never about the folder.
  EXPECT_EQ(dialogs_.replaceQuestions, std::vector<QString>({Path("locked.pls")}));
}

TEST_F(FormListCommandsTest, LoadingThreeEntriesOverTenShowsExactlyThree) {
  ui::TFormPlayer& form = Shown();
  QStringList ten;
  for (int i = 0; i < 10; ++i) ten << QStringLiteral("s%1.mp3").arg(i);
  AddSongs(ten);
  const QString list = PlsList("three.pls", {"x.mp3", "y.mp3", "z.mp3"});
  const int opens = Opens();
  const std::string playing = Playing();
  dialogs_.Answer({list});
  form.Uitajlistu1->trigger();

  EXPECT_EQ(Rows(), QStringList({"x.mp3", "y.mp3", "z.mp3"}));
  EXPECT_EQ(form.player().Count(), 3);
  EXPECT_EQ(form.ListaPanel->headerText(), list);
  EXPECT_TRUE(QFileInfo(form.ListaPanel->headerText()).isAbsolute());
  EXPECT_EQ(Opens(), opens);  // loading starts nothing
  EXPECT_EQ(Playing(), playing);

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
  form.Ispraznilistu1->trigger();
  QFile notes(Path("notes.txt"));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("File1=elsewhere.mp3\n");
  notes.close();
  dialogs_.Answer({Path("notes.txt")});
  form.Uitajlistu1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a", "b"}));
  EXPECT_EQ(form.player().Count(), 2);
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
    form.Ispraznilistu1->trigger();
    dialogs_.Answer({c.chosen});
    form.Uitajlistu1->trigger();
    ASSERT_EQ(messages_.errors.size(), 1u);
    EXPECT_EQ(messages_.errors[0],
              "Cannot open file \"" + c.chosen + "\". " +
                  QString::fromStdString(std::system_category().message(c.error)) + ".");
    EXPECT_EQ(form.player().Count(), 2);
    EXPECT_EQ(Rows(), QStringList({"a", "b"}));
    EXPECT_EQ(form.ListaPanel->headerText(), "Prazna lista");
  }
}

TEST_F(FormListCommandsTest, CancellingTheLoadDialogChangesNothing) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  form.Ispraznilistu1->trigger();
  form.Uitajlistu1->trigger();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(form.ListaPanel->headerText(), "Prazna lista");
  EXPECT_EQ(form.player().Count(), 1);
}

TEST_F(FormListCommandsTest, ADoubleClickedRowPlaysItsOwnEntryAfterARemoval) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"A.mp3", "B.mp3", "C.mp3", "D.mp3"});
  form.btnStop->click();
  SelectRow(1);
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"A", "C", "D"}));
  EXPECT_TRUE(form.ListBox->selectedItems().isEmpty());
  EXPECT_EQ(form.player().Count(), 4);  // the playlist keeps 'B'

  form.btnStop->click();
  ASSERT_TRUE(BusyOff());
  DoubleClickRow(1);
  EXPECT_EQ(Playing(), Path("C.mp3").toStdString());
  EXPECT_EQ(form.player().State, asPlaying);
  EXPECT_TRUE(BusyOn());
  // The steps go through the whole playlist, 'B' included.
  form.btnPred->click();
  EXPECT_EQ(Playing(), Path("B.mp3").toStdString());
  DoubleClickRow(2);
  EXPECT_EQ(Playing(), Path("D.mp3").toStdString());

  // The next refill shows every entry again.
  AddSongs({"E.mp3"});
  EXPECT_EQ(Rows(), QStringList({"A", "B", "C", "D", "E"}));
  DoubleClickRow(1);
  EXPECT_EQ(Playing(), Path("B.mp3").toStdString());
}

TEST_F(FormListCommandsTest, RemovingWithNoRowSelectedDoesNothing) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3", "b.mp3"});
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"a", "b"}));
  // A removal leaves no row selected, so a second one removes nothing.
  SelectRow(0);
  form.Ukloninumeru1->trigger();
  form.Ukloninumeru1->trigger();
  EXPECT_EQ(Rows(), QStringList({"b"}));
}

TEST_F(FormListCommandsTest, ADoubleClickBelowTheRowsPlaysNothingButStartsTheIndicators) {
  ui::TFormPlayer& form = Shown();
  AddSongs({"a.mp3"});
  form.btnStop->click();
  ASSERT_TRUE(BusyOff());
  const int opens = Opens();
  const QPoint below(10, form.ListBox->viewport()->height() - 5);
  ASSERT_FALSE(form.ListBox->itemAt(below));
  QTest::mouseDClick(form.ListBox->viewport(), Qt::LeftButton, {}, below);
  EXPECT_EQ(Opens(), opens);
  EXPECT_TRUE(BusyOn());
  // Nor does a double click with the right button count.
  form.btnStop->click();
  QTest::mouseDClick(form.ListBox->viewport(), Qt::RightButton, {}, RowRect(0).center());
  EXPECT_TRUE(BusyOff());
}

TEST_F(FormListCommandsTest, AListFromTheCommandLineShowsInThePane) {
  ui::TFormPlayer& form = StartShown({PlsList("party.pls", {"a.mp3", "b.mp3", "c.mp3"})});
  form.mnuListaClick();
  EXPECT_EQ(Rows(), QStringList({"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(form.ListaPanel->headerText(), "Lista izabranih numera");
  DoubleClickRow(2);
  EXPECT_EQ(Playing(), form.player().Playlist().GetEntryFileName(2));
}

TEST_F(FormListCommandsTest, EveryWayInFromThePaneWakesTheSleepingDisplay) {
  const struct {
    const char* name;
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

}  // namespace
}  // namespace tonaro::test
