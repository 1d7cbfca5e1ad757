// The file-type registration window: its layout, how the main window's menu
// shows it, and what "Registruj" registers and reports.

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include "FormFixture.h"
#include "platform/FileTypeRegistration.h"
#include "platform/MemoryRegistry.h"
#include "registration/formaOpcije.h"
#include "widgets/CaptionStrip.h"

namespace tonaro::test {
namespace {

// One call the registrar received, as an extension and an executable path; the defaulted equality
// compares both fields, so whole vectors of calls can be matched with a single EXPECT_EQ.
struct Registration {
  QString ext;
  QString exePath;
  bool operator==(const Registration&) const = default;
};

// Lets GoogleTest print a Registration as its two strings in failure messages instead of raw
// bytes.
void PrintTo(const Registration& r, std::ostream* os) {
  *os << r.ext.toStdString() << " " << r.exePath.toStdString();
}

// Every window made by Create reports this as its executable, and the expected registrations below
// compare against it.
const QString kExe = QStringLiteral("C:\\Program Files\\Tonaro\\Tonaro (1).exe");

class FormOpcijeTest : public FormFixture {
 protected:
  // Builds the window on top of the main window from Start and gives it kExe. It also replaces the
  // registrar with one that only appends to registered_, so clicks here record calls instead of
  // registering anything unless a test installs its own registrar.
  ui::TfrmOpcije& Create() {
    Start();
    opcije_ = std::make_unique<ui::TfrmOpcije>(*form_);
    opcije_->setExecutablePath(kExe);
    opcije_->setRegistrar([this](const QString& ext, const QString& exe) {
      registered_.push_back({ext, exe});
    });
    return *opcije_;
  }
  // The window is destroyed before the fixture's teardown because it was built from *form_ and
  // must not outlive it.
  void TearDown() override {
    opcije_.reset();
    FormFixture::TearDown();
  }

  // The fourteen boxes in numbering order, so index i is CheckBox(i + 1); the case tables below
  // rely on this when they turn 1-based box numbers into indices.
  std::vector<QCheckBox*> Boxes() const {
    return {opcije_->CheckBox1,  opcije_->CheckBox2,  opcije_->CheckBox3,  opcije_->CheckBox4,
            opcije_->CheckBox5,  opcije_->CheckBox6,  opcije_->CheckBox7,  opcije_->CheckBox8,
            opcije_->CheckBox9,  opcije_->CheckBox10, opcije_->CheckBox11, opcije_->CheckBox12,
            opcije_->CheckBox13, opcije_->CheckBox14};
  }

  std::unique_ptr<ui::TfrmOpcije> opcije_;
  // Every (extension, executable) pair the recording registrar got, in call order; tests clear it
  // before each click they check.
  std::vector<Registration> registered_;
};

TEST_F(FormOpcijeTest, LayoutAsDesigned) {
  ui::TfrmOpcije& w = Create();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w.size(), QSize(184, 338));
  EXPECT_EQ(w.CaptionPanel->text(), "Registruj Tonaro za");
  EXPECT_EQ(w.CaptionPanel->geometry(), QRect(0, 0, 184, 15));
  EXPECT_EQ(w.ShellGroup->title(), "Tipovi datoteka (Audio)");
  EXPECT_EQ(w.ShellGroup->geometry(), QRect(4, 20, 173, 285));
  EXPECT_EQ(w.Bevel2->parentWidget(), w.ShellGroup);
  // Only the bevel's top-left corner and width are pinned; its height is not checked.
  EXPECT_EQ(w.Bevel2->geometry().topLeft(), QPoint(89, 148));
  EXPECT_EQ(w.Bevel2->width(), 50);
  EXPECT_EQ(w.btnRegExt->text(), "Registruj");
  EXPECT_EQ(w.btnRegExt->geometry(), QRect(16, 312, 73, 20));
  EXPECT_EQ(w.ButtonClose->text(), "Zatvori");
  EXPECT_EQ(w.ButtonClose->geometry(), QRect(98, 312, 65, 20));

