// Time to refill the list pane from playlists of 1,000 to 100,000 entries
// (the window's RefreshList after "Otvori" or "Učitaj listu"), on the
// offscreen platform with the fake audio library. items_per_second should
// stay about flat across the sizes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "fakes/FakeAudioLibrary.h"
#include "mainwindow/main.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "refresh-list-bench";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

QString WriteList(const QTemporaryDir& dir, int entries) {
  QByteArray text = "[playlist]\n";
  for (int i = 1; i <= entries; ++i) {
    const QByteArray n = QByteArray::number(i);
    text += "File" + n + "=Music/Artist " + QByteArray::number(i % 97) + "/Track " + n +
            ".mp3\nTitle" + n + "=Artist " + QByteArray::number(i % 97) + " - Track " + n +
            "\nLength" + n + "=180\n";
  }
  text += "NumberOfEntries=" + QByteArray::number(entries) + "\n";
  const QString path = QDir(dir.path()).filePath("bench.pls");
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(text);
  return path;
}

void BM_RefreshList(benchmark::State& state) {
  App();
  const int entries = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  tonaro::fakes::FakeAudioLibrary library;
  tonaro::ui::TFormPlayer form(library, {});
  form.setExecutableDir(dir.path());
  form.show();
  form.mnuListaClick();
  form.player().LoadList(WriteList(dir, entries).toStdString(), true);
  for (auto _ : state) {
    form.RefreshList();
    benchmark::DoNotOptimize(form.ListBox->count());
    // What the user waits for ends with the pane painted.
    QCoreApplication::processEvents();
  }
  if (form.ListBox->count() != entries) state.SkipWithError("the pane does not show the list");
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_RefreshList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
