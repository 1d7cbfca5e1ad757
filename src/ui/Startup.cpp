#include "ui/Startup.h"

#include <QApplication>
#include <QStringList>
#include <memory>

#include "audio/lib/CreateAudioLibrary.h"
#include "ui/ExposeMark.h"
#include "ui/formaDugmad.h"
#include "ui/formaOpcije.h"
#include "ui/main.h"

namespace tonaro::ui {

int RunTonaro(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tonaro"));

  // Declared before the window: the player object uses it to its end.
  const std::unique_ptr<AudioLibrary> library = CreateAudioLibrary();

  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();  // the program itself
  TFormPlayer formPlayer(*library, arguments);
  QObject::connect(&formPlayer, &TFormPlayer::terminateRequested, &app,
                   [] { QCoreApplication::exit(0); });
  TfrmDugmad frmDugmad;
  TfrmOpcije frmOpcije;

  formPlayer.show();
  MarkFirstExposure(formPlayer);
  return QApplication::exec();
}

}  // namespace tonaro::ui
