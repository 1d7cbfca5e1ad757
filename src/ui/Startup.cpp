#include "ui/Startup.h"

#include <QApplication>
#include <memory>

#include "audio/lib/CreateAudioLibrary.h"
#include "ui/CommandLine.h"
#include "ui/ExposeMark.h"
#include "ui/formaDugmad.h"
#include "ui/formaOpcije.h"
#include "ui/main.h"

namespace tonaro::ui {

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

  // Declared before the window: the player object uses it to its end.
  const std::unique_ptr<AudioLibrary> library = CreateAudioLibrary();

  // QApplication has taken its own options out of argc/argv.
  TFormPlayer formPlayer(*library, CommandLineNames(argc, argv));
  QObject::connect(&formPlayer, &TFormPlayer::terminateRequested, &app,
                   [] { QCoreApplication::exit(0); });
  TfrmDugmad frmDugmad;
  TfrmOpcije frmOpcije;

  formPlayer.show();
  MarkFirstExposure(formPlayer);
  return QApplication::exec();
}

}  // namespace tonaro::ui
