#include "mpris/MprisRootAdaptor.h"

#include "mpris/MprisService.h"

namespace tonaro::ui {

MprisRootAdaptor::MprisRootAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

void MprisRootAdaptor::Raise() { service_.Raise(); }

void MprisRootAdaptor::Quit() { service_.Quit(); }

QStringList MprisRootAdaptor::SupportedUriSchemes() const {
  return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"),
          QStringLiteral("ftp")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
  // The shared MIME database's names for the twelve extensions and the two list formats.
  return {
      QStringLiteral("audio/mpeg"),         QStringLiteral("audio/x-mp2"),
      QStringLiteral("audio/x-wav"),        QStringLiteral("audio/wav"),
      QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("audio/ogg"),
      QStringLiteral("audio/x-mod"),        QStringLiteral("audio/x-s3m"),
      QStringLiteral("audio/x-it"),         QStringLiteral("audio/x-xm"),
      QStringLiteral("audio/x-stm"),        QStringLiteral("audio/x-mo3"),
      QStringLiteral("audio/x-scpls"),      QStringLiteral("audio/x-mpegurl"),
      QStringLiteral("audio/mpegurl"),      QStringLiteral("application/vnd.apple.mpegurl"),
  };
}

}  // namespace tonaro::ui
