// Usage:
//   widgets_gallery --png FILE [--list] [--scale N]   picture of the widgets as laid out
//   widgets_gallery --ticks N [--mode M]              drive the meter timer N times (33 ms
//                                                     apart) and report the CPU it took;
//     M = ours (the widgets), naive (a probe that repaints a gradient spectrum and two
//     segmented bars in full on every tick, for comparison), timer (the timer alone),
//     bars or spectrum (only those widgets)
// Run under QT_QPA_PLATFORM=offscreen, or under Xvfb for a real X server's costs.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QIcon>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "widgets/BusyBlocks.h"
#include "widgets/BusyRing.h"
#include "widgets/ButtonGlyph.h"
#include "widgets/CaptionStrip.h"
#include "widgets/DesignScale.h"
#include "widgets/LevelBar.h"
#include "widgets/ListPane.h"
#include "widgets/ProductLabel.h"
#include "widgets/SeekBar.h"
#include "widgets/SpectrumDisplay.h"
#include "widgets/StatusBar.h"

using namespace tonaro::ui;

namespace {

// CPU time of all threads of this process in seconds; the result of clock_gettime is not checked,
// and a failed call leaves the zeroed ts, giving 0.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The child widgets are owned by window through Qt parenting and deleted with it; the pointers are
// kept only for the widgets main drives later.
struct Gallery {
  QWidget window;
  CaptionStrip* caption;
  SpectrumDisplay* spectrum;
  LevelBar* left;
  LevelBar* right;
  SeekBar* seek;
  BusyRing* ring;
  BusyBlocks* blocks;
  StatusBar* status;
  ListPane* list;

  explicit Gallery(bool listShown) {
    window.setWindowFlag(Qt::FramelessWindowHint);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xF4F4F4));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    // Without the list the window is 250 wide and the list pane, placed at x 256, lies outside it.
    window.resize(listShown ? Px(514) : Px(250), Px(223));

    caption = new CaptionStrip(&window);
    // Caption and status bar take the full window width, so they are sized after the resize; the
    // status bar is anchored to the bottom edge.
    caption->setGeometry(0, 0, window.width(), Px(15));
    caption->setText(QStringLiteral("Pesma (03:45) ***  - Tonaro"));
    spectrum = new SpectrumDisplay(&window);
    spectrum->setGeometry(PxRect(12, 16, 225, 57));
    auto* volume = new QSlider(Qt::Horizontal, &window);
    volume->setGeometry(PxRect(12, 78, 225, 11));
    volume->setRange(0, 100);
    volume->setValue(90);
    (new ProductLabel(&window))->setGeometry(PxRect(4, 92, 113, 37));
    blocks = new BusyBlocks(&window);
    blocks->setGeometry(PxRect(116, 96, 93, 30));
    ring = new BusyRing(&window);
    ring->setGeometry(PxRect(216, 96, 30, 30));
    const Glyph glyphs[] = {Glyph::Previous, Glyph::Play, Glyph::Pause, Glyph::Stop, Glyph::Next};
    for (int i = 0; i < 5; ++i) {
      auto* button = new QPushButton(&window);
      // Five transport buttons 32 design units apart, each with its glyph at 16 by 16.
      button->setGeometry(PxRect(4 + 32 * i, 128, 28, 24));
      button->setIcon(MakeGlyph(glyphs[i]));
      button->setIconSize(QSize(Px(16), Px(16)));
    }
    auto* open = new QPushButton(QStringLiteral("Otvori"), &window);
    open->setGeometry(PxRect(164, 128, 81, 24));
    open->setIcon(MakeGlyph(Glyph::OpenFolder));
    open->setIconSize(QSize(Px(16), Px(16)));
    open->setEnabled(false);
    left = new LevelBar(&window);
    left->setGeometry(PxRect(4, 156, 241, 14));
    right = new LevelBar(&window);
    right->setGeometry(PxRect(4, 172, 241, 14));
    seek = new SeekBar(&window);
    seek->setGeometry(PxRect(4, 188, 242, 14));
    list = new ListPane(&window);
    list->setGeometry(PxRect(256, 20, 245, 181));
    for (const char* title : {"Prva pesma", "Druga pesma", "Radio <b>stanica</b>"}) {
      list->listBox()->addItem(QString::fromUtf8(title));
    }
    status = new StatusBar(&window);
    status->setGeometry(0, window.height() - Px(19), window.width(), Px(19));
    const char* texts[] = {"Svira", "01:02", "44khz", "320kBs", "example.org"};
    for (int i = 0; i < 5; ++i) status->setPanelText(i, QString::fromUtf8(texts[i]));
  }

  // What the window's timers do on one tick of TimerVU.
  void meterTick(int leftLevel, int rightLevel) {
    left->setPosition(leftLevel);
    right->setPosition(rightLevel);
    // Both shares are kept so their sum stays at most 100: s1 is checked against the current
    // second share, then s2 against the new s1; e.g. left 70, right 40, current share 30 gives s1
    // 70, s2 40 cut to 30.
    int s1 = leftLevel & 0xFF;
    int s2 = spectrum->zoneShare2();
    if (s1 + s2 > 100) s1 = 100 - s2;
    s2 = rightLevel & 0xFF;
    if (s2 + s1 > 100) s2 = 100 - s1;
    spectrum->setZoneShares(s1, s2);
  }
};