  struct Box {
    const char* caption;
    QPoint position;  // in the group box
    bool enabled;
  };
  // Rows follow the CheckBox1 to CheckBox14 order, not screen order; only mp3, wav and pls start
  // enabled, and every box starts unchecked.
  const Box expected[] = {
      {"mp1", {20, 20}, false},  {"mp2", {20, 49}, false},  {"mp3", {20, 79}, true},
      {"wav", {20, 108}, true},  {"ogg", {89, 20}, false},  {"mod", {89, 49}, false},
      {"s3m", {89, 79}, false},  {"it", {89, 108}, false},  {"umx", {20, 138}, false},
      {"mo3", {20, 167}, false}, {"mtm", {20, 197}, false}, {"xm", {20, 226}, false},
      {"pls", {89, 167}, true},  {"m3u", {89, 197}, false},
  };
  const std::vector<QCheckBox*> boxes = Boxes();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(expected[i].caption);
    EXPECT_EQ(boxes[i]->objectName(), QStringLiteral("CheckBox%1").arg(i + 1));
    EXPECT_EQ(boxes[i]->text(), expected[i].caption);
    EXPECT_EQ(boxes[i]->parentWidget(), w.ShellGroup);
    EXPECT_EQ(boxes[i]->pos(), expected[i].position);
    EXPECT_EQ(boxes[i]->isEnabled(), expected[i].enabled);
    EXPECT_FALSE(boxes[i]->isChecked());
    // Tab order runs through the boxes in numbering order; the last box has no successor to
    // compare.
    if (i + 1 < boxes.size()) {
      EXPECT_EQ(boxes[i]->nextInFocusChain(), boxes[i + 1]);
    }
  }
}

