/*
 * Shows modal error and plain message boxes over the parent, titled Tonaro and in plain text, and
 * ends error report text with a full stop.
 */
#include "dialogs/UserMessages.h"

#include <QMessageBox>

namespace tonaro::ui {

namespace {
const QString kTitle = QStringLiteral("Tonaro");
}

void MessageBoxes::ShowError(const QString& message) {
  QMessageBox box(QMessageBox::Critical, kTitle, message, QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void MessageBoxes::ShowMessage(const QString& message) {
  QMessageBox box(QMessageBox::NoIcon, kTitle, message, QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString ErrorReportText(const QString& message) {
  // This compares code points: "File missing" becomes "File missing.", while text ending in '!',
  // ')' or '.', all at or below '.', is left as it is.
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
  return message;
}

}  // namespace tonaro::ui