// What a straightforward meter costs: everything painted anew on every tick.
class NaiveMeters : public QWidget {
 public:
  // Covers the spectrum and both level bars; main raises it above them in naive mode.
  explicit NaiveMeters(QWidget* parent) : QWidget(parent) { setGeometry(PxRect(4, 16, 242, 172)); }
  void set(int left, int right) {
    left_ = left;
    right_ = right;
    // Every set schedules a repaint of the whole widget, whatever changed.
    update();
  }

 protected:
  // Repaints everything on every call: background, 24 gradient columns of one-pixel rows every
  // second line, and two bars of 121 segments.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF4F4F4));
    const QRect spectrum(8, 0, 225, 57);
    QLinearGradient gradient(0, spectrum.top(), 0, spectrum.bottom());
    gradient.setColorAt(0.0, QColor(0x737373));
    // The middle stop moves with left_ % 100: left_ 30 puts it at 0.7, while left_ 100 gives 0 and
    // puts it at 1.0, on top of the black stop.
    gradient.setColorAt(1.0 - (left_ % 100) / 100.0, QColor(0xDDDDDD));
    gradient.setColorAt(1.0, QColor(Qt::black));
    for (int column = 0; column < 24; ++column) {
      for (int y = spectrum.bottom(); y >= spectrum.top(); y -= 2) {
        painter.fillRect(spectrum.left() + column * 9, y, 8, 1, gradient);
      }
    }
    const int levels[] = {left_, right_};
    for (int bar = 0; bar < 2; ++bar) {
      for (int i = 0; i < 121; ++i) {
        // Segments below the level show the background, e.g. level 50 gives 121 * 50 / 100 = 60 in
        // integer division; the rest shade by zone at 72 and 102.
        const QColor colour = i < 121 * levels[bar] / 100 ? QColor(0xF4F4F4)
                              : i < 72                    ? QColor(0xDDDDDD)
                              : i < 102                   ? QColor(0xCCCCCC)
                                                          : QColor(0x737373);
        // Segments are 1 pixel wide every 2 pixels, so a bar spans 241 pixels; the bars sit at y
        // 140 and 156.
        painter.fillRect(i * 2, 140 + bar * 16, 1, 14, colour);
      }
    }
  }

 private:
  int left_ = 0;
  int right_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addOption({"png", "Save a picture of the window.", "file"});
  parser.addOption({"scale", "Enlarge the picture N times.", "n", "1"});
  parser.addOption({"list", "Show the list pane (window 514 wide)."});
  parser.addOption({"collapse", "Collapse the list pane to its strip."});
  parser.addOption({"ticks", "Run N meter ticks and report their cost.", "n"});
  parser.addOption({"mode", "ours, naive or timer.", "mode", "ours"});
  parser.addOption({"busy", "Keep the busy indicators animating during --ticks."});
  parser.addOption({"design", "Design scale factor (default: 1, the 120-dpi layout).", "f", "1"});
  parser.process(app);
  // Set before the Gallery exists, so every Px and PxRect call in its constructor runs after it.
  OverrideDesignScaleFactor(parser.value("design").toDouble());

  // A picture always includes the list pane, even without --list.
  Gallery gallery(parser.isSet("list") || parser.isSet("png"));
  // Fixed sample values so the picture shows every widget in a non-empty state.
  gallery.left->setPosition(50);
  gallery.right->setPosition(72);
  gallery.spectrum->setZoneShares(60, 25);
  gallery.seek->draw(120000, 30000);
  gallery.ring->setMaximum(0);
  gallery.blocks->setActive(true);
  gallery.blocks->step();
  gallery.blocks->step();
  gallery.ring->setActive(true);
  gallery.ring->step();
  if (parser.isSet("collapse")) gallery.list->setCollapsed(true);
  // The busy indicators are switched off for --ticks unless --busy asks to keep them animating
  // during the measurement.
  if (parser.isSet("ticks") && !parser.isSet("busy")) {
    gallery.blocks->setActive(false);
    gallery.ring->setActive(false);
  }
  gallery.window.show();

  if (parser.isSet("png")) {
    // Pending events are handled before the grab.
    QApplication::processEvents();
    QImage image = gallery.window.grab().toImage();
    // A missing or non-numeric scale converts to 0 and is raised to 1; nearest-neighbour scaling
    // keeps pixel edges sharp.
    const int scale = qMax(1, parser.value("scale").toInt());
    if (scale > 1)
      image = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.save(parser.value("png")) ? 0 : 1;
  }

  if (parser.isSet("ticks")) {
    const int ticks = parser.value("ticks").toInt();
    // Music-like levels: a slowly varying envelope with jitter, the way a meter moves.
    QRandomGenerator random(12345);
    int done = 0;
    int envelope = 50;
    const QString mode = parser.value("mode");
    NaiveMeters* naive = nullptr;
    if (mode == "naive") {
      naive = new NaiveMeters(&gallery.window);
      naive->show();
      naive->raise();
    }
    QTimer meter;
    meter.setInterval(33);
    QElapsedTimer wall;
    double cpuStart = 0;
    QObject::connect(&meter, &QTimer::timeout, [&] {
      // Timing starts in the first timer callback, so start-up and window showing stay out of the
      // measured span.
      if (done == 0) {
        wall.start();
        cpuStart = CpuSeconds();
      }
      // The envelope walks by -5..+5 within 10..95, e.g. 50 with bounded(11) = 8 becomes 53; each
      // channel then jitters by -10..+10 around it, clamped to 0..100.
      envelope = qBound(10, envelope + int(random.bounded(11)) - 5, 95);
      const int l = qBound(0, envelope + int(random.bounded(21)) - 10, 100);
      const int r = qBound(0, envelope + int(random.bounded(21)) - 10, 100);
      if (mode == "ours") {
        gallery.meterTick(l, r);
        // The seek bar is redrawn every eighth tick, its position advancing 33 ms per tick over a
        // 240000 total.
        if (done % 8 == 0) gallery.seek->draw(240000, done * 33);
      } else if (mode == "bars") {
        gallery.left->setPosition(l);
        gallery.right->setPosition(r);
      } else if (mode == "spectrum") {
        // The left bar gets its own position back, so only the right bar and the spectrum shares
        // take new values.
        gallery.meterTick(gallery.left->position(), r);
      } else if (naive != nullptr) {
        naive->set(l, r);
      }
      if (++done > ticks) {
        const double cpu = CpuSeconds() - cpuStart;
        const double seconds = wall.elapsed() / 1000.0;
        // The share of a core is CPU seconds over wall seconds, times 100.
        std::printf("%-6s %d meter ticks in %.2f s: %.1f us CPU per tick, %.2f %% of a core\n",
                    qPrintable(mode), ticks, seconds, cpu / ticks * 1e6, cpu / seconds * 100.0);
        app.quit();
      }
    });
    meter.start();
    return app.exec();
  }
  // With neither --png nor --ticks the window is shown and the program returns without entering
  // the event loop.
  return 0;
}
