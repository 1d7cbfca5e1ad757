/*
 * Opens the maker's web and mail addresses through the desktop's handlers. OpenInBrowser reports
 * whether a handler took the address; OpenProgramsPage ignores that. StartMail first trims the
 * address, then opens a mailto: link, or shows an error message when the address is empty or lacks
 * "@".
 */
#include "mainwindow/MakerLinks.h"

#include <QDesktopServices>
#include <QUrl>

#include "dialogs/UserMessages.h"

namespace tonaro::ui {

namespace {

// Blanks and control characters (codes up to 32) off both ends.
QString TrimControls(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= 32) ++first;
  while (last > first && text[last - 1].unicode() <= 32) --last;
  return text.mid(first, last - first);
}

}  // namespace

bool OpenInBrowser(const QString& Address) { return QDesktopServices::openUrl(QUrl(Address)); }

void OpenProgramsPage(const QString& Address) { QDesktopServices::openUrl(QUrl(Address)); }

void StartMail(UserMessages& messages, const QString& Address) {
  const QString address = TrimControls(Address);
  if (address.isEmpty() || !address.contains(u'@')) {
    messages.ShowMessage(QStringLiteral("Pogrešna EMail adresa"));
    return;
  }
  QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
}

}  // namespace tonaro::ui
