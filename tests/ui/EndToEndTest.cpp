// The main window on the real audio library with the dummy output device: a
// generated WAV file plays, the state panel reads "Svira" and the time moves.

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "QtTestApp.h"
#include "audio/lib/CreateAudioLibrary.h"
#include "mainwindow/main.h"
#include "widgets/StatusBar.h"

namespace tonaro::test {
namespace {

// A 16-bit stereo 44100 Hz sine WAV of `seconds`.
void WriteSineWav(const QString& path, int seconds) {
  const quint32 frames = 44100u * quint32(seconds);
  const quint32 dataBytes = frames * 4;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  out << quint32(36 + dataBytes);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(44100 * 4)
      << quint16(4) << quint16(16);
  out.writeRawData("data", 4);
  out << quint32(dataBytes);
  for (quint32 i = 0; i < frames; ++i) {
    const auto sample = qint16(8000 * std::sin(2 * M_PI * 440.0 * i / 44100.0));
    out << sample << sample;
  }
}

TEST(EndToEnd, GeneratedWavPlaysAndTheTimeAdvances) {
  QtTestApp();
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString wav = QDir(dir.path()).filePath("Ton.wav");
  WriteSineWav(wav, 4);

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
