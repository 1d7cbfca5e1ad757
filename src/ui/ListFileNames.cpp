/*
 * Gives a chosen list file name the .pls extension unless its extension is already .PLS in any
 * letter case.
 */
#include "ui/ListFileNames.h"

#include <string>

#include "platform/PathStyle.h"

namespace tonaro::ui {

QString WithListExtension(const QString& chosen) {
  std::string extension = platform::ExtensionOf(chosen.toStdString());
  for (char& c : extension) {
    // Only ASCII letters are raised, so "x.Pls" is kept as it is while "x.m3u" becomes
    // "x.m3u.pls".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return extension == ".PLS" ? chosen : chosen + QStringLiteral(".pls");
}

}  // namespace tonaro::ui
