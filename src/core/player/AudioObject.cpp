#include "player/AudioObject.h"

#include <algorithm>

#include "platform/PathStyle.h"
#include "text/AsciiText.h"

namespace tonaro {

namespace {

enum class ListKind { None, Pls, M3u };

// Whether GetTitle reads Name's title from stream tags: it begins with
// "http:", "https:" or "ftp:" once trimmed (any letter case).
bool TitledFromTags(const std::string& Name) {
  const std::string t = ascii::Upper(ascii::Trim(Name));
  return ascii::StartsWith(t, "HTTP:") || ascii::StartsWith(t, "HTTPS:") ||
         ascii::StartsWith(t, "FTP:");
}

ListKind ListKindOf(const std::string& name) {
  const std::string ext = ascii::Upper(platform::ExtensionOf(name));
  if (ext == ".PLS") return ListKind::Pls;
  if (ext == ".M3U") return ListKind::M3u;
  return ListKind::None;
}

}  // namespace

bool IsListFileName(const std::string& Name) { return ListKindOf(Name) != ListKind::None; }

TAudioObject::TAudioObject(AudioLibrary& library, WindowHandle windowHandle, DeviceOpening opening)
    : TAudioEngine(library, windowHandle, opening) {
  SetConnectEndHandler([this] { TitleAfterConnect(); });
  titleFetcher_ = std::make_unique<TitleFetcher>(
      library,
      [this](TitleFetcher::Key key, const std::string& title) { TitleFetched(key, title); });
}

// The fetcher goes first: it closes its pending connections while the
// library is still there.
TAudioObject::~TAudioObject() { titleFetcher_.reset(); }

void TAudioObject::OpenArgument(const std::string& Argument) {
  if (IsPlayableFile(Argument)) {
    PlayFile(Argument);
    FCurrentIndex = Count();
    // Asked after playback started: a stream's title comes from its tags,
    // and again once its connection, made in the background, has ended.
    const std::string title = GetTitle(Argument);
    FTitleAfterConnect = Connecting() ? Count() : -1;
    FPlaylist.Add(Argument, title);
    return;
  }
  const int countBefore = Count();
  if (ReadListFile(Argument, false)) {
    // As after adding files: the first step plays the list's first entry.
    FCurrentIndex = countBefore - 1;
  }
}

void TAudioObject::AddFiles(const std::vector<std::string>& FileNames) {
  AddNames(FileNames, false);
}

void TAudioObject::AddDropped(const std::vector<std::string>& FileNames) {
  AddNames(FileNames, true);
}

void TAudioObject::AddNames(const std::vector<std::string>& FileNames, bool anyAddress) {
  const int countBefore = Count();
  bool firstTitleLater = false;
  for (const std::string& name : FileNames) {
    if (IsPlayableFile(name) || (anyAddress && platform::HasNetworkPrefix(name))) {
      // The first entry added is played next: an address among them is
      // titled from that connection, not from one more of its own first.
      if (Count() == countBefore && platform::HasNetworkPrefix(name)) {
        FPlaylist.Add(name, std::string());
        firstTitleLater = true;
        continue;
      }
      AddTitledEntry(name);
    } else {
      ReadListFile(name, false);
    }
  }
  if (Count() == countBefore) {
    // Nothing added: what plays keeps playing. An empty playlist has no
    // current entry, so a list loaded later starts at its first.
    if (countBefore == 0) FCurrentIndex = -1;
    return;
  }
  FCurrentIndex = countBefore - 1;
  PlayNext();
  if (firstTitleLater) {
    FPlaylist.SetEntryTitle(countBefore, GetTitle(FPlaylist.GetEntryFileName(countBefore)));
    FTitleAfterConnect = Connecting() ? countBefore : -1;
  }
}

void TAudioObject::AddTitledEntry(const std::string& Name) {
  // A file's title is its name, and the playing address's comes from its
  // own channel: neither waits on anything.
  if (!TitledFromTags(Name) || Name == FileName) {
    FPlaylist.Add(Name, GetTitle(Name));
    return;
  }
  // Any other address is read over a connection of its own, in the
  // background; the row reads "Unknown Host" until its title comes.
  OpenDeviceIfPending();
  const int index = Count();
  FPlaylist.Add(Name, kUnknownHostTitle);
  const TitleFetcher::Key key = ++lastTitleKey_;
  if (auto title = titleFetcher_->Fetch(key, Name)) {
    FPlaylist.SetEntryTitle(index, *title);
    return;
  }
  pendingTitles_.push_back({key, index});
}

void TAudioObject::TitleFetched(TitleFetcher::Key key, const std::string& title) {
  const auto it = std::find_if(pendingTitles_.begin(), pendingTitles_.end(),
                               [key](const PendingTitle& p) { return p.key == key; });
  if (it == pendingTitles_.end()) return;
  const int index = it->index;
  pendingTitles_.erase(it);
  FPlaylist.SetEntryTitle(index, title);
  if (entryRetitledHandler_) entryRetitledHandler_(index);
}

void TAudioObject::DropPendingTitles() {
  titleFetcher_->CancelAll();
  pendingTitles_.clear();
  FTitleAfterConnect = -1;
}

bool TAudioObject::TitlesPending() const { return !pendingTitles_.empty(); }

void TAudioObject::LoadList(const std::string& FileName, bool Clear) {
  if (Clear) DropPendingTitles();
  if (ReadListFile(FileName, Clear) && Clear) {
    // The old index means nothing in the new list.
    FCurrentIndex = -1;
  }
}

bool TAudioObject::ReadListFile(const std::string& FileName, bool Clear) {
  switch (ListKindOf(FileName)) {
    case ListKind::Pls:
      FPlaylist.LoadPLS(FileName, Clear);
      return true;
    case ListKind::M3u:
      FPlaylist.LoadM3U(FileName, Clear);
      return true;
    case ListKind::None:
      break;
  }
  return false;
}

bool TAudioObject::SaveList(const std::string& FileName) { return FPlaylist.SavePLS(FileName); }

void TAudioObject::PlayIndex(int Index) {
  if (Index < 0 || Index > Count() - 1) return;
  FCurrentIndex = Index;
  PlayCurrent();
}

void TAudioObject::SelectIndex(int Index) {
  if (Index < 0 || Index > Count() - 1) return;
  FCurrentIndex = Index;
  FileName = FPlaylist.GetEntryFileName(Index);
}

void TAudioObject::PlayNext() {
  if (Count() == 0) return;
  const int next = FCurrentIndex + 1;
  FCurrentIndex = (next < 0 || next >= Count()) ? 0 : next;
  PlayCurrent();
}

void TAudioObject::PlayPrevious() {
  if (Count() == 0) return;
  const int previous = FCurrentIndex - 1;
  FCurrentIndex = (previous < 0 || previous >= Count()) ? Count() - 1 : previous;
  PlayCurrent();
}

void TAudioObject::TitleAfterConnect() {
  const int index = FTitleAfterConnect;
  FTitleAfterConnect = -1;
  // The entry may have gone, or another source may play by now.
  if (index < 0 || index >= Count() || FPlaylist.GetEntryFileName(index) != FileName) return;
  FPlaylist.SetEntryTitle(index, GetTitle(FileName));
  if (entryRetitledHandler_) entryRetitledHandler_(index);
}

void TAudioObject::PlayCurrent() { PlayFile(FPlaylist.GetEntryFileName(FCurrentIndex)); }

void TAudioObject::RemoveEntry(int Index) {
  if (!FPlaylist.Delete(Index)) return;
  if (Index <= FCurrentIndex) --FCurrentIndex;
  // Titles still to come follow their entries; the removed one's is dropped.
  for (auto it = pendingTitles_.begin(); it != pendingTitles_.end();) {
    if (it->index == Index) {
      titleFetcher_->Cancel(it->key);
      it = pendingTitles_.erase(it);
      continue;
    }
    if (it->index > Index) --it->index;
    ++it;
  }
  if (FTitleAfterConnect == Index) {
    FTitleAfterConnect = -1;
  } else if (FTitleAfterConnect > Index) {
    --FTitleAfterConnect;
  }
}

void TAudioObject::ClearPlaylist() {
  DropPendingTitles();
  FPlaylist.Clear();
  FCurrentIndex = -1;
}

int TAudioObject::Count() const { return FPlaylist.Count(); }

void TAudioObject::GetEntryText(int Index, std::string& Text) const {
  if (Count() > 0 && Index >= 0 && Index <= Count() - 1) Text = FPlaylist.GetEntryTitle(Index);
}

std::string TAudioObject::GetFilter() const {
  return TAudioEngine::GetFilter() + "|Playlist (pls/m3u)|*.pls;*.m3u";
}

}  // namespace tonaro
