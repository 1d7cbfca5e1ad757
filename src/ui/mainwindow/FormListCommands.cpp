// The list pane's commands: adding files, playing a row, saving and loading
// list files, and the two commands that change only the pane.

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <stdexcept>
#include <string>

#include "audio/AudioEngine.h"
#include "dialogs/FileDialogs.h"
#include "mainwindow/main.h"
#include "platform/FileAccess.h"
#include "rules/ListFileNames.h"
#include "rules/NativeName.h"
#include "rules/TextDecoding.h"
#include "widgets/ListPane.h"

namespace tonaro::ui {

namespace {

// Each row keeps the playlist index of the entry it shows, so that a row
// still plays its own entry after rows above it were removed from the pane.
constexpr int kEntryIndexRole = Qt::UserRole;

int SelectedEntryIndex(const QListWidget& listBox) {
  const QList<QListWidgetItem*> selected = listBox.selectedItems();
  return selected.isEmpty() ? -1 : selected.front()->data(kEntryIndexRole).toInt();
}

// The general error report shows the message; the file's name as the user
// sees it, then the system's reason.
std::runtime_error FileError(const char* what, const QString& fileName, const std::string& reason) {
  const std::string message = std::string(what) + " \"" +
                              QDir::toNativeSeparators(fileName).toStdString() + "\". " + reason;
  return std::runtime_error(message);
}

}  // namespace

void TFormPlayer::RefreshList() {
  if (ListBox == nullptr) return;  // filled from the playlist when it is made
  ListBox->clear();
  const int count = Player->Count();
  for (int i = 0; i < count; ++i) {
    std::string text;
    Player->GetEntryText(i, text);
    auto* row = new QListWidgetItem(DecodeText(text));
    row->setData(kEntryIndexRole, i);
    ListBox->addItem(row);
  }
}

void TFormPlayer::btnOtvoriClick() {
  SetBusy(false);
  FileDialogRequest request;
  request.title = QStringLiteral("Otvori (izaberi) muzičke datoteke");
  request.filter = DecodeText(Player->GetFilter()) + QStringLiteral("|Sve datoteke (*.*)|*.*|") +
                   QString::fromStdString(MoreFormatsFilter());
  const QStringList chosen = FDialogs->OpenFiles(request);
  if (chosen.isEmpty()) return;  // the indicators stay off
  Player->AddFiles(ToPlayerNames(chosen));
  RefreshList();
  SetBusy(true);
}

void TFormPlayer::ListBoxDblClick() {
  SetBusy(false);
  EnsureListPane();
  Player->PlayIndex(SelectedEntryIndex(*ListBox));
  SetBusy(true);
}

void TFormPlayer::Sauvajlistu1Click() {
  FileDialogRequest request;
  request.title = QStringLiteral("Sačuvaj listu");
  request.filter = QStringLiteral("Tonaro lista MD (*.pls)|*.pls");
  request.fileName = QStringLiteral("Nova lista 1");
  request.folder = FListFolder;
  for (;;) {
    const QString chosen = FDialogs->SaveFile(request);
    if (chosen.isEmpty()) return;
    const QString fileName = WithListExtension(chosen);
    // Asked for the name that is written, after ".pls" was added. A refusal
    // leads back to the dialog, where another name can be picked.
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isDir() && !FDialogs->ConfirmReplace(fileName)) {
      request.fileName = existing.fileName();
      request.folder = existing.absolutePath();
      continue;
    }
    // A failed save keeps the old file as it was; the user must know the
    // list was not saved.
    if (!Player->SaveList(ToPlayerName(fileName))) {
      throw FileError("Cannot create file", fileName, Player->Playlist().LastError());
    }
    return;
  }
}

void TFormPlayer::Uitajlistu1Click() {
  FileDialogRequest request;
  request.filter = QStringLiteral("Tonaro liste|*.pls");
  request.defaultSuffix = QStringLiteral("pls");
  request.folder = FListFolder;
  const QString chosen = FDialogs->OpenList(request);
  if (chosen.isEmpty()) return;
  const std::string fileName = ToPlayerName(chosen);
  // Only whether it opens: a long recording picked by mistake is not read.
  const platform::FileResult check = platform::CheckCanOpen(fileName);
  if (!check.ok) {
    RefreshList();  // the playlist is unchanged; the pane keeps showing it
    throw FileError("Cannot open file", chosen, check.reason);
  }
  Player->LoadList(fileName, true);
  EnsureListPane();
  RefreshList();
  ListaPanel->setHeaderText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
}

void TFormPlayer::Ispraznilistu1Click() {
  EnsureListPane();
  ListaPanel->setHeaderText(QStringLiteral("Prazna lista"));
  ListBox->clear();
}

void TFormPlayer::Ukloninumeru1Click() {
  EnsureListPane();
  const QList<QListWidgetItem*> selected = ListBox->selectedItems();
  if (selected.isEmpty()) return;
  delete selected.front();
  // No row takes over the selection: a second removal needs a new choice.
  ListBox->clearSelection();
}

}  // namespace tonaro::ui
