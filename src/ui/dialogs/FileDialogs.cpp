/*
 * Runs Qt file dialogs and a replace question for the window, each built from a FileDialogRequest.
 * Prepare applies the settings all dialogs share, and each entry point then sets its own accept
 * mode and file mode. SingleChoice runs a dialog and reduces its selection to one name.
 * QtNameFilters turns the design's filter string into the Qt name filters that Prepare installs.
 */
#include "dialogs/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace tonaro::ui {

namespace {

// The settings every dialog of the window shares: resizable (Qt's always
// are), no read-only check box (Qt's have none), the descriptions shown as
// the design writes them.
void Prepare(QFileDialog& dialog, const FileDialogRequest& request) {
  // An empty title, folder or file name leaves Qt's own choice in place; the suffix is passed as
  // it is, and an empty one means no suffix.
  if (!request.title.isEmpty()) dialog.setWindowTitle(request.title);
  // The filter list then shows only the descriptions, although each filter still carries its
  // patterns.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(QtNameFilters(request.filter));
  if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  dialog.setDefaultSuffix(request.defaultSuffix);
}

// Cancelling gives an empty string, as does an accepted dialog with nothing selected; otherwise
// only the first selected name is returned.
QString SingleChoice(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace

QStringList QtFileDialogs::OpenFiles(const FileDialogRequest& request) {
  QFileDialog dialog(parent_);
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Only names of files that exist may be chosen, several at once.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString QtFileDialogs::SaveFile(const FileDialogRequest& request) {
  QFileDialog dialog(parent_);
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // No overwrite question here: the caller asks through ConfirmReplace about the name it will
  // write.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  return SingleChoice(dialog);
}

QString QtFileDialogs::OpenList(const FileDialogRequest& request) {
  QFileDialog dialog(parent_);
  Prepare(dialog, request);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // AnyFile rather than ExistingFile, so a typed name of a file that is not there is accepted too.
  dialog.setFileMode(QFileDialog::AnyFile);
  return SingleChoice(dialog);
}

bool QtFileDialogs::ConfirmReplace(const QString& fileName) {
  // Only the last part of the path goes into the text.
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Tonaro"),
                  QStringLiteral("Datoteka \"%1\" već postoji.\nDa li želite da je zamenite?")
                      .arg(QFileInfo(fileName).fileName()),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  // Plain text, so any markup characters in a file name are shown as they are.
  box.setTextFormat(Qt::PlainText);
  // No is the default, so pressing Enter keeps the existing file.
  box.setDefaultButton(QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Da"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Ne"));
  return box.exec() == QMessageBox::Yes;
}

QStringList QtNameFilters(const QString& filter) {
  // Parts are read two at a time, and a trailing description without patterns is dropped. Example:
  // "Lists|*.pls;*.m3u|All|*.*" gives "Lists (*.pls *.PLS *.m3u *.M3U)" and "All (*)".
  const QStringList parts = filter.split(u'|');
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      if (pattern == u"*.*") {
        patterns << QStringLiteral("*");
        continue;
      }
      patterns << pattern;
      // A pattern that is already all upper case, such as "*.MP3", is not doubled.
      if (pattern.toUpper() != pattern) patterns << pattern.toUpper();
    }
    result << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return result;
}

}  // namespace tonaro::ui
