#include "mainwindow/Startup.h"

#include <QApplication>
#include <QDBusConnection>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "audio/lib/CreateAudioLibrary.h"
#include "instance/SingleInstance.h"
#include "mainwindow/AfterFirstPaint.h"
#include "mainwindow/CommandLine.h"
#include "mainwindow/ExposeMark.h"
#include "mainwindow/QtTranslations.h"
#include "mainwindow/main.h"
#include "mpris/MprisService.h"
#include "platform/PathStyle.h"
#include "session/SessionKeeper.h"
#include "widgets/AppIcon.h"

namespace tonaro::ui {

namespace {

// A later start may run in another folder than the player it hands its names
// to, and the kept list outlives both: a name relative to where this start
// runs is made whole here. Addresses stay as given.
void MakeNamesWhole(std::vector<std::string>& names) {
  for (std::string& name : names) {
    if (name.empty() || platform::HasNetworkPrefix(name)) continue;
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(name, error);
    if (!error) name = whole.lexically_normal().string();
  }
}

// When the window system never exposes the window (started minimised).
constexpr std::chrono::milliseconds kDesktopTiesFallback{500};
// A running player answers a hand-over within milliseconds; one that has not
// answered after this is taken for hung, and this start plays on its own.
constexpr std::chrono::milliseconds kHandOverTimeout{1000};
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

  // QApplication has taken its own options out of argc/argv.
  std::vector<std::string> names = CommandLineNames(argc, argv);
  // One player on the desktop: a later start hands its names over and ends.
  // A separate one (--new-instance) neither takes them nor keeps the
  // remembered state, which stays the first player's.
  const bool separate = TakeNewInstanceOption(names);
  MakeNamesWhole(names);
  const QString socketName = InstanceSocketName();
  if (!separate &&
      HandToRunningPlayer(socketName, names, kHandOverTimeout) == HandOverResult::Delivered) {
    return 0;
  }
  LoadQtTranslations(app);

  // Declared before the window: the player object uses it to its end.
  const std::unique_ptr<AudioLibrary> library = CreateAudioLibrary();

  TFormPlayer formPlayer(*library, names);
  QObject::connect(&formPlayer, &TFormPlayer::terminateRequested, &app,
                   [] { QCoreApplication::exit(0); });
  // The mini panel and the registration window are made at their first use.

  std::unique_ptr<SessionKeeper> session;
  std::unique_ptr<InstanceServer> instances;
  std::vector<std::vector<std::string>> handedEarly;
  if (!separate) {
    session =
        std::make_unique<SessionKeeper>(formPlayer, SessionStatePath(), SessionPlaylistPath());
    session->RestoreWindow();
    formPlayer.setBeforeStartArgument([&] {
      session->RestoreList();
      // Right after the start argument has been opened.
      QTimer::singleShot(0, &formPlayer, [&] {
        for (const auto& handed : handedEarly) formPlayer.OpenHandedArguments(handed);
        handedEarly.clear();
      });
    });
    // Names handed over before the remembered list is back wait for it.
    instances =
        std::make_unique<InstanceServer>(socketName, [&](const std::vector<std::string>& handed) {
          if (formPlayer.startArgumentOpened()) {
            formPlayer.OpenHandedArguments(handed);
          } else {
            handedEarly.push_back(handed);
          }
        });
    instances->Listen();
  }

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
  const int code = QApplication::exec();
  if (session) session->SaveNow();
  return code;
}

}  // namespace tonaro::ui
