#pragma once

// The window's three file dialogs (OpenDialog, SaveDialog, ODLista) go
// through this interface, so that tests can answer them without a person at
// the screen.

#include <QString>
#include <QStringList>

class QWidget;

namespace tonaro::ui {

// What a dialog is set to before it runs. Filters are written as the window's
// design has them: description and pattern pairs joined by "|", the patterns
// of one pair by ";" ("Tonaro liste|*.pls"); the first pair is offered first.
struct FileDialogRequest {
  QString title;  // empty: the system's own title
  QString filter;
  QString fileName;       // the name offered in the name field
  QString folder;         // the start folder; empty: wherever the system starts
  QString defaultSuffix;  // without its dot; added to a typed name without extension
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // OpenDialog: one or several existing files. The chosen names in the order
  // the dialog lists them; empty when the user cancels.
  virtual QStringList OpenFiles(const FileDialogRequest& request) = 0;
  // SaveDialog: one name, picked or typed. It asks nothing about an existing
  // file: the caller asks for the name it will actually write. Empty when
  // the user cancels.
  virtual QString SaveFile(const FileDialogRequest& request) = 0;
  // ODLista: one name; a typed name of a file that does not exist is
  // accepted as well. Empty when the user cancels.
  virtual QString OpenList(const FileDialogRequest& request) = 0;
  // Asks whether the existing file `fileName` may be replaced.
  virtual bool ConfirmReplace(const QString& fileName) = 0;
};

// Qt's dialogs, owned by `parent` for centring.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
  QStringList OpenFiles(const FileDialogRequest& request) override;
  QString SaveFile(const FileDialogRequest& request) override;
  QString OpenList(const FileDialogRequest& request) override;
  bool ConfirmReplace(const QString& fileName) override;

 private:
  QWidget* parent_;
};

// Qt's name filters for a filter of the design: "description (patterns)",
// the patterns separated by blanks, each lower-case pattern followed by its
// upper-case twin (file names on this platform keep their letter case), and
// "*.*" as "*" (a name without a dot is a file too).
QStringList QtNameFilters(const QString& filter);

}  // namespace tonaro::ui
