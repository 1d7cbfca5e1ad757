/*
 * Converts Qt names into the byte strings the player takes. Local paths get native separators, and
 * addresses skip that step so their slashes are never turned into backslashes. Both end in the
 * local 8-bit encoding.
 */
#include "rules/NativeName.h"

#include <QDir>

namespace tonaro::ui {

namespace {
bool IsNetworkAddress(const QString& name) {
  return name.startsWith(u"http://", Qt::CaseInsensitive) ||
         name.startsWith(u"https://", Qt::CaseInsensitive) ||
         name.startsWith(u"ftp://", Qt::CaseInsensitive);
}
}  // namespace

std::string ToPlayerName(const QString& name) {
  const QString native = IsNetworkAddress(name) ? name : QDir::toNativeSeparators(name);
  return native.toLocal8Bit().toStdString();
}

std::vector<std::string> ToPlayerNames(const QStringList& names) {
  std::vector<std::string> result;
  result.reserve(std::size_t(names.size()));
  for (const QString& name : names) result.push_back(ToPlayerName(name));
  return result;
}

}  // namespace tonaro::ui
