// The list pane's commands: adding files, playing a row, saving and loading
// list files, removing an entry and emptying the playlist. The pane's row i
// always shows playlist entry i.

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

const char* const kDefaultCaption = "Lista izabranih numera";
const char* const kEmptyCaption = "Prazna lista";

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
    ListBox->addItem(DecodeText(text));
  }
  // "Prazna lista" over entries would say what is not so.
  if (count > 0 && ListaPanel->headerText() == QString::fromUtf8(kEmptyCaption)) {
    ListaPanel->setHeaderText(QString::fromUtf8(kDefaultCaption));
  }
  MarkPlayingRow();
}

int TFormPlayer::SelectedRow() const {
  if (ListBox == nullptr) return -1;
  const QList<QListWidgetItem*> selected = ListBox->selectedItems();
  return selected.isEmpty() ? -1 : ListBox->row(selected.front());
}

void TFormPlayer::MarkPlayingRow() {
  if (ListaPanel == nullptr) return;
  const int index = Player->CurrentIndex();
  const bool isSource = !Player->FileName.empty() && index >= 0 && index < Player->Count() &&
                        Player->Playlist().GetEntryFileName(index) == Player->FileName;
  ListaPanel->setMarkedRow(isSource ? index : -1);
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
  Player->PlayIndex(SelectedRow());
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
  Player->ClearPlaylist();  // what plays keeps playing
  ListaPanel->setHeaderText(QString::fromUtf8(kEmptyCaption));
  ListBox->clear();
}

void TFormPlayer::Ukloninumeru1Click() {
  EnsureListPane();
  const int row = SelectedRow();
  if (row < 0) return;
  Player->RemoveEntry(row);
  delete ListBox->takeItem(row);
  // No row takes over the selection: a second removal needs a new choice.
  ListBox->clearSelection();
}

}  // namespace tonaro::ui
