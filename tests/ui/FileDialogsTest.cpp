// The rules behind the list dialogs, and Qt's dialogs doing what the window
// expects of them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "QtTestApp.h"
#include "dialogs/FileDialogs.h"
#include "rules/ListFileNames.h"

namespace tonaro::ui {
namespace {

TEST(WithListExtension, AddsPlsUnlessTheExtensionIsPls) {
  // Only a final extension equal to pls, in any letter case, counts; any other ending, a lone
  // trailing dot or a dot in a folder name gets .pls appended after it.
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"/l/mix", "/l/mix.pls"},
      {"/l/mix.pls", "/l/mix.pls"},
      {"/l/MIX.PLS", "/l/MIX.PLS"},
      {"/l/mix.pLs", "/l/mix.pLs"},
      {"/l/mix.m3u", "/l/mix.m3u.pls"},
      {"/l/mix.pls.txt", "/l/mix.pls.txt.pls"},
      {"/l/mix.", "/l/mix..pls"},
      {"/l/.pls", "/l/.pls"},
      {"/l.pls/mix", "/l.pls/mix.pls"},  // a dot in the folder is no extension
      {"/l/Nova lista 1", "/l/Nova lista 1.pls"},
      {"/l/lista ščž", "/l/lista ščž.pls"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithListExtension(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written))
        << c.chosen;
  }
}

TEST(QtNameFilters, EachPairBecomesOneFilter) {
  // The input is description and patterns separated by '|': each lower-case pattern gains its
  // upper-case twin, an upper-case one stays alone, and *.* becomes Qt's *.
  EXPECT_EQ(QtNameFilters("Tonaro liste|*.pls"), QStringList({"Tonaro liste (*.pls *.PLS)"}));
  EXPECT_EQ(
      QtNameFilters("Playlist (pls/m3u)|*.pls;*.m3u|Sve datoteke (*.*)|*.*"),
      QStringList({"Playlist (pls/m3u) (*.pls *.PLS *.m3u *.M3U)", "Sve datoteke (*.*) (*)"}));
  EXPECT_EQ(QtNameFilters("Trackers|*.mo3;*.XM"), QStringList({"Trackers (*.mo3 *.MO3 *.XM)"}));
  // An empty filter string gives no filters at all.
  EXPECT_TRUE(QtNameFilters("").isEmpty());
}

class QtFileDialogsTest : public ::testing::Test {
 protected:
  // The application object exists before any dialog of the suite is built.
  static void SetUpTestSuite() { test::QtTestApp(); }
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  // Makes an empty file; QFile closes it when it goes out of scope.
  void Touch(const QString& name) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Acts on the dialog once it runs, as a user would: `act` gets it and
  // accepts or rejects it.
  void WhenShown(std::function<void(QFileDialog&)> act) {
    // The zero-delay timer fires only when an event loop runs, which is inside the dialog's own
    // modal loop, so the active modal widget is the dialog under test.
    QTimer::singleShot(0, [this, act] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // When no file dialog is found, seen_ stays false for the test's assertion.
      seen_ = dialog != nullptr;
      if (!dialog) return;
      // These are read before act, since accepting or rejecting closes the dialog.
      title_ = dialog->windowTitle();
      filters_ = dialog->nameFilters();
      directory_ = dialog->directory().absolutePath();
      act(*dialog);
    });
  }

  QTemporaryDir dir_;
  bool seen_ = false;
  QString title_;
  QStringList filters_;
  QString directory_;
};

TEST_F(QtFileDialogsTest, OpenFilesGivesEveryChosenFile) {
  Touch("a.mp3");
  Touch("b.mp3");
  QtFileDialogs dialogs(nullptr);
  WhenShown([](QFileDialog& d) {
    // Both quoted names, as typed in the name box, make one multiple choice, returned as full
    // paths in the test folder.
    d.selectFile("\"a.mp3\" \"b.mp3\"");
    static_cast<QDialog&>(d).accept();  // as the Open or Save button does
  });
  FileDialogRequest request;
  request.title = "Otvori";
  request.filter = "Streams|*.mp3|Sve datoteke (*.*)|*.*";
  request.folder = dir_.path();
  const QStringList chosen = dialogs.OpenFiles(request);
  ASSERT_TRUE(seen_);
  EXPECT_EQ(title_, "Otvori");
  EXPECT_EQ(filters_, QtNameFilters(request.filter));
  EXPECT_EQ(chosen, QStringList({Path("a.mp3"), Path("b.mp3")}));

  // Rejecting gives an empty list, as cancelling does.
  WhenShown([](QFileDialog& d) { d.reject(); });
  EXPECT_TRUE(dialogs.OpenFiles(request).isEmpty());
}

TEST_F(QtFileDialogsTest, SaveFileAsksNothingAndAddsNothing) {
  Touch("mix.m3u");
  QtFileDialogs dialogs(nullptr);
  FileDialogRequest request;
  request.filter = "Tonaro lista MD (*.pls)|*.pls";
  request.fileName = "Nova lista 1";
  request.folder = dir_.path();
  QString offered;
  WhenShown([&offered](QFileDialog& d) {
    offered = d.selectedFiles().value(0);
    d.selectFile("mix.m3u");            // exists: the window asks about its own name
    static_cast<QDialog&>(d).accept();  // as the Open or Save button does
  });
  // The name is returned as chosen: the .m3u name is kept and no .pls is added.
  EXPECT_EQ(dialogs.SaveFile(request), Path("mix.m3u"));
  EXPECT_EQ(directory_, dir_.path());
  // The suggested name is offered inside the requested folder.
  EXPECT_EQ(offered, Path("Nova lista 1"));
}

TEST_F(QtFileDialogsTest, OpenListTakesATypedNameOfAMissingFile) {
  QtFileDialogs dialogs(nullptr);
  FileDialogRequest request;
  request.filter = "Tonaro liste|*.pls";
  request.defaultSuffix = "pls";
  request.folder = dir_.path();
  WhenShown([](QFileDialog& d) {
    // With defaultSuffix set, a typed name without an extension gets .pls and is accepted even
    // though no such file exists.
    d.selectFile("missing");
    static_cast<QDialog&>(d).accept();  // as the Open or Save button does
  });
  EXPECT_EQ(dialogs.OpenList(request), Path("missing.pls"));
  WhenShown([](QFileDialog& d) {
    // A name that already has an extension keeps it.
    d.selectFile("notes.txt");
    static_cast<QDialog&>(d).accept();  // as the Open or Save button does
  });
  EXPECT_EQ(dialogs.OpenList(request), Path("notes.txt"));
}

}  // namespace
}  // namespace tonaro::ui
