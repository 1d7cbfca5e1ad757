/*
 * Turns the MIME data of a drop into player names. DroppedUrls takes the URL list when there is
 * one and otherwise reads addresses from plain text, one a line. CarriesDroppedNames only checks
 * for any usable URL. DroppedNames expands local folders through the playable test and keeps
 * network addresses in encoded form.
 */
#include "mainwindow/DroppedNames.h"

#include <QMimeData>
#include <QUrl>

#include "platform/FolderWalk.h"
#include "platform/PathStyle.h"
#include "rules/NativeName.h"

namespace tonaro::ui {

namespace {

bool IsNetworkUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == u"http" || scheme == u"https" || scheme == u"ftp");
}

// Addresses typed or dragged as text: one a line, blanks around them dropped.
QList<QUrl> AddressesInText(const QString& text) {
  QList<QUrl> urls;
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
    const QString trimmed = line.trimmed();
    // Lines that fail the prefix test are skipped before they are parsed.
    if (!platform::HasNetworkPrefix(trimmed.toStdString())) continue;
    // StrictMode makes an address with disallowed characters invalid instead of correcting it.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (IsNetworkUrl(url)) urls << url;
  }
  return urls;
}

QList<QUrl> DroppedUrls(const QMimeData& data) {
  // A URL list wins, and the text is read only when there is none.
  if (data.hasUrls()) return data.urls();
  if (data.hasText()) return AddressesInText(data.text());
  return {};
}

}  // namespace

bool CarriesDroppedNames(const QMimeData& data) {
  for (const QUrl& url : DroppedUrls(data)) {
    // Any one usable URL is enough; URLs with other schemes are passed over.
    if (url.isLocalFile() || IsNetworkUrl(url)) return true;
  }
  return false;
}

std::vector<std::string> DroppedNames(const QMimeData& data,
                                      const std::function<bool(std::string_view)>& playable) {
  std::vector<std::string> names;
  for (const QUrl& url : DroppedUrls(data)) {
    if (url.isLocalFile()) {
      // The name is converted to the player's form first, so the folder test, the walk and the
      // kept name all use the same form.
      std::string name = ToPlayerName(url.toLocalFile());
      if (platform::IsFolder(name)) {
        // A folder adds only the files that playable accepts, in the walk's order, in place of the
        // folder itself.
        for (std::string& file : platform::FilesUnderFolder(name, playable)) {
          names.push_back(std::move(file));
        }
      } else {
        // A dropped file is kept whether or not playable would accept it.
        names.push_back(std::move(name));
      }
    } else if (IsNetworkUrl(url)) {
      // Encoded as it goes over the wire.
      names.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    }
  }
  return names;
}

}  // namespace tonaro::ui
