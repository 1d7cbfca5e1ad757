#include "mainwindow/Startup.h"

#include <QApplication>
#include <QDBusConnection>
#include <QStringList>
#include <chrono>
#include <memory>

#include "audio/lib/CreateAudioLibrary.h"
#include "mainwindow/AfterFirstPaint.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/ExposeMark.h"
#include "mainwindow/main.h"
#include "mpris/MprisService.h"
#include "widgets/AppIcon.h"

namespace tonaro::ui {

namespace {
// When the window system never exposes the window (started minimised).
constexpr std::chrono::milliseconds kDesktopTiesFallback{500};
}  // namespace

int RunTonaro(int argc, char* argv[]) {
  // The meters repaint a small area 30 times a second. Through shared memory
  // each of those paints waits for a round trip to the X server before it may
  // draw again; sending the few kilobytes with the request is cheaper. Left to
  // the user when set. The connection to the X server is made with the
  // application; programs we start (a browser, a mail program) do not inherit it.
  const bool ownSetting = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
  if (ownSetting) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  if (ownSetting) qunsetenv("QT_XCB_NO_MITSHM");
  QApplication::setApplicationName(QStringLiteral("Tonaro"));
  // Ties the window to the installed desktop entry (taskbar, docks).
  QGuiApplication::setDesktopFileName(QStringLiteral("tonaro"));

  // Declared before the window: the player object uses it to its end.
  const std::unique_ptr<AudioLibrary> library = CreateAudioLibrary();

  // QApplication has taken its own options out of argc/argv.
  TFormPlayer formPlayer(*library, CommandLineNames(argc, argv));
  QObject::connect(&formPlayer, &TFormPlayer::terminateRequested, &app,
                   [] { QCoreApplication::exit(0); });
  // The mini panel and the registration window are made at their first use.

  formPlayer.show();
  MarkFirstExposure(formPlayer);
  // What the window does not need for its first showing comes right after
  // it: the painted icon and the desktop's
  // media keys and sound applet (a connection to the session bus; without
  // one, nothing). Arranged after show(), so it runs before the start
  // argument is opened, which may wait for a server.
  std::unique_ptr<MprisService> mpris;
  RunAfterFirstPaint(
      formPlayer,
      [&] {
        QApplication::setWindowIcon(AppIcon());
        mpris = StartMpris(formPlayer, QDBusConnection::sessionBus());
      },
      kDesktopTiesFallback);
  return QApplication::exec();
}

}  // namespace tonaro::ui
