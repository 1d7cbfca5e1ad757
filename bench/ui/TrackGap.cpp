// The silence between two consecutive tracks with "Sviraj redom" on.
//
//   track_gap                      plays two 1 s tones (440 Hz, then 660 Hz)
//                                  through the window and the real library on
//                                  whatever output the environment chooses
//   track_gap --analyse FILE [s16] reads what the output wrote (float or
//                                  16-bit stereo, 44100 Hz) and reports how
//                                  much of each tone was heard and the
//                                  silence between them
//
// bench/ui/track-gap.sh runs both on SDL's disk driver and on a PulseAudio
// server with a null sink.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "audio/lib/CreateAudioLibrary.h"
#include "mainwindow/main.h"

namespace {

constexpr int kRate = 44100;

// A 16-bit stereo PCM WAV file of a sine tone.
bool WriteTone(const QString& path, double frequency, double seconds) {
  const auto frames = static_cast<std::uint32_t>(seconds * kRate);
  const std::uint32_t dataBytes = frames * 4;
  std::string bytes = "RIFF";
  auto put32 = [&bytes](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&bytes](std::uint16_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  };
  put32(36 + dataBytes);
  bytes += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(2);
  put32(kRate);
  put32(kRate * 4);
  put16(4);
  put16(16);
  bytes += "data";
  put32(dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double x = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate);
    const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(x * 32767)));
    put16(s);
    put16(s);
  }
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size());
}

int Play() {
  QTemporaryDir dir;
  const QString a = QDir(dir.path()).filePath("a.wav");
  const QString b = QDir(dir.path()).filePath("b.wav");
  if (!dir.isValid() || !WriteTone(a, 440.0, 1.0) || !WriteTone(b, 660.0, 1.0)) {
    std::fprintf(stderr, "cannot write the tones\n");
    return 1;
  }
  const std::unique_ptr<tonaro::AudioLibrary> library = tonaro::CreateAudioLibrary();
  tonaro::ui::TFormPlayer form(*library, {});
  form.SetContinuousPlay(true);
  form.RunCommand([&] { form.player().AddFiles({a.toStdString(), b.toStdString()}); });
  QElapsedTimer clock;
  clock.start();
  const std::string last = b.toStdString();
  while (!(form.player().FileName == last && form.player().State == tonaro::asFinished)) {
    if (clock.elapsed() > 20000) {
      std::fprintf(stderr, "the second tone did not finish\n");
      return 1;
    }
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  // Let the device play out what it holds.
  QThread::msleep(700);
  std::printf("played both tones in %lld ms\n", static_cast<long long>(clock.elapsed()));
  return 0;
}

int Analyse(const char* path, bool s16) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
  std::vector<float> left;
  if (s16) {
    for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) {
      std::int16_t v;
      std::memcpy(&v, &raw[i], 2);
      left.push_back(v / 32768.0f);
    }
  } else {
    for (std::size_t i = 0; i + 8 <= raw.size(); i += 8) {
      float v;
      std::memcpy(&v, &raw[i], 4);
      left.push_back(v);
    }
  }
  // Sound: above the loud threshold. Silence: a run of samples below the
  // quiet one, longer than a sine's zero crossing.
  constexpr float kLoud = 0.05f;
  constexpr float kQuiet = 0.01f;
  const auto ms = [](std::size_t frames) { return 1000.0 * double(frames) / kRate; };
  // The second tone (660 Hz) begins where 10 ms of sound first hold more
  // than 11 sign changes; the first (440 Hz) holds about 9.
  constexpr std::size_t kWindow = kRate / 100;
  std::size_t secondStart = left.size();
  for (std::size_t i = 0; i + kWindow < left.size(); i += kWindow / 4) {
    int changes = 0;
    bool loud = true;
    for (std::size_t j = i + 1; j < i + kWindow; ++j) {
      if ((left[j - 1] < 0) != (left[j] < 0)) ++changes;
    }
    for (std::size_t j = i; j < i + kWindow && loud; j += kWindow / 8) {
      loud = std::fabs(left[j]) > kQuiet || std::fabs(left[j + 1]) > kQuiet;
    }
    if (loud && changes > 11) {
      secondStart = i;
      break;
    }
  }
  std::size_t first = left.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (std::fabs(left[i]) > kLoud) {
      if (first == left.size()) first = i;
      last = i;
    }
  }
  if (first >= last || secondStart >= left.size()) {
    std::printf("%s: the two tones were not found\n", path);
    return 1;
  }
  // Back from the second tone's first window to its first sound (over its
  // zero crossings), then back over the silence to the first tone's end.
  const auto quietRunBefore = [&](std::size_t end) {
    std::size_t n = 0;
    while (end - n > first && std::fabs(left[end - n - 1]) < kQuiet) ++n;
    return n;
  };
  std::size_t onset = secondStart;
  while (onset > first) {
    const std::size_t run = quietRunBefore(onset);
    if (run > 2) break;
    onset -= run == 0 ? 1 : run;
  }
  const std::size_t firstEnd = onset - quietRunBefore(onset);
  // Silences elsewhere (longer than 2 ms) are dropouts of the output.
  std::size_t dropouts = 0;
  double dropoutMs = 0;
  for (std::size_t i = first; i <= last;) {
    std::size_t j = i;
    while (j <= last && std::fabs(left[j]) < kQuiet) ++j;
    if (j - i > kRate / 500 && !(i <= firstEnd && j >= onset)) {
      ++dropouts;
      dropoutMs += ms(j - i);
    }
    i = j == i ? i + 1 : j;
  }
  std::printf(
      "%s: first tone %.1f ms, silence between %.1f ms, second tone %.1f ms; "
      "%zu dropout(s) elsewhere, %.1f ms\n",
      path, ms(firstEnd - first), ms(onset - firstEnd), ms(last + 1 - onset), dropouts, dropoutMs);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 3 && std::strcmp(argv[1], "--analyse") == 0) {
    return Analyse(argv[2], argc >= 4 && std::strcmp(argv[3], "s16") == 0);
  }
  QApplication app(argc, argv);
  return Play();
}
