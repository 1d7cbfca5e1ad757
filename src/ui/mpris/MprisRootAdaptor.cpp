/*
 * Serves the MPRIS application interface: Raise and Quit go to the service, and the two list
 * properties are built afresh on each read.
 */
#include "mpris/MprisRootAdaptor.h"

#include "mpris/MprisService.h"
#include "platform/XdgAssociations.h"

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
  // The desktop entry's list, the one the registration writes too.
  QStringList types;
  // Converted from std::string on every read; an empty platform list gives an empty property.
  for (const std::string& type : platform::PlayerMimeTypes()) {
    types.append(QString::fromStdString(type));
  }
  return types;
}

}  // namespace tonaro::ui
