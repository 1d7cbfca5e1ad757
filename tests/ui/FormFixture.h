#pragma once

// A main window on the recording fake library, at the design scale (one
// design unit = one pixel), with its message boxes, file dialogs and closing
// pause caught.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "AnsweringDialogs.h"
#include "QtTestApp.h"
#include "dialogs/UserMessages.h"
#include "fakes/FakeAudioLibrary.h"
#include "mainwindow/main.h"
#include "rules/NativeName.h"
#include "widgets/CaptionStrip.h"
#include "widgets/DesignScale.h"

namespace tonaro::test {

class RecordingMessages : public ui::UserMessages {
 public:
  void ShowError(const QString& message) override { errors.push_back(message); }
  void ShowMessage(const QString& message) override { messages.push_back(message); }
  std::vector<QString> errors;
  std::vector<QString> messages;
};

class FormFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QtTestApp();
    QStandardPaths::setTestModeEnabled(true);
  }
  void SetUp() override {
    ui::OverrideDesignScaleFactor(1.0);
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    form_.reset();
    ui::OverrideDesignScaleFactor(0.0);
  }

  ui::TFormPlayer& Start(const QStringList& arguments = {}) {
    return StartWithNames(ui::ToPlayerNames(arguments));
  }
  // With command-line names as the system gives them (bytes).
  ui::TFormPlayer& StartWithNames(const std::vector<std::string>& names) {
    form_ = std::make_unique<ui::TFormPlayer>(lib_, names, &messages_, &dialogs_);
    form_->setExecutableDir(dir_.path());
    form_->setClosingPause([this] { ++pauses_; });
    return *form_;
  }

  // Started and shown, with the argument opened as the event loop does it
  // right after the first showing.
  ui::TFormPlayer& StartShown(const QStringList& arguments) {
    ui::TFormPlayer& form = Start(arguments);
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.startArgumentOpened(); }, 20000));
    return form;
  }

  // A local file the fake opens as a stream.
  QString Song(const QString& name, std::int64_t lengthMs = 60000) {
    const QString path = QDir(dir_.path()).filePath(name);
    lib_.AddStreamFile(path.toStdString(), fakes::BytesOfMs(lengthMs));
    return path;
  }

  QString PlsList(const QString& name, const QStringList& songs) {
    QByteArray text = "[playlist]\r\n";
    for (int i = 0; i < songs.size(); ++i) {
      const QByteArray n = QByteArray::number(i + 1);
      text += "File" + n + "=" + Song(songs[i]).toUtf8() + "\r\nTitle" + n + "=" +
              songs[i].toUtf8() + "\r\nLength" + n + "=1\r\n";
    }
    text += "NumberOfEntries=" + QByteArray::number(songs.size()) + "\r\n";
    const QString path = QDir(dir_.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }

  // A station on the fake library whose title, "name URL - song", is too long
  // for a caption strip; its address.
  QString LongTitledStation(const std::string& song) {
    const std::string url = "http://radio.example/live.mp3";
    fakes::FakeSource station;
    station.headers = std::string("ICY 200 OK") + '\0' + "icy-name:Radio Primer Beograd" + '\0' +
                      "icy-url:http://radio.example" + '\0' + '\0';
    station.metadata = "StreamTitle='" + song + "';";
    lib_.AddUrl(url, station);
    return QString::fromStdString(url);
  }

  // Ticks the window's display timer once for every character of its title and
  // checks what `strip` (the window's or the mini panel's) draws at each tick:
  // the start of the window's scrolling title, one character on from the tick
  // before, within the room left of the strip's buttons. Returns whether `song`
  // was drawn whole on the way.
  bool ScrollsThrough(const ui::CaptionStrip& strip, const QString& song) {
    const QRect firstButton = strip.minimiseButtonRect().isEmpty() ? strip.restoreButtonRect()
                                                                   : strip.minimiseButtonRect();
    bool songShown = false;
    QString previous = strip.shownText();
    for (qsizetype i = 0; i < form_->titleText().size(); ++i) {
      form_->TimerDisplayTimer();
      const QString shown = strip.shownText();
      EXPECT_TRUE(form_->scrollText().startsWith(shown)) << shown.toStdString();
      EXPECT_NE(shown, previous);
      EXPECT_LE(QFontMetrics(strip.font()).horizontalAdvance(shown), firstButton.left());
      songShown = songShown || shown.contains(song);
      previous = shown;
    }
    return songShown;
  }

  int Opens() const {
    return lib_.CountCalls("StreamCreateFile") + lib_.CountCalls("StreamCreateURL");
  }

  QTemporaryDir dir_;
  fakes::FakeAudioLibrary lib_;
  RecordingMessages messages_;
  AnsweringDialogs dialogs_;
  int pauses_ = 0;
  std::unique_ptr<ui::TFormPlayer> form_;
};

}  // namespace tonaro::test
