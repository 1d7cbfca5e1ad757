// Time from a drop of 10,000 files on the main window to the list pane
// showing them, painted: once as one folder (walked on the way) and once as
// 10,000 dropped files. Offscreen platform, the fake audio library.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "fakes/FakeAudioLibrary.h"
#include "mainwindow/main.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "drop-bench";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

constexpr int kFiles = 10000;

// 100 albums of 100 tracks, with a cover beside each (not playable).
// Removed with everything in it when the program ends.
const QTemporaryDir& Music() {
  static QTemporaryDir dir;
  static const bool filled = [] {
    for (int album = 0; album < kFiles / 100; ++album) {
      const QString folder = QDir(dir.path()).filePath(QStringLiteral("Album %1").arg(album));
      QDir().mkpath(folder);
      QFile(QDir(folder).filePath("cover.jpg")).open(QIODevice::WriteOnly);
      for (int track = 0; track < 100; ++track) {
        QFile(QDir(folder).filePath(QStringLiteral("%1 Track.mp3").arg(track, 2, 10, QChar('0'))))
            .open(QIODevice::WriteOnly);
      }
    }
    return true;
  }();
  Q_UNUSED(filled);
  return dir;
}

void Drop(QWidget& target, const QMimeData& data) {
  const QPoint at = target.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
}

void RunDrop(benchmark::State& state, const QMimeData& data) {
  QTemporaryDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    tonaro::fakes::FakeAudioLibrary library;
    library.logging = false;
    tonaro::ui::TFormPlayer form(library, {});
    form.setExecutableDir(dir.path());
    form.show();
    form.mnuListaClick();
    QCoreApplication::processEvents();
    state.ResumeTiming();

    Drop(form, data);
    // What the user waits for ends with the pane painted.
    QCoreApplication::processEvents();

    state.PauseTiming();
    if (form.ListBox->count() != kFiles) state.SkipWithError("the pane does not show the drop");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_DropFolderOf10000(benchmark::State& state) {
  App();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Music().path())});
  RunDrop(state, data);
}
BENCHMARK(BM_DropFolderOf10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Drop10000Files(benchmark::State& state) {
  App();
  QList<QUrl> urls;
  const QDir root(Music().path());
  for (const QString& album : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QDir folder(root.filePath(album));
    for (const QString& track : folder.entryList({"*.mp3"}, QDir::Files, QDir::Name)) {
      urls << QUrl::fromLocalFile(folder.filePath(track));
    }
  }
  QMimeData data;
  data.setUrls(urls);
  RunDrop(state, data);
}
BENCHMARK(BM_Drop10000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
