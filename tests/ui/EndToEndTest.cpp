// The main window on the real audio library with the dummy output device: a
// generated WAV file plays, the state panel reads "Svira" and the time moves.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "QtTestApp.h"
#include "audio/lib/CreateAudioLibrary.h"
#include "mainwindow/main.h"
#include "support/Tone.h"
#include "widgets/StatusBar.h"

namespace tonaro::test {
namespace {

TEST(EndToEnd, GeneratedWavPlaysAndTheTimeAdvances) {
  QtTestApp();
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString wav = QDir(dir.path()).filePath("Ton.wav");
  testsupport::SineSpec sine;
  sine.frames = 4 * 44100;
  sine.frequency = 440.0;
  sine.amplitude = 0.25;
  ASSERT_TRUE(testsupport::WriteSineSndfile(QFile::encodeName(wav).toStdString(), sine,
                                            SF_FORMAT_WAV | SF_FORMAT_PCM_16));

  const auto library = CreateAudioLibrary();
  ui::TFormPlayer form(*library, {QFile::encodeName(wav).toStdString()});
  form.setExecutableDir(dir.path());
  form.setClosingPause([] {});
  form.show();

  QTRY_COMPARE_WITH_TIMEOUT(form.SB->panelText(0), QStringLiteral("Svira"), 2000);
  QTRY_COMPARE_WITH_TIMEOUT(form.SB->panelText(1), QStringLiteral("00:01"), 3000);
  EXPECT_GT(form.player().GetPosition(), 1000);
  EXPECT_EQ(form.player().GetLength(), 4000);
  form.btnStopClick();
}

}  // namespace
}  // namespace tonaro::test
