#include "rules/ListFileNames.h"

#include <string>

#include "platform/PathStyle.h"
#include "text/AsciiText.h"

namespace tonaro::ui {

// The extension comes from the platform path helper and is compared without case, so "Mix.PLS" is
// kept as chosen.
QString WithListExtension(const QString& chosen) {
  const std::string extension = platform::ExtensionOf(chosen.toStdString());
  return ascii::EqualsNoCase(extension, ".pls") ? chosen : chosen + QStringLiteral(".pls");
}

}  // namespace tonaro::ui