// The main window holds no registration window until the menu item is first triggered. Closing
// only hides it, and a later trigger shows the same object again.
TEST_F(FormOpcijeTest, TheMainWindowMakesItsOwnAtTheFirstUseAndKeepsIt) {
  Start();
  form_->show();
  EXPECT_EQ(form_->registrationWindow(), nullptr);
  form_->ReprodukujsaTonaroWindowsExplorer1->trigger();
  ui::TfrmOpcije* w = form_->registrationWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  w->ButtonCloseClick();
  EXPECT_FALSE(w->isVisible());
  form_->ReprodukujsaTonaroWindowsExplorer1->trigger();
  EXPECT_EQ(form_->registrationWindow(), w);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(FormOpcijeTest, TheMenuShowsItCentredFirstAndWhereItWasLeftAfterwards) {
  struct Case {
    QPoint main;
    QPoint expected;
  };
  // (250 - 184) / 2 = 33 across; (223 - 338) / 2 = -57 down, raised to 0.
  for (const Case& c : {Case{{300, 400}, {333, 343}}, Case{{100, 50}, {133, 0}}}) {
    // Create replaces opcije_ on each round, so every case sees a window that has never been
    // shown.
    ui::TfrmOpcije& w = Create();
    form_->move(c.main);
    form_->show();
    form_->ReprodukujsaTonaroWindowsExplorer1->trigger();
    EXPECT_TRUE(w.isVisible());
    // The window is modeless, and the main window stays visible beside it.
    EXPECT_FALSE(w.isModal());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(w.pos(), c.expected);
  }

  // After the loop opcije_ is the second case's window, which has already been shown once.
  ui::TfrmOpcije& w = *opcije_;
  w.CheckBox3->setChecked(true);
  w.move(10, 20);  // as a drag by the caption strip leaves it
  // Once the window has been shown, a later trigger leaves it where it was, even though the main
  // window has moved to (500, 500), and the checked box survives the hide.
  QTest::mouseClick(w.ButtonClose, Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  form_->move(500, 500);
  form_->ReprodukujsaTonaroWindowsExplorer1->trigger();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.pos(), QPoint(10, 20));
  EXPECT_TRUE(w.CheckBox3->isChecked());

  // The close glyph hides it too; the minimise glyph does nothing.
  QTest::mouseClick(w.CaptionPanel, Qt::LeftButton, {},
                    w.CaptionPanel->minimiseButtonRect().center());
  // A click on the minimise glyph leaves the window visible.
  EXPECT_TRUE(w.isVisible());
  QTest::mouseClick(w.CaptionPanel, Qt::LeftButton, {}, w.CaptionPanel->closeButtonRect().center());
  EXPECT_FALSE(w.isVisible());
  // None of these steps reported an error through the message sink.
  EXPECT_TRUE(messages_.errors.empty());
}

// Only boxes 3 (mp3) and 4 (wav) are read, and mp3 is always registered before wav; for example
// {4, 3} still gives mp3 then wav. The other twelve boxes are ignored even when checked.
TEST_F(FormOpcijeTest, RegistrujReadsMp3ThenWavAndNothingElse) {
  struct Case {
    std::vector<int> checked;  // box numbers
    std::vector<Registration> expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{3}, {{"mp3", kExe}}},
      {{4}, {{"wav", kExe}}},
      {{4, 3}, {{"mp3", kExe}, {"wav", kExe}}},
      {{1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {}},
  };
  ui::TfrmOpcije& w = Create();
  w.ShowFromMenu();
  for (const Case& c : cases) {
    // Every box is unchecked first so each case starts from the same state; setChecked also works
    // on the disabled boxes.
    for (QCheckBox* box : Boxes()) box->setChecked(false);
    // Box numbers are 1-based, hence n - 1.
    for (int n : c.checked) Boxes()[std::size_t(n - 1)]->setChecked(true);
    registered_.clear();
    QTest::mouseClick(w.btnRegExt, Qt::LeftButton);
    EXPECT_EQ(registered_, c.expected) << c.checked.size() << " boxes";
    // Registering leaves the window open and every checked box still checked.
    EXPECT_TRUE(w.isVisible());
    for (int n : c.checked) EXPECT_TRUE(Boxes()[std::size_t(n - 1)]->isChecked());
  }
}

// The running executable under its own name, not its folder joined to a
// fixed "Tonaro.exe".
TEST_F(FormOpcijeTest, RegistersTheRunningExecutableItself) {
  ui::TfrmOpcije& w = Create();
  // With an empty executable path, the form falls back to the running application's own file path
  // in native separators.
  w.setExecutablePath(QString());
  w.CheckBox3->setChecked(true);
  w.btnRegExtClick();
  ASSERT_EQ(registered_.size(), 1u);
  EXPECT_EQ(registered_[0].exePath,
            QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
  // The test binary's own name ends the path, rather than a fixed program name.
  EXPECT_TRUE(registered_[0].exePath.endsWith("ui_form_opcije_test"));
}

// Each case makes one registry operation fail. The click then reports exactly one error, goes no
// further than the failing type, and leaves the window and its boxes as they were.
TEST_F(FormOpcijeTest, AFailedTypeEndsTheClickInTheGeneralErrorReport) {
  struct Case {
    const char* what;
    // A MemoryRegistry member that arms a failure for the given key.
    void (platform::MemoryRegistry::*inject)(const std::string&);
    std::string key;
    QString shown;  // the full stop rule: after a letter, not after a quote
    // True when mp3 got all the way through, so the wav registration started before the failure.
    bool wavTried;
  };
  const Case cases[] = {
      {"mp3 type key", &platform::MemoryRegistry::FailCreate, "mp3file",
       "Failed to create key mp3file.", false},
      {"mp3 icon", &platform::MemoryRegistry::FailWrite, "mp3file\\DefaultIcon",
       "Failed to set data for ''", false},
      {"wav extension key", &platform::MemoryRegistry::FailOpen, ".wav",
       "Failed to set data for ''", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::TfrmOpcije& w = Create();
    // A fresh in-memory registry for each case, so neither armed failures nor journal entries
    // carry over.
    platform::MemoryRegistry registry;
    (registry.*c.inject)(c.key);
    int notified = 0;
    // This registrar runs the real RegisterFileTypeIn against the memory registry. The first
    // lambda counts the completion callback, which fires only for a type that got all the way
    // through.
    w.setRegistrar([&](const QString& ext, const QString& exe) {
      platform::RegisterFileTypeIn(
          registry, [&] { ++notified; }, ext.toStdString(), exe.toStdString());
    });
    w.ShowFromMenu();
    w.CheckBox3->setChecked(true);
    w.CheckBox4->setChecked(true);
    // Cleared after showing, so only errors raised by the click are compared.
    messages_.errors.clear();
    QTest::mouseClick(w.btnRegExt, Qt::LeftButton);

    EXPECT_EQ(messages_.errors, std::vector<QString>{c.shown});
    bool wavTried = false;
    // The journal keeps registry operations as strings; any entry mentioning ".wav" means the wav
    // registration started.
    for (const std::string& entry : registry.Journal()) {
      wavTried = wavTried || entry.find(".wav") != std::string::npos;
    }
    EXPECT_EQ(wavTried, c.wavTried);
    EXPECT_EQ(notified, c.wavTried ? 1 : 0);  // mp3 only, when it got through
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.CheckBox3->isChecked());
    EXPECT_TRUE(w.CheckBox4->isChecked());
  }
}

}  // namespace
}  // namespace tonaro::test
